#include "ui/PickerOutlineView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace tw {

PickerOutlineView::PickerOutlineView(const QMargins& margins, QWidget* parent)
    : QScrollArea(parent)
    , m_host(new QWidget)
    , m_layout(new QVBoxLayout(m_host))
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->setContentsMargins(margins);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
    setWidget(m_host);
}

QMargins PickerOutlineView::rowMargins() const
{
    return m_layout->contentsMargins();
}

void PickerOutlineView::setRows(const QList<std::shared_ptr<OutlineItem>>& items, const RowFactory& makeRow)
{
    for (const Row& row : std::as_const(m_rows)) {
        if (row.view) {
            row.view->hide();
            row.view->deleteLater();
        }
    }
    m_rows.clear();
    int index = 0;
    for (const std::shared_ptr<OutlineItem>& item : items) {
        QWidget* view = makeRow(item, m_host);
        m_layout->insertWidget(index++, view);
        // Shown now rather than at the next turn of the event loop (what a layout does with a
        // child added to a visible widget), so the rows count in the layout at once and the list
        // can be fitted and scrolled right after it is set.
        view->show();
        m_rows.append({ item, view });
    }
}

int PickerOutlineView::fittedHeight(const QList<int>& rowHeights, int top, int bottom, int available)
{
    int whole = top + bottom;
    for (const int height : rowHeights)
        whole += height;
    if (whole <= available)
        return whole;
    int shown = top;
    for (qsizetype index = 0; index < rowHeights.size(); ++index) {
        if (index > 0 && shown + rowHeights[index] > available)
            break;
        shown += rowHeights[index];
    }
    return shown;
}

void PickerOutlineView::fitHeight(int available)
{
    QList<int> heights;
    for (const Row& row : std::as_const(m_rows)) {
        if (row.view)
            heights.append(std::max(row.view->minimumHeight(), row.view->sizeHint().height()));
    }
    const QMargins margins = rowMargins();
    const int height = fittedHeight(heights, margins.top(), margins.bottom(), available);
    int whole = margins.top() + margins.bottom();
    for (const int rowHeight : heights)
        whole += rowHeight;
    setFixedHeight(height);
    setVerticalScrollBarPolicy(height < whole ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
}

qsizetype PickerOutlineView::activeRow() const
{
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].item && m_rows[index].item->isActive())
            return index;
    }
    return -1;
}

void PickerOutlineView::scrollToRow(qsizetype index)
{
    if (index < 0 || index >= m_rows.size() || !m_rows[index].view)
        return;
    // Rows just set have no place yet: lay them out, and let the scroll area take the host's new
    // height and scroll range now rather than at its next layout pass.
    m_layout->activate();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
    // The row comes whole, and with it, where there is room, the rows before it that cannot be
    // chosen (its heading) and the list's margin when it is the first or the last row.
    const QWidget* row = m_rows[index].view;
    const int rowTop = row->geometry().top();
    const int rowBottom = row->geometry().bottom() + 1;
    qsizetype first = index;
    while (m_choosable && first > 0 && m_rows[first - 1].item && !m_choosable(*m_rows[first - 1].item)
        && m_rows[first - 1].view)
        --first;
    const int spanTop = first == 0 ? 0 : m_rows[first].view->geometry().top();
    const int spanBottom = index == m_rows.size() - 1 ? m_host->height() : rowBottom;
    QScrollBar* bar = verticalScrollBar();
    const int shown = viewport()->height();
    int value = bar->value();
    const auto bringIn = [&](int top, int bottom) {
        if (bottom - value > shown)
            value = bottom - shown;
        if (top < value)
            value = top;
    };
    bringIn(spanTop, spanBottom);
    bringIn(rowTop, rowBottom);
    bar->setValue(value);
}

void PickerOutlineView::setKeyChoice(RowFilter choosable, RowAction choose)
{
    m_choosable = std::move(choosable);
    m_choose = std::move(choose);
}

void PickerOutlineView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (!m_choose || (key != Qt::Key_Up && key != Qt::Key_Down)
        || (event->modifiers() & ~Qt::KeypadModifier).toInt() != 0) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    const int step = key == Qt::Key_Down ? 1 : -1;
    const qsizetype active = activeRow();
    qsizetype index = active >= 0 ? active + step : (step > 0 ? 0 : m_rows.size() - 1);
    for (; index >= 0 && index < m_rows.size(); index += step) {
        const Row& row = m_rows[index];
        if (row.item && (!m_choosable || m_choosable(*row.item))) {
            // The choice may rebuild every row: hand over a copy of the item, not the row.
            const std::shared_ptr<OutlineItem> item = row.item;
            m_choose(item);
            return;
        }
    }
}

QPalette PickerOutlineView::lightPalette()
{
    QPalette palette(QColor(0xec, 0xec, 0xec), QColor(0xf6, 0xf6, 0xf6));
    for (const QPalette::ColorRole role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        palette.setColor(role, QColor(0x1d, 0x1d, 0x1f));
    palette.setColor(QPalette::PlaceholderText, QColor(0x86, 0x86, 0x8b));
    return palette;
}

QLabel* PickerOutlineView::sectionHeading(
    const QString& text, int height, int bottomMargin, const QPalette& palette, QWidget* parent)
{
    auto* heading = new QLabel(text, parent);
    heading->setFixedHeight(height);
    heading->setContentsMargins(8, 0, 0, bottomMargin);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QFont font = heading->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    heading->setFont(font);
    QPalette own = heading->palette();
    own.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    heading->setPalette(own);
    return heading;
}

} // namespace tw
