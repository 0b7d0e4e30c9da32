#pragma once

#include "panels/model/AssetItemType.h"

#include <QColor>
#include <QWidget>

namespace tw {

// The icon of an assets panel row: the image tag for an image, the include tag for an included
// document, in the active colour when the text uses the item and the inactive colour otherwise.
// The glyph is scaled to the whole view. Setting a property does not repaint: the owner calls
// update() after its changes.
class AssetIconView : public QWidget {
    Q_OBJECT

public:
    explicit AssetIconView(QWidget* parent = nullptr);

    AssetItemType type() const { return m_type; }
    void setType(AssetItemType type) { m_type = type; }
    bool isUsed() const { return m_isUsed; }
    void setIsUsed(bool used) { m_isUsed = used; }
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor& color) { m_activeColor = color; }
    QColor inactiveColor() const { return m_inactiveColor; }
    void setInactiveColor(const QColor& color) { m_inactiveColor = color; }

    // The colour the icon is drawn in.
    QColor drawingColor() const { return m_isUsed ? m_activeColor : m_inactiveColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AssetItemType m_type = AssetItemType::image;
    bool m_isUsed = false;
    QColor m_activeColor = Qt::red;
    QColor m_inactiveColor = Qt::lightGray;
};

} // namespace tw
