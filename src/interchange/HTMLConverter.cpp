#include "interchange/HTMLConverter.h"

#include "platform/Regex.h"

#include <functional>
#include <initializer_list>

namespace tw {

namespace {

// Builds a step's result in one forward walk over its input: the text between the spans a step
// rewrites is copied as it is, each rewritten span is replaced by the step's text. Spans must be
// given in text order and must not overlap; the cost is then in step with the length of the
// input and the output, however many matches there are.
class Rewrite {
public:
    explicit Rewrite(const QString& text)
        : m_text(text)
    {
    }

    // Copies the input up to `span`, then appends `pieces` in place of the span. A span that
    // starts before the end of the last one, or runs past the input, is ignored.
    void replace(Range span, std::initializer_list<QStringView> pieces)
    {
        Q_ASSERT(span.location >= m_copied && span.end() <= m_text.size());
        if (span.location < m_copied || span.end() > m_text.size())
            return;
        // Most steps give about as much text as they take; reserving on the first span spares
        // a step without matches the allocation.
        if (m_result.capacity() == 0)
            m_result.reserve(m_text.size());
        m_result += QStringView(m_text).mid(m_copied, span.location - m_copied);
        for (QStringView piece : pieces)
            m_result += piece;
        m_copied = span.end();
    }

    // A group's text in the input; empty for a group that took no part in the match.
    QStringView captured(const Regex::Match& match, int group) const
    {
        const Range r = match.range(group);
        if (r.isNotFound() || r.location < 0 || r.end() > m_text.size())
            return {};
        return QStringView(m_text).mid(r.location, r.length);
    }

    QString finish()
    {
        m_result += QStringView(m_text).mid(m_copied);
        return std::move(m_result);
    }

private:
    const QString& m_text;
    QString m_result;
    qsizetype m_copied = 0;
};

// Lets `replace` rewrite the spans of each match of `pattern` in `text`, match by match in text
// order (ICU's matches never overlap). Capture groups are read from `text`, the step's input. A
// pattern that does not compile, or finds nothing, leaves the text unchanged.
QString replaceMatches(const QString& text, const QString& pattern,
    const std::function<void(Rewrite& rewrite, const Regex::Match& match)>& replace)
{
    const Regex regex = Regex::cached(pattern, Regex::AnchorsMatchLines);
    if (!regex.isValid())
        return text;
    Rewrite rewrite(text);
    bool matched = false;
    regex.enumerateMatches(text, Range(0, text.size()), [&](const Regex::Match& match, bool&) {
        matched = true;
        replace(rewrite, match);
    });
    return matched ? rewrite.finish() : text;
}

// Replaces group 1 (the opening marker) and group 3 (the closing marker) of each match with the
// tags; a match where either group is missing stays as it is.
QString wrapInTag(
    const QString& text, const QString& pattern, const QString& openTag, const QString& closeTag)
{
    return replaceMatches(text, pattern, [&](Rewrite& rewrite, const Regex::Match& match) {
        const Range open = match.range(1);
        const Range close = match.range(3);
        if (open.isNotFound() || close.isNotFound())
            return;
        rewrite.replace(open, { openTag });
        rewrite.replace(close, { closeTag });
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
        text, QStringLiteral("^[ \\t]*>[ ]*(.*?)[ ]*<$"), [](Rewrite& rewrite, const Regex::Match& match) {
            rewrite.replace(
                match.range(0), { u"<p style='text-align:center;'>", rewrite.captured(match, 1), u"</p>" });
        });
}

QString HTMLConverter::applyBlockquote(const QString& text)
{
    return replaceMatches(
        text, QStringLiteral("^[ \\t]*>(.*)$"), [](Rewrite& rewrite, const Regex::Match& match) {
            rewrite.replace(
                match.range(0), { u"<blockquote>", rewrite.captured(match, 1), u"</blockquote>" });
        });
}

QString HTMLConverter::convertMarkdownLinksToHTML(const QString& text)
{
    return replaceMatches(text,
        QStringLiteral("(?<!\\!)\\[([^\\[\\]\\n]+)\\]\\(([^ \\t\\n\\)]+)[ ]*[^\\)\\n]*\\)"),
        [](Rewrite& rewrite, const Regex::Match& match) {
            rewrite.replace(match.range(0),
                { u"<a href='", rewrite.captured(match, 2), u"'>", rewrite.captured(match, 1), u"</a>" });
        });
}

QString HTMLConverter::convertSectionHeadersToHTML(const QString& text)
{
    return replaceMatches(
        text, QStringLiteral("^(#+)[ ]*(.*)$"), [](Rewrite& rewrite, const Regex::Match& match) {
            const qsizetype level = match.range(1).length;
            if (level < 1 || level > 6)
                return;
            const char16_t digit = char16_t(u'0' + level);
            rewrite.replace(match.range(0),
                { u"<h", QStringView(&digit, 1), u">", rewrite.captured(match, 2), u"</h",
                    QStringView(&digit, 1), u">" });
        });
}

QString HTMLConverter::applyPageBreaks(const QString& text)
{
    return replaceMatches(text, QStringLiteral("^={3,}$"),
        [](Rewrite& rewrite, const Regex::Match& match) { rewrite.replace(match.range(0), { u"<hr>" }); });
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
