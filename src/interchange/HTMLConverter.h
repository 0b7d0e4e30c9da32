#pragma once

#include <QString>

namespace tw {

// Turns the plain text of a document (Fountain or Markdown mark-up alike) into a simple HTML
// fragment: emphasis, underline, centred lines, block quotes, links, headings, page breaks,
// line breaks and paragraphs, with ampersands escaped last. It does not parse the text into
// elements and knows nothing of the document's mode: the same text gives the same HTML.
//
// The conversion is a fixed chain of eleven steps, each taking the previous step's output.
// The replacement steps use ICU patterns with "^" and "$" matching at every line, matched
// case-sensitively; "<", ">" and quotes in the text pass through unescaped, so mark-up the
// writer typed as HTML stays HTML. Stateless; callable from any thread.
class HTMLConverter {
public:
    HTMLConverter() = delete;

    static QString asHTML(const QString& text);

    // The page the HTML export writes: the fragment inside a bare html and body, with a head
    // that declares UTF-8 so that browsers do not guess another encoding.
    static QString htmlPage(const QString& text);

    // The steps of asHTML(), in the order it applies them.
    static QString applyHTMLBold(const QString& text);
    static QString applyHTMLItalic(const QString& text);
    static QString applyHTMLUnderline(const QString& text);
    static QString applyCentered(const QString& text);
    static QString applyBlockquote(const QString& text);
    static QString convertMarkdownLinksToHTML(const QString& text);
    static QString convertSectionHeadersToHTML(const QString& text);
    static QString applyPageBreaks(const QString& text);
    static QString applyBreaks(const QString& text);
    static QString applyParagraphs(const QString& text);
    static QString replaceAmpersands(const QString& text);
};

} // namespace tw
