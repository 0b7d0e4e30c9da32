/*
 * Keeps the divider's colour in step with the theme by working it out and handing it to the base
 * splitter whenever a theme is set.
 */
#include "window/FolderSplitView.h"

namespace tw {

FolderSplitView::FolderSplitView(QWidget* parent)
    : DividerColorSplitView(Qt::Horizontal, parent)
{
    setHandleWidth(dividerThickness);
    setChildrenCollapsible(false);
    setColor(dividerFillColor());
}

FolderSplitView::~FolderSplitView() = default;

void FolderSplitView::setTheme(std::shared_ptr<Theme> theme)
{
    // A null theme becomes a default one, so the colour getters may dereference m_theme unchecked.
    m_theme = theme ? std::move(theme) : std::make_shared<Theme>();
    setColor(dividerFillColor());
}

QColor FolderSplitView::dividerFillColor() const
{
    return m_theme->name() == u"Classic" ? m_theme->sidebarBorderColor() : m_theme->backgroundColor();
}

QColor FolderSplitView::dividerColor() const
{
    return m_theme->backgroundColor();
}

} // namespace tw
