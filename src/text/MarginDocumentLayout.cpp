#include "text/MarginDocumentLayout.h"

#include "text/model/ParagraphLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace tw {

namespace {

// More paragraphs than this in one change are forgotten rather than laid out at once.
constexpr int EagerParagraphLimit = 64;

} // namespace

MarginDocumentLayout::MarginDocumentLayout(QTextDocument* document)
    : QPlainTextDocumentLayout(document)
{
    document->setDocumentMargin(0);
}

void MarginDocumentLayout::setGeometry(
    qreal horizontalInset, qreal topInset, qreal bottomInset, qreal containerWidth, qreal designWidth)
{
    if (horizontalInset == m_horizontalInset && topInset == m_topInset && bottomInset == m_bottomInset
        && containerWidth == m_containerWidth && designWidth == m_designWidth)
        return;
    m_horizontalInset = horizontalInset;
    m_topInset = topInset;
    m_bottomInset = bottomInset;
    m_containerWidth = containerWidth;
    m_designWidth = designWidth;
    forgetLayouts();
    reportSize();
    requestUpdate();
}

void MarginDocumentLayout::forgetLayouts()
{
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        block.clearLayout();
    m_heights.clear();
}

void MarginDocumentLayout::layoutParagraph(const QTextBlock& block) const
{
    QTextLayout* layout = block.layout();
    const bool first = !block.previous().isValid();
    ParagraphLayout::layout(*layout, block.blockFormat(), m_horizontalInset, m_containerWidth,
        first ? m_topInset : 0, m_designWidth, ParagraphLayout::direction(block.text()));
    m_heights.insert(block.fragmentIndex(),
        { ParagraphLayout::height(*layout, block.blockFormat(), first ? m_topInset : 0),
            layout->lineCount() });
    const int before = document()->lineCount();
    const_cast<QTextBlock&>(block).setLineCount(block.isVisible() ? layout->lineCount() : 0);
    if (!m_sizeReportHeld && document()->lineCount() != before)
        reportSize();
}

void MarginDocumentLayout::reportSize() const
{
    if (m_reportingSize) {
        m_sizeChangedWhileReporting = true;
        return;
    }
    m_reportingSize = true;
    // Each round lays out paragraphs the last one left unlaid, so a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        m_sizeChangedWhileReporting = false;
        Q_EMIT const_cast<MarginDocumentLayout*>(this)->documentSizeChanged(documentSize());
        if (!m_sizeChangedWhileReporting)
            break;
    }
    m_reportingSize = false;
}

void MarginDocumentLayout::ensureLaidOut(const QTextBlock& block) const
{
    if (block.isValid() && !ParagraphLayout::isOurs(*block.layout()))
        layoutParagraph(block);
}

qreal MarginDocumentLayout::heightBeforeEdit(const QTextBlock& block) const
{
    // Kept only for a paragraph whose lines an edit dropped and whose line count is the one
    // kept with the height: any doubt is answered by laying the paragraph out.
    const auto kept = m_heights.constFind(block.fragmentIndex());
    if (!block.isVisible() || ParagraphLayout::isOurs(*block.layout()) || kept == m_heights.cend()
        || kept->lines != block.lineCount())
        return blockBoundingRect(block).height();
    return block.next().isValid() ? kept->height : kept->height + m_bottomInset;
}

QRectF MarginDocumentLayout::blockBoundingRect(const QTextBlock& block) const
{
    if (!block.isValid() || !block.isVisible())
        return QRectF();
    ensureLaidOut(block);
    const bool first = !block.previous().isValid();
    qreal height = ParagraphLayout::height(*block.layout(), block.blockFormat(), first ? m_topInset : 0);
    if (!block.next().isValid())
        height += m_bottomInset;
    return QRectF(0, 0, m_horizontalInset * 2 + m_containerWidth, height);
}

QSizeF MarginDocumentLayout::documentSize() const
{
    return QSizeF(m_horizontalInset * 2 + m_containerWidth, document()->lineCount());
}

void MarginDocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument* doc = document();
    const QTextBlock first = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(std::max(0, from + std::max(charsAdded, charsRemoved) - 1));
    if (!first.isValid())
        return;
    const int lines = doc->lineCount();
    // Only the first paragraph carries the top inset: a paragraph that stopped being the first
    // (a line break typed at the very start) is laid out again. That needs paragraphs to come
    // or go.
    const QTextBlock afterFirst = first.next();
    const bool paragraphsChanged = doc->blockCount() != m_blockCount;
    const bool startsText = !first.previous().isValid() && afterFirst.isValid() && paragraphsChanged;
    m_blockCount = doc->blockCount();
    if (startsText && ParagraphLayout::isOurs(*afterFirst.layout()))
        layoutParagraph(afterFirst);
    if (first == last) {
        // The edited paragraph's height as it stood: when it stays, only that paragraph is drawn
        // again. A paragraph split or joined moves every paragraph after it, so then all is
        // drawn. The text change has already dropped its lines, so the height is the one kept
        // from its last layout: asking blockBoundingRect() would lay it out twice for every key,
        // which in a paragraph of thousands of styled spans is most of the key's time.
        const qreal before = heightBeforeEdit(first);
        layoutParagraph(first);
        if (!startsText && !paragraphsChanged && blockBoundingRect(first).height() == before
            && doc->lineCount() == lines) {
            Q_EMIT updateBlock(first);
            return;
        }
    } else {
        const int count = last.blockNumber() - first.blockNumber() + 1;
        // Paragraphs that a change brought in or joined (a paste, a Return) are laid out when
        // first asked for rather than here: the engine gives them their block formats in an edit
        // of their own right after the text, which lays them out, so laying them out now as
        // well would do the work twice.
        const bool eager = count <= EagerParagraphLimit && !paragraphsChanged;
        bool sameHeights = !startsText && eager;
        // Each size report makes the view set its scroll bars again; one for the whole run
        // (below) is enough.
        m_sizeReportHeld = true;
        for (QTextBlock block = first; block.isValid(); block = block.next()) {
            if (eager) {
                const qreal before
                    = ParagraphLayout::isOurs(*block.layout()) ? blockBoundingRect(block).height() : -1;
                layoutParagraph(block);
                sameHeights = sameHeights && before == blockBoundingRect(block).height();
            } else {
                block.clearLayout();
                // Counted as one line until it is laid out, as the plain-text layout counts it.
                if (block.isVisible() && block.lineCount() == 0)
                    block.setLineCount(1);
            }
            if (block == last)
                break;
        }
        m_sizeReportHeld = false;
        // Restyled paragraphs that kept their heights move nothing else: only they are drawn
        // again.
        if (sameHeights && doc->lineCount() == lines) {
            for (QTextBlock block = first; block.isValid(); block = block.next()) {
                Q_EMIT updateBlock(block);
                if (block == last)
                    break;
            }
            return;
        }
    }
    // Paragraphs that came or went were counted (or uncounted) before this call, so the line
    // count alone does not show them; the view's scroll range must hear of them all the same.
    if (doc->lineCount() != lines || paragraphsChanged)
        reportSize();
    Q_EMIT update(wholeText());
}

} // namespace tw
