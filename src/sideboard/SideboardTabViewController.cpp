/*
 * Swaps between two pages by document mode: each showing picks index 0 for Fountain or 1
 * otherwise, and each page is handed the represented object even while hidden.
 */
#include "sideboard/SideboardTabViewController.h"

#include "documents/Document.h"

namespace tw {

SideboardTabViewController::SideboardTabViewController(QObject* parent)
    : TabViewController(parent)
{
}

void SideboardTabViewController::setRepresentedObject(QObject* object)
{
    TabViewController::setRepresentedObject(object);
    for (const TabViewItem& item : tabViewItems())
        item.viewController->setRepresentedObject(representedObject());
}

void SideboardTabViewController::viewWillAppear()
{
    TabViewController::viewWillAppear();
    determineCorrectTab();
    if (const Document* document = this->document())
        m_fileType = document->fileType();
}

void SideboardTabViewController::determineCorrectTab()
{
    Document* document = this->document();
    if (!document)
        return;
    const int index = document->mode() == DocumentMode::fountain ? 0 : 1;
    // With fewer pages than the index needs, for example one page and a Markdown document (index
    // 1), the current page stays.
    if (index >= tabViewItems().size())
        return;
    // The page gets its document before it is shown.
    tabViewItems().at(index).viewController->setRepresentedObject(document);
    // Selecting the page shows it, which gives it its appearance calls.
    setSelectedTabViewItemIndex(index);
}

} // namespace tw
