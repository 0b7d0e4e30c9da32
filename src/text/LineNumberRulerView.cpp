#include "text/LineNumberRulerView.h"

#include "common/ColorHex.h"
#include "text/MarginDocumentLayout.h"
#include "text/TWTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>

namespace tw {

// Answers the controller's questions from the text view, in viewport coordinates.
class LineNumberRulerView::Geometry : public LineNumberTextGeometry {
public:
    explicit Geometry(LineNumberRulerView& ruler)
        : m_ruler(ruler)
    {
    }

    Range visibleRange() const override
    {
        const TWTextView* view = m_ruler.m_textView;
        return view ? view->visibleCharacterRange() : Range(0, 0);
    }

    std::optional<double> topOfRange(Range range) const override
    {
        const TWTextView* view = m_ruler.m_textView;
        if (!view)
            return std::nullopt;
        return view->lineTop(range.location);
    }

private:
    LineNumberRulerView& m_ruler;
};

LineNumberRulerView::LineNumberRulerView(Document* document, TWTextView* textView)
    : QWidget(textView)
    , m_textView(textView)
    , m_geometry(std::make_unique<Geometry>(*this))
    , m_backgroundColor(colorFromHex(QStringLiteral("cccccc"), 1.0))
    , m_textColor(colorFromHex(QStringLiteral("aaaaaa"), 1.0))
{
    m_controller = std::make_unique<LineNumberController>(document, m_geometry.get());
    m_minimumWidth = measure(QStringLiteral("9999"));
    connect(
        m_controller.get(), &LineNumberController::lineRangesChanged, this, qOverload<>(&QWidget::update));
    if (textView) {
        // Scrolling and edits repaint the text; the numbers follow.
        connect(textView, &QPlainTextEdit::updateRequest, this, qOverload<>(&QWidget::update));
        textView->installEventFilter(this);
    }
    setAttribute(Qt::WA_TransparentForMouseEvents);
    placeOverViewport();
    show();
}

// The ruler is a child of the text view and goes while that view is being destroyed, when it is
// no longer a whole TWTextView to ask; Qt drops a destroyed event filter from the view by itself.
LineNumberRulerView::~LineNumberRulerView() = default;

void LineNumberRulerView::clearTextView()
{
    if (m_textView)
        m_textView->removeEventFilter(this);
    m_textView = nullptr;
    m_controller->setTextView(nullptr);
}

QFont LineNumberRulerView::numberFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Sized in pixels from points: one point is one device-independent pixel on screen.
    font.setPixelSize(int(FontSize));
    return font;
}

double LineNumberRulerView::measure(const QString& text)
{
    return QFontMetricsF(numberFont()).boundingRect(text).width();
}

void LineNumberRulerView::setDrawLineNumbers(bool draw)
{
    // No parse runs while the numbers are hidden, so the ones due then are missing: turning them
    // on parses once, and they show as soon as that parse is in.
    if (draw && !m_drawLineNumbers)
        m_controller->updateLineRanges();
    m_drawLineNumbers = draw;
    setVisible(draw);
    update();
}

void LineNumberRulerView::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void LineNumberRulerView::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

bool LineNumberRulerView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_textView && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        placeOverViewport();
    return QWidget::eventFilter(watched, event);
}

void LineNumberRulerView::placeOverViewport()
{
    if (!m_textView)
        return;
    const QRect viewport = m_textView->viewport()->geometry();
    setGeometry(viewport.left(), viewport.top(), std::max(width(), 20), viewport.height());
}

void LineNumberRulerView::updateBeforeDraw()
{
    if (!m_drawLineNumbers)
        return;
    m_controller->updateLinePositions();
    updateFrame();
}

void LineNumberRulerView::updateFrame()
{
    if (!m_textView)
        return;
    const double rulerWidth = LineNumberController::widthFor(
        m_controller->lineNumbers(), m_minimumWidth, [](const QString& nines) { return measure(nines); });
    const QRect viewport = m_textView->viewport()->geometry();
    setGeometry(viewport.left(), viewport.top(), int(std::ceil(rulerWidth)), viewport.height());
    m_textView->setPadding(rulerWidth);
}

void LineNumberRulerView::paintEvent(QPaintEvent* event)
{
    updateBeforeDraw();
    QPainter painter(this);
    painter.fillRect(event->rect(), m_backgroundColor);
    if (!m_drawLineNumbers || !m_textView)
        return;
    const QFont font = numberFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(m_textColor);
    const double pointSize = m_textView->editorFont().pointSize();
    const double lineHeight = pointSize * m_lineSpacing + pointSize;
    // Centres the small label on the element's first line.
    const double offset = (lineHeight - FontSize) * 0.5;
    for (const LineNumberController::LineNumber& number : m_controller->lineNumbers()) {
        const QString label = QString::number(number.lineNumber);
        const QRectF bounds = metrics.boundingRect(label);
        const double x = width() - bounds.width();
        const double y = std::ceil(offset + number.yPosition);
        painter.drawText(QRectF(x, y, std::ceil(bounds.width()), std::ceil(metrics.height())),
            Qt::AlignLeft | Qt::AlignTop, label);
    }
}

} // namespace tw
