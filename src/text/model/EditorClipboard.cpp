/*
 * Converts text on its way to or from the clipboard, leaving the real work to the parser and
 * interchange helpers. Rich text takes two stages: the formatter styles the selection, then the
 * RTF writer encodes the styled result.
 */
#include "text/model/EditorClipboard.h"

#include "Parsers/StringRegex.h"
#include "interchange/HTMLConverter.h"
#include "interchange/RTFConverter.h"
#include "pagination/ElementFormatter.h"
#include "pagination/Templates/PageMetrics.h"

namespace tw {

QString EditorClipboard::cleanedForPaste(const QString& text)
{
    return stringByCleaningNewlines(text);
}

QString EditorClipboard::htmlForCopy(const QString& selectedText)
{
    return HTMLConverter::asHTML(selectedText);
}

std::optional<QByteArray> EditorClipboard::rtfForCopy(const QString& selectedText)
{
    // The default template whatever the document's stylesheet: a copy looks the same wherever
    // it came from.
    ElementFormatter formatter(std::make_shared<const PageMetrics>());
    formatter.errorMessage.clear();
    // A selection is an arbitrary excerpt, so an error while parsing it is not meant to end the
    // copy.
    formatter.allowContinuedParsingOnError = true;
    const AttributedString text = formatter.attributedStringForCopy(selectedText);
    QByteArray data = RTFConverter::rtfData(text, RTFDocumentAttributes());
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

} // namespace tw
