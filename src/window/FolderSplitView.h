#pragma once

#include "ui/DividerColorSplitView.h"
#include "ui/model/Theme.h"

#include <memory>

namespace tw {

// The splitter of a folder window: a 2-pixel divider between the binder outline and the
// document pane, filled with the theme's sidebar border colour for the theme named "Classic"
// and with its background colour for every other theme. The divider is DividerColorSplitView's,
// its colour set from the theme.
class FolderSplitView : public DividerColorSplitView {
    Q_OBJECT

public:
    static constexpr int dividerThickness = 2;

    explicit FolderSplitView(QWidget* parent = nullptr);
    ~FolderSplitView() override;

    const std::shared_ptr<Theme>& theme() const { return m_theme; }
    // Stores the theme and repaints the dividers.
    void setTheme(std::shared_ptr<Theme> theme);

    // What the divider is filled with under the current theme.
    QColor dividerFillColor() const;
    // The theme's background colour, whatever the theme (unlike the base's dividerColor(), which
    // is the fill colour).
    QColor dividerColor() const;

private:
    std::shared_ptr<Theme> m_theme = std::make_shared<Theme>();
};

} // namespace tw
