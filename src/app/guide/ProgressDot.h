#pragma once

#include "app/model/ProgressDotState.h"

#include <QWidget>

namespace tw {

// One progress mark of the getting-started guide: a dot (ready, active or completed, drawn by
// the drawing library) and its page's title right of it, white, in the 17-point system font,
// bold while the dot is active. A click (press and release on the dot) emits clicked() with the
// dot; a drag does nothing and there is no hover look.
class ProgressDot : public QWidget {
    Q_OBJECT

public:
    explicit ProgressDot(QWidget* parent = nullptr);

    ProgressDotState state() const { return m_state; }
    void setState(ProgressDotState state);
    QString text() const { return m_text; }
    void setText(const QString& text);
    int progressIndex() const { return m_progressIndex; }
    void setProgressIndex(int index) { m_progressIndex = index; }

    qreal dotWidth() const { return m_dotWidth; }
    qreal padding() const { return m_padding; }

    // The font the title is drawn in, in the current state.
    QFont textFont() const;
    // Where the title is drawn, in the widget's coordinates: dotWidth + padding from the left
    // edge, 2 points down.
    QRectF textRect() const;

    QSize sizeHint() const override;
    // The whole title always fits: the column of dots never squeezes it.
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void clicked(ProgressDot* dot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    ProgressDotState m_state = ProgressDotState::ready;
    QString m_text = QStringLiteral("Label");
    int m_progressIndex = 0;
    qreal m_dotWidth = 24;
    qreal m_padding = 18;
    bool m_pressed = false;
};

} // namespace tw
