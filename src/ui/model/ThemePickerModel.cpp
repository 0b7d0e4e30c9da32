/*
 * Turns the theme listing into the picker's outline and carries out a pick. A reload reads the
 * themes, sorts them into two sections and recomputes the height; rows are then styled one at a
 * time against the theme of the document they are shown for. A pick goes from the item's title to
 * a file path, into the document's theme and the stored preference, then out as notifications, and
 * ends in another reload. Rows and height are meaningful only after the first reload.
 */
#include "ui/model/ThemePickerModel.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/model/ThemeController.h"

#include <algorithm>

namespace tw {

// Starts at the height of an empty listing, 50 + 32 × 3 + 40 = 186, while the tree has no rows
// yet.
ThemePickerModel::ThemePickerModel()
    : m_tableHeight(tableHeightForThemeCount(0))
{
}

qreal ThemePickerModel::tableHeightForThemeCount(qsizetype themeCount)
{
    // The two added rows stand for the section headings. Six themes make 8 rows and 346 points;
    // from 13 themes on the count stays at 15 and the height at 570.
    const qsizetype rows = std::clamp<qsizetype>(themeCount + 2, 3, 15);
    return HeaderRowHeight + ThemeRowHeight * qreal(rows) + 40;
}

qreal ThemePickerModel::rowHeight(const OutlineItem& item)
{
    return item.type() == OutlineItemType::Header ? HeaderRowHeight : ThemeRowHeight;
}

void ThemePickerModel::reload()
{
    const std::shared_ptr<OutlineItem>& root = m_outline.rootItem();
    // The root is emptied, not replaced, so holders of it stay valid, whereas items below it are
    // new after each reload.
    root->removeAllChildren();
    auto header = std::make_shared<OutlineItem>(OutlineItemType::Header, QStringLiteral("Theme"), 0);
    auto light = std::make_shared<OutlineItem>(OutlineItemType::SectionHeader, QStringLiteral("LIGHT"), 0);
    auto dark = std::make_shared<OutlineItem>(OutlineItemType::SectionHeader, QStringLiteral("DARK"), 0);
    const QList<ListedTheme> themes = ThemeController::readThemesFromApplicationSupport();
    // Going through the whole listing once per mode keeps the listing's order inside each section.
    for (const ThemeDisplayMode mode : { ThemeDisplayMode::light, ThemeDisplayMode::dark }) {
        for (const ListedTheme& entry : themes) {
            if (entry.theme.mode() == mode)
                (mode == ThemeDisplayMode::light ? light : dark)
                    ->addChild(std::make_shared<OutlineItem>(OutlineItemType::Theme, entry.theme.name(), 0));
        }
    }
    header->addChild(light);
    header->addChild(dark);
    root->addChild(header);

    // The height follows a listing of its own: a file added in between counts here already.
    m_tableHeight = tableHeightForThemeCount(ThemeController::readThemesFromApplicationSupport().size());
}

void ThemePickerModel::prepareItem(OutlineItem& item, const QColor& labelColor, Document* document)
{
    bool current = false;
    if (item.type() == OutlineItemType::Theme && document) {
        const QString name = ThemeController::forDocument(*document)->currentTheme()->name();
        // Composing both names first makes an accented letter equal whether it is stored as one
        // code point or as a letter plus a combining accent.
        current = name.normalized(QString::NormalizationForm_C)
            == item.title().normalized(QString::NormalizationForm_C);
    }
    item.prepareRow(labelColor, current);
}

bool ThemePickerModel::select(const OutlineItem& item, Document* document, QObject* parentWindow)
{
    if (item.type() != OutlineItemType::Theme)
        return false;
    // The lookup reads the folders again, so a theme removed since the last reload yields no path,
    // and the pick ends before anything has changed.
    const std::optional<QString> path = ThemeController::urlForThemeNamed(item.title());
    if (!path || !document)
        return false;
    // Taken first: an observer of the first notification may close the document.
    const QString identifier = document->identifier();
    // Theme and preference are both updated before the first post, so observers already find the
    // new values.
    ThemeController::forDocument(*document)->loadThemeFile(*path);
    UserDefaults::standard().set(ThemeController::currentThemeURLKey(), *path);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(NotificationName::updateEditor(), parentWindow);
    center.post(NotificationName::documentThemeDidChange(), nullptr,
        { { QStringLiteral("documentIdentifier"), identifier } });
    // Must come last: it drops the old rows, possibly including `item`, which should not be read
    // afterwards.
    reload();
    return true;
}

} // namespace tw
