#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace tw {

// A plain view with an optional background colour: the coloured surfaces of the windows (the
// main container, the side panel, the colour-bar segments). Holds a colour, not a theme: the
// owning view controller sets it from its document's theme whenever it repaints.
//
// Without a colour it draws nothing, so what lies behind shows through. With one it fills the
// area being repainted with it, blended over what is there (a translucent colour tints). Setting
// the colour repaints the view.
class ContainerView : public QWidget {
    Q_OBJECT

public:
    explicit ContainerView(QWidget* parent = nullptr);

    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color);

protected:
    void paintEvent(QPaintEvent* event) override;
    // Fills `rect` with the background colour when there is one.
    void fillBackground(QPainter& painter, const QRect& rect) const;

private:
    std::optional<QColor> m_backgroundColor;
};

} // namespace tw
