#pragma once

#include <QHash>
#include <QPlainTextDocumentLayout>

namespace tw {

// The editor view's document layout: the plain-text layout (lazy, paragraph by paragraph, so an
// edit costs the same wherever it lands) with each paragraph laid out by ParagraphLayout from
// its block format (indents, alignment, line heights, spacing, tab stops) inside a text column
// that starts `horizontalInset` from the view's left edge and is `containerWidth` wide. The
// first paragraph starts `topInset` down and the last one keeps `bottomInset` below it.
//
// A paragraph is laid out when it is first asked for and again when its text or format changes;
// a change of more than a screenful of paragraphs only forgets their layouts. Main thread only.
class MarginDocumentLayout : public QPlainTextDocumentLayout {
    Q_OBJECT

public:
    explicit MarginDocumentLayout(QTextDocument* document);

    // The area an update names when the whole text is to be drawn again; the plain-text layout
    // names its own in the same way, a billion points each way.
    static QRectF wholeText() { return QRectF(0., 0., 1e9, 1e9); }
    static bool isWholeText(const QRectF& area) { return area.height() >= 1e8; }

    qreal horizontalInset() const { return m_horizontalInset; }
    // Space above the first paragraph and below the last one.
    qreal topInset() const { return m_topInset; }
    qreal bottomInset() const { return m_bottomInset; }
    qreal containerWidth() const { return m_containerWidth; }
    // The column the paragraphs' indents were measured for (0: none); in a narrower container
    // they shrink in proportion (ParagraphLayout).
    qreal designWidth() const { return m_designWidth; }
    // Lays every paragraph out again when anything changes.
    void setGeometry(qreal horizontalInset, qreal topInset, qreal bottomInset, qreal containerWidth,
        qreal designWidth = 0);

    QRectF blockBoundingRect(const QTextBlock& block) const override;
    QSizeF documentSize() const override;
    // Makes sure `block` is laid out by this layout.
    void ensureLaidOut(const QTextBlock& block) const;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layoutParagraph(const QTextBlock& block) const;
    // The bounding height of `block` as its last layout gave it, before an edit of its text.
    qreal heightBeforeEdit(const QTextBlock& block) const;
    void forgetLayouts();
    // Reports the document's size. The view lays paragraphs out while it reads their heights
    // (its scroll range from the last screenful), which changes the size again: such a change
    // is reported once more after the report being delivered returns, not from within it.
    void reportSize() const;

    qreal m_horizontalInset = 0;
    qreal m_topInset = 0;
    qreal m_bottomInset = 0;
    qreal m_containerWidth = 400;
    qreal m_designWidth = 0;
    int m_blockCount = 1;
    // While documentChanged() lays out a run of paragraphs it reports the size once, at the end.
    bool m_sizeReportHeld = false;
    mutable bool m_reportingSize = false;
    mutable bool m_sizeChangedWhileReporting = false;
    // The height (without the bottom inset) and line count each paragraph's last layout gave,
    // by its block's index in the document, which lasts while the paragraph does: what the
    // paragraph measured before an edit dropped its lines.
    struct KeptHeight {
        qreal height = 0;
        int lines = 0;
    };
    mutable QHash<int, KeptHeight> m_heights;
};

} // namespace tw
