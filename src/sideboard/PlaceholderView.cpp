/*
 * Builds three child widgets once, in the constructor, and from then on only recolours, refills
 * and repositions them. Geometry has a single source, layoutSubviews(), which the constructor, a
 * resize, a new main text and the first showing of the secondary line all run; the colour setters
 * leave it alone. The main message is measured first because the button hangs from its lower edge,
 * while the secondary line is placed from the top left corner, whatever the message's height.
 */
#include "sideboard/PlaceholderView.h"

#include "glyphery/SystemFont.h"
#include "ui/PlaceholderActionButton.h"

#include <QLabel>
#include <QPalette>

#include <algorithm>

namespace tw {

namespace {

constexpr int sideMargin = 20;
constexpr int buttonWidth = 150;
constexpr int buttonHeight = 27;
// Measured from lower edge to lower edge, so the clear gap between message and button is 47 - 27 =
// 20.
constexpr int buttonDrop = 47;
constexpr int secondaryX = 15;
constexpr int secondaryTop = 9;
constexpr int secondaryWidth = 150;

QFont pixelSizedSystemFont(double size, QFont::Weight weight)
{
    // The pixel size replaces the size the font came with, so the text keeps its height whatever
    // the screen's points-to-pixels ratio.
    QFont font = SystemFont::systemFont(size, weight);
    font.setPixelSize(qRound(size));
    return font;
}

QLabel* makeLabel(QWidget* parent, Qt::Alignment alignment)
{
    auto* label = new QLabel(parent);
    label->setAlignment(alignment);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAutoFillBackground(false);
    label->setFrameShape(QFrame::NoFrame);
    return label;
}

void setTextColor(QLabel* label, const QColor& color)
{
    // The palette is changed as a copy and set back; WindowText is the role a QLabel draws its
    // text with.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

PlaceholderView::PlaceholderView(QWidget* parent)
    : PassthroughView(parent)
    , m_color(Qt::lightGray)
    , m_secondaryColor(Qt::lightGray)
    , m_text(QStringLiteral("Placeholder"))
{
    m_actionButton = new PlaceholderActionButton(this);
    m_actionButton->setText(QStringLiteral("Convert to .tarnwick"));
    m_actionButton->hide();

    m_textField = makeLabel(this, Qt::AlignHCenter | Qt::AlignTop);
    m_textField->setText(m_text);
    m_textField->setFont(pixelSizedSystemFont(15, QFont::Light));
    setTextColor(m_textField, m_color);

    // Made now, placed only when a panel asks for it.
    m_secondaryTextField = makeLabel(nullptr, Qt::AlignLeft | Qt::AlignTop);
    m_secondaryTextField->setParent(this);
    m_secondaryTextField->hide();
    QFont secondaryFont = pixelSizedSystemFont(12, QFont::Light);
    secondaryFont.setItalic(true);
    m_secondaryTextField->setFont(secondaryFont);
    m_secondaryTextField->setText(QStringLiteral("Click here to edit"));
    configureSecondaryTextField();
    // Must stay after all three children are made, since layoutSubviews() uses each without a null
    // check.
    layoutSubviews();
}

void PlaceholderView::configureSecondaryTextField()
{
    m_secondaryTextField->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextColor(m_secondaryTextField, m_secondaryColor);
}

void PlaceholderView::setIncludeSecondaryText(bool include)
{
    m_includeSecondaryText = include;
    // isHidden() tells whether the label itself was hidden, not whether it is on screen, so this
    // also works while the whole placeholder is hidden.
    if (include && m_secondaryTextField->isHidden()) {
        m_secondaryTextField->show();
        layoutSubviews();
    }
}

void PlaceholderView::setColor(const QColor& color)
{
    m_color = color;
    setTextColor(m_textField, color);
    update();
}

PaintedContrast::Glyph PlaceholderView::secondaryTextGlyph() const
{
    // Wrap flag, alignment and width must match those layoutSubviews() and the label use, or the
    // measured shape is no longer the painted one.
    return PaintedContrast::text(m_secondaryTextField->text(), m_secondaryTextField->font(),
        int(m_secondaryTextField->alignment()) | Qt::TextWordWrap, secondaryWidth);
}

void PlaceholderView::setSecondaryColor(const QColor& color)
{
    m_secondaryColor = color;
    setTextColor(m_secondaryTextField, color);
    update();
}

void PlaceholderView::setText(const QString& text)
{
    m_text = text;
    m_textField->setText(text);
    layoutSubviews();
}

void PlaceholderView::resizeEvent(QResizeEvent* event)
{
    PassthroughView::resizeEvent(event);
    layoutSubviews();
}

void PlaceholderView::layoutSubviews()
{
    const int width = this->width();
    const int height = this->height();
    // A view narrower than both margins gives 0 instead of a negative width: 30 wide would be 30 -
    // 40 = -10.
    const int textWidth = std::max(0, width - 2 * sideMargin);
    const int textHeight = m_textField->heightForWidth(textWidth);
    // Centred vertically; in y-down coordinates the top is as far from the top as the bottom
    // is from the bottom.
    const int textTop = (height - textHeight) / 2;
    m_textField->setGeometry(sideMargin, textTop, textWidth, textHeight);
    // For a view 200 high and a message 18 high, textTop is 91 and the button starts at 91 + 18 +
    // 47 - 27 = 129, ending at 156, which is 47 below the message's end at 109.
    const int buttonTop = textTop + textHeight + buttonDrop - buttonHeight;
    m_actionButton->setGeometry((width - buttonWidth) / 2, buttonTop, buttonWidth, buttonHeight);
    const int secondaryHeight = m_secondaryTextField->heightForWidth(secondaryWidth);
    m_secondaryTextField->setGeometry(secondaryX, secondaryTop, secondaryWidth, secondaryHeight);
}

} // namespace tw
