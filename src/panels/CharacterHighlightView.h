#pragma once

#include "ui/ActivatableButton.h"

#include <QColor>

namespace tw {

// A highlight circle: the colour it offers drawn as a filled circle, an outlined circle when it
// is not filled, or, when it stands for removing a colour, the outlined circle with a slash
// (whatever `filled` says). The colour popover offers its colours with these; the cells of the
// characters table show a row's colour with one. Main thread only.
class CharacterHighlightView : public ActivatableButton {
    Q_OBJECT
    Q_PROPERTY(bool shouldClear READ shouldClear WRITE setShouldClear)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor)
    Q_PROPERTY(bool filled READ filled WRITE setFilled)

public:
    explicit CharacterHighlightView(QWidget* parent = nullptr);

    // Outline of the empty and the slashed circle; light grey ("b5b5b5") unless changed.
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor& color);
    bool shouldClear() const { return m_shouldClear; }
    void setShouldClear(bool clear);
    // The colour offered, and the fill of a filled circle; black unless changed.
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor& color);
    bool filled() const { return m_filled; }
    // Always schedules a repaint, also when the value stays.
    void setFilled(bool filled);

    QSize sizeHint() const override { return QSize(20, 20); }

protected:
    void draw(const QRectF& dirtyRect) override;

private:
    QColor m_strokeColor;
    bool m_shouldClear = false;
    QColor m_fillColor = QColor(Qt::black);
    bool m_filled = true;
};

} // namespace tw
