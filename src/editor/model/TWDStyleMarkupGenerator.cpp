/*
 * Each command hands the engine's current selection to MarkupEditing::wrapRange with its opening
 * and closing strings, and does nothing while no engine is set. Only the omit passes true as the
 * last argument; the page break first decides which range to mark.
 */
#include "editor/model/TWDStyleMarkupGenerator.h"

#include "text/model/MarkupEditing.h"
#include "text/model/TextEngine.h"
#include "text/model/TextViewHelpers.h"

namespace tw {

void TWDStyleMarkupGenerator::makeOmit()
{
    if (m_textView)
        MarkupEditing::wrapRange(
            *m_textView, m_textView->selectedRange(), QStringLiteral("/*"), QStringLiteral("*/"), true);
}

void TWDStyleMarkupGenerator::makeHeader()
{
    if (m_textView)
        MarkupEditing::wrapRange(*m_textView, m_textView->selectedRange(), QStringLiteral("{{HEADER: "),
            QStringLiteral("}}"), false);
}

void TWDStyleMarkupGenerator::makeFooter()
{
    if (m_textView)
        MarkupEditing::wrapRange(*m_textView, m_textView->selectedRange(), QStringLiteral("{{FOOTER: "),
            QStringLiteral("}}"), false);
}

void TWDStyleMarkupGenerator::makePageBreak()
{
    if (!m_textView)
        return;
    const Range selection = m_textView->selectedRange();
    const QString& text = m_textView->string();
    const Range paragraphs = TextViewHelpers::paragraphRange(text, selection);
    // Text in the touched paragraphs widens the range to those whole paragraphs, so a caret in the
    // middle of a line puts the marker before that line instead of splitting it.
    if (paragraphs.length > 0 && !text.mid(paragraphs.location, paragraphs.length).trimmed().isEmpty()) {
        MarkupEditing::wrapRange(*m_textView, paragraphs, QStringLiteral("===\n\n"), QString(), false);
        return;
    }
    MarkupEditing::wrapRange(*m_textView, selection, QStringLiteral("==="), QString(), false);
}

} // namespace tw
