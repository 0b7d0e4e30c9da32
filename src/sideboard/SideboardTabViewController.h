#pragma once

#include "platform/widgets/TabViewController.h"

namespace tw {

// A sideboard tab that shows one of two pages by the document's mode: page 0 for Fountain
// documents, page 1 for Markdown and plain-text ones. The page is chosen each time the tab is
// about to show (so a mode change shows on the next showing), and every page gets the
// represented object. Without a document the page stays as it is. Main thread only.
class SideboardTabViewController : public TabViewController {
    Q_OBJECT

public:
    explicit SideboardTabViewController(QObject* parent = nullptr);

    // The file type of the document while the tab shows (empty before).
    QString fileType() const { return m_fileType; }

    // Selects the page for the document's mode and hands it the represented object.
    void determineCorrectTab();

    void setRepresentedObject(QObject* object) override;
    void viewWillAppear() override;

private:
    QString m_fileType;
};

} // namespace tw
