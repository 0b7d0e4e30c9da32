/*
 * Shows a row with a glyph and a check box for each outline filter, and carries the states between
 * the boxes and the document's filter settings. The boxes are loaded from the document when the
 * view is about to appear; after that a click on one of them writes all the states back together.
 * Without a document nothing is loaded or written. Boxes are stored by filter value, glyphs by
 * their place in the list.
 */
#include "sideboard/NavigatorVisibilityViewController.h"

#include "documents/Document.h"
#include "platform/widgets/AwakeFromNib.h"
#include "ui/FilterImagesButton.h"
#include "ui/FilterIncludedFilesButton.h"
#include "ui/FilterLinksButton.h"
#include "ui/FilterNotesButton.h"
#include "ui/FilterReferenceLinksButton.h"
#include "ui/FilterSceneHeaderButton.h"
#include "ui/FilterSectionHeaderButton.h"
#include "ui/FilterSynopsisButton.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePalette.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tw {

using Filter = NavigatorFilterSettings::Filter;

NavigatorVisibilityViewController::NavigatorVisibilityViewController(QObject* parent)
    : ViewController(parent)
{
}

void NavigatorVisibilityViewController::loadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);

    struct Row {
        Filter filter;
        QString title;
        ActivatableButton* icon;
    };
    // Rows in the order the glyph list names them.
    const Row rows[] = {
        { Filter::sections, QStringLiteral("Sections"), new FilterSectionHeaderButton },
        { Filter::synopses, QStringLiteral("Synopses"), new FilterSynopsisButton },
        { Filter::sceneHeaders, QStringLiteral("Scene Headings"), new FilterSceneHeaderButton },
        { Filter::notes, QStringLiteral("Notes"), new FilterNotesButton },
        { Filter::includedFiles, QStringLiteral("Included Files"), new FilterIncludedFilesButton },
        { Filter::images, QStringLiteral("Images"), new FilterImagesButton },
        { Filter::links, QStringLiteral("Links"), new FilterLinksButton },
        { Filter::referenceLinks, QStringLiteral("Reference Links"), new FilterReferenceLinksButton },
    };
    // Counts rows as displayed, for the glyphs only. Images is the sixth row, so its glyph goes to
    // index 5, while its box goes to the index given by Filter::images.
    int index = 0;
    for (const Row& row : rows) {
        auto* line = new QWidget(view);
        auto* layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        row.icon->setParent(line);
        row.icon->setFixedSize(20, 20);
        // The glyph only shows the kind; it does not fire.
        row.icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* box = new QCheckBox(row.title, line);
        box->setObjectName(row.title);
        layout->addWidget(row.icon);
        layout->addWidget(box, 1);
        column->addWidget(line);
        // clicked is emitted for the user's clicks but not for setChecked. With toggled instead,
        // configureCheckboxes would set off updateFilters on the first box it changed and write
        // back states not yet loaded.
        connect(box, &QCheckBox::clicked, this, &NavigatorVisibilityViewController::updateFilters);
        m_checkboxes.at(size_t(row.filter)) = box;
        m_icons.at(size_t(index++)) = row.icon;
        // This line is kept because viewWillAppear hides it as a whole, glyph and box together.
        if (row.filter == Filter::sceneHeaders)
            m_sceneHeaderRow = line;
    }
    setView(view);
    awakeViewsFromNib(view);
}

// Gives null until loadView has filled the array, so callers that use the result load the view
// first.
QCheckBox* NavigatorVisibilityViewController::checkbox(Filter filter) const
{
    return m_checkboxes.at(size_t(filter)).data();
}

QList<ActivatableButton*> NavigatorVisibilityViewController::allIcons() const
{
    QList<ActivatableButton*> icons;
    for (const QPointer<ActivatableButton>& icon : m_icons)
        icons.append(icon.data());
    return icons;
}

void NavigatorVisibilityViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    Document* document = this->document();
    if (!document)
        return;
    // Called for its effect, not its result: the row, glyphs and boxes used below exist only once
    // the view is loaded.
    view();
    // Hiding the row leaves its box in place. configureCheckboxes still loads it and updateFilters
    // still reads it, so the scene heading setting survives clicks on other boxes in documents of
    // another mode.
    m_sceneHeaderRow->setHidden(document->mode() != DocumentMode::fountain);
    const std::shared_ptr<Theme> theme = ThemeController::forDocument(*document)->currentTheme();
    for (ActivatableButton* icon : allIcons()) {
        icon->setActiveColor(theme->themeSecondaryColor());
        icon->setInactiveColor(ThemePalette::sidebarGlyph(*theme));
    }
    configureCheckboxes();
}

void NavigatorVisibilityViewController::configureCheckboxes()
{
    const Document* document = this->document();
    if (!document)
        return;
    view();
    // Each entry pairs a filter with a pointer to the member that holds its flag, so this loop
    // needs no case for each kind.
    for (const NavigatorFilterSettings::Entry& entry : NavigatorFilterSettings::entries())
        checkbox(entry.filter)->setChecked(document->navigatorFilters().*(entry.flag));
}

void NavigatorVisibilityViewController::updateFilters()
{
    Document* document = this->document();
    if (!document)
        return;
    // Starts with every filter off, then takes each state from its box. If only Notes is unticked,
    // the other boxes still hold their loaded values and are written back unchanged.
    std::array<bool, NavigatorFilterSettings::filterCount> states {};
    // A partly checked box counts as off.
    for (const NavigatorFilterSettings::Entry& entry : NavigatorFilterSettings::entries())
        states.at(size_t(entry.filter)) = checkbox(entry.filter)->checkState() == Qt::Checked;
    NavigatorFilterSettings::updateFilters(*document, states);
}

} // namespace tw
