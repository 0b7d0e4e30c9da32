#include "interchange/HTMLConverter.h"

#include "platform/Regex.h"

#include <functional>

namespace tw {

namespace {

// Finds every match of `pattern` in `text` and lets `replace` rewrite the copy of the text,
// visiting the matches from the last to the first so that earlier positions stay valid.
// Capture groups are read from the unchanged text. A pattern that does not compile leaves the
// text unchanged.
QString replaceMatches(const QString& text, const QString& pattern,
    const std::function<void(QString& result, const Regex::Match& match)>& replace)
{
    const Regex regex = Regex::cached(pattern, Regex::AnchorsMatchLines);
    if (!regex.isValid())
        return text;
    const QList<Regex::Match> matches = regex.matches(text);
    QString result = text;
    for (auto it = matches.crbegin(); it != matches.crend(); ++it)
        replace(result, *it);
    return result;
}

// Replaces group 3 (the closing marker) and then group 1 (the opening marker) with the tags.
QString wrapInTag(
    const QString& text, const QString& pattern, const QString& openTag, const QString& closeTag)
{
    return replaceMatches(text, pattern, [&](QString& result, const Regex::Match& match) {
        const Range close = match.range(3);
        const Range open = match.range(1);
        if (close.isNotFound() || open.isNotFound())
            return;
        result.replace(close.location, close.length, closeTag);
        result.replace(open.location, open.length, openTag);
    });
}

} // namespace

QString HTMLConverter::asHTML(const QString& text)
{
    QString html = applyHTMLBold(text);
    html = applyHTMLItalic(html);
    html = applyHTMLUnderline(html);
    html = applyCentered(html);
    html = applyBlockquote(html);
    html = convertMarkdownLinksToHTML(html);
    html = convertSectionHeadersToHTML(html);
    html = applyPageBreaks(html);
    html = applyBreaks(html);
    html = applyParagraphs(html);
    return replaceAmpersands(html);
}

QString HTMLConverter::htmlPage(const QString& text)
{
    return QStringLiteral("<html>\n<head>\n<meta charset=\"utf-8\">\n</head>\n<body>\n") + asHTML(text)
        + QStringLiteral("\n</body>\n</html>");
}

QString HTMLConverter::applyHTMLBold(const QString& text)
{
    // The class excludes a literal line feed.
    return wrapInTag(text, QStringLiteral("(?<!\\\\)(\\*{2})(?![ ])([^\n]+?)(?<!\\\\|[ ])(\\*{2})"),
        QStringLiteral("<strong>"), QStringLiteral("</strong>"));
}

QString HTMLConverter::applyHTMLItalic(const QString& text)
{
    return wrapInTag(text, QStringLiteral("(?<!\\\\|\\*)(\\*)(?![ ])([^\n]+?)(?<!\\\\|\\*|[ ])(\\*)"),
        QStringLiteral("<em>"), QStringLiteral("</em>"));
}

QString HTMLConverter::applyHTMLUnderline(const QString& text)
{
    return wrapInTag(text, QStringLiteral("(?<!\\\\)(_+)(?![ _])([^\\n]+?)(?<!\\\\)(?<![ ])(_+)"),
        QStringLiteral("<u>"), QStringLiteral("</u>"));
}

QString HTMLConverter::applyCentered(const QString& text)
{
    return replaceMatches(
        text, QStringLiteral("^[ \\t]*>[ ]*(.*?)[ ]*<$"), [&](QString& result, const Regex::Match& match) {
            const Range whole = match.range(0);
            result.replace(whole.location, whole.length,
                QStringLiteral("<p style='text-align:center;'>") + match.captured(text, 1)
                    + QStringLiteral("</p>"));
        });
}

QString HTMLConverter::applyBlockquote(const QString& text)
{
    return replaceMatches(
        text, QStringLiteral("^[ \\t]*>(.*)$"), [&](QString& result, const Regex::Match& match) {
            const Range whole = match.range(0);
            result.replace(whole.location, whole.length,
                QStringLiteral("<blockquote>") + match.captured(text, 1) + QStringLiteral("</blockquote>"));
        });
}

QString HTMLConverter::convertMarkdownLinksToHTML(const QString& text)
{
    return replaceMatches(text,
        QStringLiteral("(?<!\\!)\\[([^\\[\\]\\n]+)\\]\\(([^ \\t\\n\\)]+)[ ]*[^\\)\\n]*\\)"),
        [&](QString& result, const Regex::Match& match) {
            const Range whole = match.range(0);
            result.replace(whole.location, whole.length,
                QStringLiteral("<a href='") + match.captured(text, 2) + QStringLiteral("'>")
                    + match.captured(text, 1) + QStringLiteral("</a>"));
        });
}

QString HTMLConverter::convertSectionHeadersToHTML(const QString& text)
{
    return replaceMatches(
        text, QStringLiteral("^(#+)[ ]*(.*)$"), [&](QString& result, const Regex::Match& match) {
            const qsizetype level = match.range(1).length;
            if (level < 1 || level > 6)
                return;
            const Range whole = match.range(0);
            const QString number = QString::number(level);
            result.replace(whole.location, whole.length,
                QStringLiteral("<h") + number + u'>' + match.captured(text, 2) + QStringLiteral("</h")
                    + number + u'>');
        });
}

QString HTMLConverter::applyPageBreaks(const QString& text)
{
    return replaceMatches(text, QStringLiteral("^={3,}$"), [](QString& result, const Regex::Match& match) {
        const Range whole = match.range(0);
        result.replace(whole.location, whole.length, QStringLiteral("<hr>"));
    });
}

QString HTMLConverter::applyBreaks(const QString& text)
{
    QString result;
    const qsizetype length = text.size();
    qsizetype position = 0;
    while (position < length) {
        const qsizetype lineEnd = text.indexOf(u'\n', position);
        if (lineEnd < 0) {
            result += QStringView(text).mid(position);
            break;
        }
        result += QStringView(text).mid(position, lineEnd - position);
        position = lineEnd;
        if (QStringView(text).mid(position).startsWith(u"\n\n")) {
            result += QStringLiteral("\n\n");
            position += 2;
        } else {
            result += QStringLiteral("<br>\n");
            position += 1;
        }
    }
    return result;
}

QString HTMLConverter::applyParagraphs(const QString& text)
{
    QString result;
    const qsizetype length = text.size();
    qsizetype position = 0;
    while (position < length) {
        qsizetype blockEnd = text.indexOf(QStringLiteral("\n\n"), position);
        if (blockEnd < 0)
            blockEnd = length;
        result += QStringLiteral("<p>");
        result += QStringView(text).mid(position, blockEnd - position);
        result += QStringLiteral("</p>\n\n");
        position = blockEnd;
        if (QStringView(text).mid(position).startsWith(u"\n\n"))
            position += 2;
    }
    return result;
}

QString HTMLConverter::replaceAmpersands(const QString& text)
{
    QString result;
    const qsizetype length = text.size();
    qsizetype position = 0;
    while (position < length) {
        const qsizetype ampersand = text.indexOf(u'&', position);
        if (ampersand < 0) {
            result += QStringView(text).mid(position);
            break;
        }
        result += QStringView(text).mid(position, ampersand - position);
        position = ampersand;
        if (QStringView(text).mid(position, 5).compare(u"&amp;", Qt::CaseInsensitive) == 0)
            position += 5;
        else
            position += 1;
        result += QStringLiteral("&amp;");
    }
    return result;
}

} // namespace tw
