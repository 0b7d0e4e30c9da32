/*
 * Creates touch bar items on demand and carries out their actions. TouchBar::item() looks in the
 * bar's own map first, then makes a standard item or asks the delegate, and items() runs the
 * default identifiers through it in order. The bar owns what it made, so the returned pointers
 * last as long as the bar.
 */
#include "platform/widgets/TouchBar.h"

namespace tw {

void TouchBarItem::perform(int segment)
{
    if (!enabled)
        return;
    // A negative segment, the default, keeps the current selection and still runs the action.
    if (view == View::SegmentedControl && segment >= 0)
        selectedSegment = segment;
    if (action)
        action(*this);
}

QString TouchBar::fixedSpaceSmall()
{
    return QStringLiteral("NSTouchBarItemIdentifierFixedSpaceSmall");
}

QString TouchBar::fixedSpaceLarge()
{
    return QStringLiteral("NSTouchBarItemIdentifierFixedSpaceLarge");
}

QString TouchBar::flexibleSpace()
{
    return QStringLiteral("NSTouchBarItemIdentifierFlexibleSpace");
}

QString TouchBar::otherItemsProxy()
{
    return QStringLiteral("NSTouchBarItemIdentifierOtherItemsProxy");
}

TouchBarItem* TouchBar::item(const QString& identifier)
{
    if (const auto found = m_items.find(identifier); found != m_items.end())
        return found->second.get();
    std::unique_ptr<TouchBarItem> made;
    if (identifier == fixedSpaceSmall() || identifier == fixedSpaceLarge() || identifier == flexibleSpace())
        made = std::make_unique<TouchBarItem>(identifier, TouchBarItem::Kind::Space);
    else if (identifier == otherItemsProxy())
        made = std::make_unique<TouchBarItem>(identifier, TouchBarItem::Kind::OtherItemsProxy);
    else if (m_delegate)
        made = m_delegate(*this, identifier);
    // A failed request is not stored, so the next one for the same identifier asks the delegate
    // again.
    if (!made)
        return nullptr;
    TouchBarItem* result = made.get();
    m_items.emplace(identifier, std::move(made));
    return result;
}

QList<TouchBarItem*> TouchBar::items()
{
    QList<TouchBarItem*> result;
    for (const QString& identifier : std::as_const(defaultItemIdentifiers)) {
        if (TouchBarItem* made = item(identifier))
            result.append(made);
    }
    return result;
}

} // namespace tw
