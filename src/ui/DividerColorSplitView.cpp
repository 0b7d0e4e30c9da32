/*
 * Draws splitter dividers as flat bars in the splitter's own colour. The splitter builds each
 * divider as a ColorHandle, which keeps a pointer back to it and stores no colour itself. A colour
 * change therefore needs only a repaint.
 */
#include "ui/DividerColorSplitView.h"

#include <QPaintEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace tw {

namespace {

// Fills its area with the splitter's colour, blended over what is behind; no grip is drawn.
class ColorHandle : public QSplitterHandle {
public:
    ColorHandle(Qt::Orientation orientation, DividerColorSplitView* parent)
        : QSplitterHandle(orientation, parent)
        , m_splitter(parent)
    {
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        // The colour is read at each paint, so existing handles follow setColor() without being
        // rebuilt.
        painter.fillRect(event->rect(), m_splitter->color());
    }

private:
    DividerColorSplitView* m_splitter;
};

} // namespace

DividerColorSplitView::DividerColorSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(1);
}

void DividerColorSplitView::setColor(const QColor& color)
{
    m_color = color;
    update();
    for (int i = 0; i < count(); ++i) {
        if (QSplitterHandle* divider = handle(i))
            divider->update();
    }
}

QSplitterHandle* DividerColorSplitView::createHandle()
{
    return new ColorHandle(orientation(), this);
}

} // namespace tw
