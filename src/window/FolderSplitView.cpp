#include "window/FolderSplitView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace tw {

namespace {

class FolderDivider : public QSplitterHandle {
public:
    FolderDivider(Qt::Orientation orientation, FolderSplitView* parent)
        : QSplitterHandle(orientation, parent)
        , m_splitter(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), m_splitter->dividerFillColor());
    }

private:
    FolderSplitView* m_splitter;
};

} // namespace

FolderSplitView::FolderSplitView(QWidget* parent)
    : QSplitter(Qt::Horizontal, parent)
{
    setHandleWidth(dividerThickness);
    setChildrenCollapsible(false);
}

FolderSplitView::~FolderSplitView() = default;

void FolderSplitView::setTheme(std::shared_ptr<Theme> theme)
{
    m_theme = theme ? std::move(theme) : std::make_shared<Theme>();
    update();
    for (int i = 0; i < count(); ++i) {
        if (QSplitterHandle* divider = handle(i))
            divider->update();
    }
}

QColor FolderSplitView::dividerFillColor() const
{
    return m_theme->name() == u"Classic" ? m_theme->sidebarBorderColor() : m_theme->backgroundColor();
}

QColor FolderSplitView::dividerColor() const
{
    return m_theme->backgroundColor();
}

QSplitterHandle* FolderSplitView::createHandle()
{
    return new FolderDivider(orientation(), this);
}

} // namespace tw
