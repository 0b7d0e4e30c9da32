#pragma once

#include <QList>
#include <QtGlobal>

namespace tw {

// The layout settings of one paragraph of attributed text, as a value. Lengths are in points.
// Defaults are those of a fresh platform paragraph style: natural alignment, no indents, no extra
// spacing, no line-height limits, word wrapping and twelve left tab stops 28 points apart.
//
// Indents are measured from the leading edge of the text area, except a tail indent of zero or
// less, which is measured back from the trailing edge (-36 ends lines 36 points before it).
// Minimum and maximum line height of 0 mean "no limit"; a line-height multiple of 0 means 1.
class ParagraphStyle {
public:
    // Values are the platform's and are stored as plain integers by page templates.
    enum class Alignment { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };
    enum class LineBreakMode {
        ByWordWrapping = 0,
        ByCharWrapping = 1,
        ByClipping = 2,
        ByTruncatingHead = 3,
        ByTruncatingTail = 4,
        ByTruncatingMiddle = 5,
    };
    enum class WritingDirection { Natural = -1, LeftToRight = 0, RightToLeft = 1 };

    struct TabStop {
        qreal location = 0;
        Alignment alignment = Alignment::Left;

        bool operator==(const TabStop&) const = default;
    };

    ParagraphStyle();

    // The platform's initial tab stops: left stops at 28, 56, ... 336 points.
    static QList<TabStop> defaultTabStops();

    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment) { m_alignment = alignment; }

    qreal headIndent() const { return m_headIndent; }
    void setHeadIndent(qreal indent) { m_headIndent = indent; }
    qreal firstLineHeadIndent() const { return m_firstLineHeadIndent; }
    void setFirstLineHeadIndent(qreal indent) { m_firstLineHeadIndent = indent; }
    qreal tailIndent() const { return m_tailIndent; }
    void setTailIndent(qreal indent) { m_tailIndent = indent; }

    // Extra space below every line.
    qreal lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(qreal spacing) { m_lineSpacing = spacing; }
    // Extra space after the paragraph's last line (paragraphSpacing) and above its first line
    // (paragraphSpacingBefore).
    qreal paragraphSpacing() const { return m_paragraphSpacing; }
    void setParagraphSpacing(qreal spacing) { m_paragraphSpacing = spacing; }
    qreal paragraphSpacingBefore() const { return m_paragraphSpacingBefore; }
    void setParagraphSpacingBefore(qreal spacing) { m_paragraphSpacingBefore = spacing; }

    qreal lineHeightMultiple() const { return m_lineHeightMultiple; }
    void setLineHeightMultiple(qreal multiple) { m_lineHeightMultiple = multiple; }
    qreal minimumLineHeight() const { return m_minimumLineHeight; }
    void setMinimumLineHeight(qreal height) { m_minimumLineHeight = height; }
    qreal maximumLineHeight() const { return m_maximumLineHeight; }
    void setMaximumLineHeight(qreal height) { m_maximumLineHeight = height; }

    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode) { m_lineBreakMode = mode; }

    // Kept for callers that ask for hyphenation; the layout engine does not hyphenate.
    float hyphenationFactor() const { return m_hyphenationFactor; }
    void setHyphenationFactor(float factor) { m_hyphenationFactor = factor; }

    const QList<TabStop>& tabStops() const { return m_tabStops; }
    void setTabStops(const QList<TabStop>& stops) { m_tabStops = stops; }
    // Interval of the implicit stops after the last explicit one; 0 means the platform default.
    qreal defaultTabInterval() const { return m_defaultTabInterval; }
    void setDefaultTabInterval(qreal interval) { m_defaultTabInterval = interval; }

    WritingDirection baseWritingDirection() const { return m_baseWritingDirection; }
    void setBaseWritingDirection(WritingDirection direction) { m_baseWritingDirection = direction; }

    bool operator==(const ParagraphStyle&) const = default;

private:
    Alignment m_alignment = Alignment::Natural;
    qreal m_headIndent = 0;
    qreal m_firstLineHeadIndent = 0;
    qreal m_tailIndent = 0;
    qreal m_lineSpacing = 0;
    qreal m_paragraphSpacing = 0;
    qreal m_paragraphSpacingBefore = 0;
    qreal m_lineHeightMultiple = 0;
    qreal m_minimumLineHeight = 0;
    qreal m_maximumLineHeight = 0;
    LineBreakMode m_lineBreakMode = LineBreakMode::ByWordWrapping;
    float m_hyphenationFactor = 0;
    QList<TabStop> m_tabStops;
    qreal m_defaultTabInterval = 0;
    WritingDirection m_baseWritingDirection = WritingDirection::Natural;
};

} // namespace tw
