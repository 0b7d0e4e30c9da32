#include "ui/model/ThemePickerModel.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/model/ThemeController.h"

#include <algorithm>

namespace tw {

namespace {

void appendRows(const std::shared_ptr<OutlineItem>& item, QList<std::shared_ptr<OutlineItem>>& rows)
{
    for (const std::shared_ptr<OutlineItem>& child : item->children()) {
        rows.append(child);
        appendRows(child, rows);
    }
}

} // namespace

ThemePickerModel::ThemePickerModel()
    : m_rootItem(std::make_shared<OutlineItem>(OutlineItemType::Root, QStringLiteral("Root"), 0))
    , m_tableHeight(tableHeightForThemeCount(0))
{
}

QList<std::shared_ptr<OutlineItem>> ThemePickerModel::rows() const
{
    QList<std::shared_ptr<OutlineItem>> result;
    appendRows(m_rootItem, result);
    return result;
}

qreal ThemePickerModel::tableHeightForThemeCount(qsizetype themeCount)
{
    const qsizetype rows = std::clamp<qsizetype>(themeCount + 2, 3, 15);
    return HeaderRowHeight + ThemeRowHeight * qreal(rows) + 40;
}

qreal ThemePickerModel::rowHeight(const OutlineItem& item)
{
    return item.type() == OutlineItemType::Header ? HeaderRowHeight : ThemeRowHeight;
}

void ThemePickerModel::reload()
{
    m_rootItem->removeAllChildren();
    auto header = std::make_shared<OutlineItem>(OutlineItemType::Header, QStringLiteral("Theme"), 0);
    auto light = std::make_shared<OutlineItem>(OutlineItemType::SectionHeader, QStringLiteral("LIGHT"), 0);
    auto dark = std::make_shared<OutlineItem>(OutlineItemType::SectionHeader, QStringLiteral("DARK"), 0);
    const QList<ListedTheme> themes = ThemeController::readThemesFromApplicationSupport();
    for (const ThemeDisplayMode mode : { ThemeDisplayMode::light, ThemeDisplayMode::dark }) {
        for (const ListedTheme& entry : themes) {
            if (entry.theme.mode() == mode)
                (mode == ThemeDisplayMode::light ? light : dark)
                    ->addChild(std::make_shared<OutlineItem>(OutlineItemType::Theme, entry.theme.name(), 0));
        }
    }
    header->addChild(light);
    header->addChild(dark);
    m_rootItem->addChild(header);

    // The height follows a listing of its own: a file added in between counts here already.
    m_tableHeight = tableHeightForThemeCount(ThemeController::readThemesFromApplicationSupport().size());
}

void ThemePickerModel::prepareItem(OutlineItem& item, const QColor& labelColor, Document* document)
{
    item.setColor(labelColor);
    item.setActive(false);
    if (item.type() != OutlineItemType::Theme || !document)
        return;
    const QString current = ThemeController::forDocument(*document)->currentTheme()->name();
    if (current.normalized(QString::NormalizationForm_C)
        == item.title().normalized(QString::NormalizationForm_C)) {
        item.setColor(Qt::white);
        item.setActive(true);
    }
}

bool ThemePickerModel::select(const OutlineItem& item, Document* document, QObject* parentWindow)
{
    if (item.type() != OutlineItemType::Theme)
        return false;
    const std::optional<QString> path = ThemeController::urlForThemeNamed(item.title());
    if (!path || !document)
        return false;
    // Taken first: an observer of the first notification may close the document.
    const QString identifier = document->identifier();
    ThemeController::forDocument(*document)->loadThemeFile(*path);
    UserDefaults::standard().set(ThemeController::currentThemeURLKey(), *path);
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(NotificationName::updateEditor(), parentWindow);
    center.post(NotificationName::documentThemeDidChange(), nullptr,
        { { QStringLiteral("documentIdentifier"), identifier } });
    reload();
    return true;
}

} // namespace tw
