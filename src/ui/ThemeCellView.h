#pragma once

#include "ui/PillCellView.h"

#include <QString>

namespace tw {

class ColorView;

// The row of one theme in the theme picker: a picker row (the theme's name on a pill, hover and
// click as PillCellView) followed by the theme's colour bar.
class ThemeCellView : public PillCellView {
    Q_OBJECT

public:
    explicit ThemeCellView(QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // Also the colour bar's title, which reloads its colours.
    void setTitle(const QString& title);

    ColorView* colorBar() const { return m_colorBar; }

private:
    QString m_title;
    ColorView* m_colorBar;
};

} // namespace tw
