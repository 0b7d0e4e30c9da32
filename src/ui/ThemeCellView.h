#pragma once

#include <QString>
#include <QWidget>

namespace tw {

class ColorView;
class PillTextField;

// The row of one theme in the theme picker: the theme's name on a pill and its colour bar. The
// pill turns grey while the mouse is over the row (blue wins while the row is the current
// theme); a click is reported through clicked().
class ThemeCellView : public QWidget {
    Q_OBJECT

public:
    explicit ThemeCellView(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Also the colour bar's title, which reloads its colours.
    void setTitle(const QString& title);

    PillTextField* titleLabel() const { return m_titleLabel; }
    ColorView* colorBar() const { return m_colorBar; }

Q_SIGNALS:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_title;
    PillTextField* m_titleLabel;
    ColorView* m_colorBar;
};

} // namespace tw
