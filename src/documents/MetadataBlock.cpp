#include "documents/MetadataBlock.h"

#include "Parsers/StringRegex.h"
#include "documents/GlobalStrings.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

// `text` as a pattern that matches exactly that text: every ASCII character other than a letter
// or digit is written as a hexadecimal escape; other characters stand for themselves.
QString literalPattern(const QString& text)
{
    QString pattern;
    pattern.reserve(text.size() * 2);
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const bool plain = (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')
            || (unit >= u'0' && unit <= u'9') || unit >= 0x80;
        if (plain)
            pattern.append(c);
        else
            pattern += QStringLiteral("\\x{%1}").arg(static_cast<int>(unit), 2, 16, QLatin1Char('0'));
    }
    return pattern;
}

} // namespace

QString MetadataBlock::startTagForType(const QString& typeName)
{
    if (typeName == u"Fountain")
        return Global::Strings::FountainStart();
    if (typeName == u"Markdown")
        return Global::Strings::MarkdownStart();
    return Global::Strings::RawStart();
}

QString MetadataBlock::endTagForType(const QString& typeName)
{
    if (typeName == u"Fountain")
        return Global::Strings::FountainEnd();
    if (typeName == u"Markdown")
        return Global::Strings::MarkdownEnd();
    return Global::Strings::RawEnd();
}

QString MetadataBlock::wrappedContentString(
    const QString& typeName, const QString& contentName, const QString& content)
{
    return startTagForType(typeName) + u'[' + contentName + QStringLiteral("-Start]\n") + content
        + QStringLiteral("\n[") + contentName + QStringLiteral("-End]") + endTagForType(typeName);
}

QString MetadataBlock::styleTypeForPath(const QString& path, const QString& typeName)
{
    if (path.isEmpty())
        return typeName;
    const QString extension = QFileInfo(path).suffix();
    if (extension == u"fountain")
        return QStringLiteral("Fountain");
    if (extension == u"md" || extension == u"markdown" || extension == u"mdown")
        return QStringLiteral("Markdown");
    if (extension == u"txt" || extension == u"text")
        return QStringLiteral("Raw");
    return typeName;
}

QList<Range> MetadataBlock::readWrappedContentOfEveryStyle(const QString& text, const QString& contentName,
    const std::function<void(const QString& content)>& handler)
{
    static const QStringList styles
        = { QStringLiteral("Fountain"), QStringLiteral("Markdown"), QStringLiteral("Raw") };
    // Every style's end tag holds this one: a single scan of a text without it (most texts) spares
    // the scans of the three styles.
    if (!text.contains(u'[' + contentName + QStringLiteral("-End]")))
        return {};
    QList<Range> ranges;
    for (const QString& style : styles)
        ranges += readWrappedContentAndReturnRanges(text, contentName, style, handler);
    return ranges;
}

bool MetadataBlock::mayHoldBlocks(const QString& text)
{
    return text.contains(QLatin1StringView("-End]"));
}

QList<Range> MetadataBlock::readWrappedContentAndReturnRanges(const QString& text, const QString& contentName,
    const QString& typeName, const std::function<void(const QString& content)>& handler)
{
    const QString opener = startTagForType(typeName);
    const QString closer = endTagForType(typeName);

    // No block can end after the last end tag, so matching stops there: a start tag without an
    // end tag then never makes the engine scan to the end of the text again for every attempt.
    const QString endTag = u'[' + contentName + QStringLiteral("-End]") + closer;
    const qsizetype lastEnd = text.lastIndexOf(endTag);
    if (lastEnd < 0)
        return {};
    const Range region(0, lastEnd + endTag.size());

    // The content is captured up to the end tag and its trailing line feeds are cut off below,
    // rather than letting "\n*" before the end tag do it: that form backtracks over every run of
    // line feeds once per character and turns quadratic on long runs.
    // The name is matched literally: a name holding pattern characters ("[", "$", "{") would
    // otherwise fail to compile or match other text, and its own blocks would never be found.
    const QString name = literalPattern(contentName);
    const QString pattern = stringByEscapingForRegex(opener) + QStringLiteral("\\[") + name
        + QStringLiteral("-Start\\]\\n(.+?)\\[") + name + QStringLiteral("-End\\]")
        + stringByEscapingForRegex(closer);
    const Regex regex = Regex::cached(pattern, Regex::DotMatchesLineSeparators);
    if (!regex.isValid())
        return {};

    QList<Range> ranges;
    regex.enumerateMatches(text, region, [&](const Regex::Match& match, bool&) {
        const Range group = match.range(1);
        int firstUnits = 1;
        CharacterSet::codePointAt(text, group.location, &firstUnits);
        const qsizetype minimumEnd = std::min(group.end(), group.location + firstUnits);
        qsizetype end = group.end();
        while (end > minimumEnd && text.at(end - 1) == u'\n')
            --end;
        ranges.append(match.range(0));
        handler(text.mid(group.location, end - group.location));
    });
    return ranges;
}

QString MetadataBlock::removeRangesFromString(const QString& text, QList<Range> ranges)
{
    const qsizetype length = text.size();
    QList<Range> clamped;
    for (const Range& range : ranges) {
        if (range.isNotFound() || range.location >= length || range.length <= 0)
            continue;
        const qsizetype start = std::max<qsizetype>(0, range.location);
        const qsizetype end = std::min(length, range.end());
        if (end > start)
            clamped.append(Range(start, end - start));
    }
    if (clamped.isEmpty())
        return text;
    std::sort(clamped.begin(), clamped.end(),
        [](const Range& a, const Range& b) { return a.location < b.location; });

    QString result;
    result.reserve(length);
    qsizetype kept = 0;
    for (const Range& range : clamped) {
        if (range.location > kept)
            result.append(QStringView(text).mid(kept, range.location - kept));
        kept = std::max(kept, range.end());
    }
    if (kept < length)
        result.append(QStringView(text).mid(kept));
    return result;
}

QString MetadataBlock::goalContent(int goal, WordCountUnits units)
{
    QString content = QString::number(goal);
    if (units == WordCountUnits::Pages)
        content += QStringLiteral("pages");
    return content;
}

QString MetadataBlock::cursorContent(qsizetype location, double scrollPosition)
{
    return u'{' + QString::number(location) + u',' + formatScrollPosition(scrollPosition) + u'}';
}

QString MetadataBlock::formatScrollPosition(double scrollPosition)
{
    if (!std::isfinite(scrollPosition))
        return QStringLiteral("0.0");
    QString text = QString::number(scrollPosition, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace tw
