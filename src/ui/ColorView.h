#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

namespace tw {

// The colour bar of a theme row: five equal segments showing a theme's background, primary,
// secondary, scene-heading and insertion-point colours, inset half a point and outlined in a
// faint border colour.
//
// Setting the title reads the theme of that name afresh (ThemeController::themeFromName); when
// no theme of that name can be read the bar keeps the colours it had.
class ColorView : public QWidget {
    Q_OBJECT

public:
    static constexpr int segmentCount = 5;

    explicit ColorView(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    const QList<QColor>& colors() const { return m_colors; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void loadColors();

    QString m_title;
    QList<QColor> m_colors;
    QColor m_borderColor;
};

} // namespace tw
