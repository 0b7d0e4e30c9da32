#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace tw {

// A one-line title on a rounded pill: the title of the picker rows. The pill is the selection
// pill of the drawing library, blue ("2faad1") while the field is active, faint grey while the
// mouse is over an inactive field, absent otherwise; the title is inset 10 points on either side
// and centred vertically. Whoever owns the field sets the two flags and the text colour.
class PillTextField : public QWidget {
    Q_OBJECT

public:
    explicit PillTextField(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    bool isActive() const { return m_isActive; }
    void setActive(bool active);
    bool isHover() const { return m_isHover; }
    void setHover(bool hover);

    // The colour of the active pill and of the hover pill.
    static QColor activePillColor();
    QColor hoverPillColor() const;

    // Where the title goes in `bounds` (y down) for a title `textHeight` high.
    static QRectF titleRect(const QRectF& bounds, qreal textHeight);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_textColor;
    bool m_isActive = false;
    bool m_isHover = false;
};

} // namespace tw
