/*
 * Collects footnote tags with one regular expression, so "a[^1] b[^x]" gives "1", then "x". A
 * plain search first spares text without "[^" the matching.
 */
#include "interchange/FootnoteReferences.h"

#include "platform/Regex.h"

namespace tw {

QStringList FootnoteReferences::tags(const QString& text)
{
    static const Regex reference(QStringLiteral("\\[\\^([^\\]\\n]+)\\]"));
    QStringList result;
    if (!text.contains(u"[^"))
        return result;
    const QList<Regex::Match> matches = reference.matches(text);
    result.reserve(matches.size());
    for (const Regex::Match& match : matches)
        result.append(match.captured(text, 1));
    return result;
}

} // namespace tw
