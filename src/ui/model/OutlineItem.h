#pragma once

#include "ui/model/OutlineItemType.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>

namespace tw {

// One node of a picker's outline: a kind, a title, its children (which it owns), the colour of
// its title and whether it marks the current choice. Pickers rebuild whole trees rather than
// removing single children; rows refer to items through shared pointers.
//
// While a picker prepares a row it resets the item to the label colour, inactive, and then marks
// the item naming the current choice white and active (prepareRow()).
class OutlineItem {
public:
    // `row`: the item's position among its siblings where the builder numbers them, else 0.
    OutlineItem(OutlineItemType type, const QString& title, qint64 row);

    OutlineItemType type() const { return m_type; }
    void setType(OutlineItemType type) { m_type = type; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QList<std::shared_ptr<OutlineItem>>& children() const { return m_children; }
    void addChild(std::shared_ptr<OutlineItem> child) { m_children.append(std::move(child)); }
    void removeAllChildren() { m_children.clear(); }
    QColor color() const { return m_color; }
    void setColor(const QColor& color) { m_color = color; }
    bool isActive() const { return m_isActive; }
    void setActive(bool active) { m_isActive = active; }
    qint64 row() const { return m_row; }
    void setRow(qint64 row) { m_row = row; }

    // What a picker does before it shows the item's row: `labelColor` and inactive, or, when the
    // item names the picker's current choice, white and active.
    void prepareRow(const QColor& labelColor, bool isCurrentChoice)
    {
        m_color = isCurrentChoice ? QColor(Qt::white) : labelColor;
        m_isActive = isCurrentChoice;
    }

private:
    OutlineItemType m_type;
    QString m_title;
    QList<std::shared_ptr<OutlineItem>> m_children;
    QColor m_color = Qt::black;
    bool m_isActive = false;
    qint64 m_row;
};

} // namespace tw
