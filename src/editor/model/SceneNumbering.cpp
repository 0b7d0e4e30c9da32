#include "editor/model/SceneNumbering.h"

#include "Parsers/ParsedDocument.h"
#include "documents/Document.h"
#include "platform/Regex.h"

#include <QSet>

namespace tw {

namespace {

bool isCancelled(const SceneNumbering::CancelTest& cancelled)
{
    return cancelled && cancelled();
}

void report(const SceneNumbering::ProgressHandler& progress, double fraction)
{
    if (progress)
        progress(fraction);
}

bool liesInside(Range range, const QString& text)
{
    return range.location >= 0 && range.length >= 0 && range.end() <= text.size();
}

// The ranges of the include directives: the elements of an included document carry their
// directive's range, so a heading with one of these ranges is not in this text.
QSet<QPair<qsizetype, qsizetype>> includeDirectiveRanges(const ElementList& elements)
{
    QSet<QPair<qsizetype, qsizetype>> ranges;
    for (const ElementPtr& element : elements) {
        if (element->type == ElementType::directive && element->keyword == u"include")
            ranges.insert({ element->range.location, element->range.length });
    }
    return ranges;
}

} // namespace

SceneNumbering::Snapshot SceneNumbering::snapshot(const Document& document, const QString& text)
{
    Snapshot snapshot;
    snapshot.text = text;
    switch (document.mode()) {
    case DocumentMode::fountain:
        snapshot.type = ParsedDocumentType::fountain;
        break;
    case DocumentMode::markdown:
        snapshot.type = ParsedDocumentType::markdown;
        break;
    case DocumentMode::plainText:
        snapshot.type = ParsedDocumentType::raw;
        break;
    }
    snapshot.parentFileURL = document.fileURL();
    snapshot.includes = document.includes();
    return snapshot;
}

std::optional<QString> SceneNumbering::run(
    Kind kind, const Snapshot& snapshot, const ProgressHandler& progress, const CancelTest& cancelled)
{
    if (isCancelled(cancelled))
        return std::nullopt;
    report(progress, 0.1);
    ParsedDocument parse;
    parse.type = snapshot.type;
    parse.parentFileURL = snapshot.parentFileURL;
    parse.includes = snapshot.includes;
    parse.parse(AttributedString(snapshot.text));
    report(progress, 0.3);
    // Element ranges point into the parser's copy; a parse that cleaned the text (a Markdown
    // one) has ranges that do not fit this text, and its headings are left alone.
    if (parse.attributedString.string() != snapshot.text)
        return isCancelled(cancelled) ? std::nullopt : std::optional<QString>(snapshot.text);
    return kind == Kind::add ? numbered(snapshot.text, parse.elements, progress, cancelled)
                             : withoutNumbers(snapshot.text, parse.elements, progress, cancelled);
}

std::optional<Range> SceneNumbering::numberRange(const QString& text, Range heading)
{
    if (!liesInside(heading, text))
        return std::nullopt;
    // The parser's reading: a run without number signs or white space between two signs, then
    // only spaces up to the end of the heading's line.
    static const Regex number(QStringLiteral(R"([ ]*#[^#\s]+#[ ]*$)"), Regex::AnchorsMatchLines);
    const QList<Regex::Match> matches = number.matches(text, heading);
    if (matches.isEmpty())
        return std::nullopt;
    return matches.constLast().range();
}

std::optional<QString> SceneNumbering::numbered(const QString& text, const ElementList& elements,
    const ProgressHandler& progress, const CancelTest& cancelled)
{
    const auto included = includeDirectiveRanges(elements);
    // One entry per heading in order; an included heading takes its number but has no range.
    QList<std::optional<Range>> targets;
    const qsizetype count = elements.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (isCancelled(cancelled))
            return std::nullopt;
        const Element& element = *elements.at(i);
        if (element.type == ElementType::sceneHeader) {
            const Range range = element.range;
            if (included.contains({ range.location, range.length }) || !liesInside(range, text)) {
                targets.append(std::nullopt);
            } else {
                std::optional<Range> old = element.sceneNumber ? numberRange(text, range) : std::nullopt;
                targets.append(old ? *old : Range(range.end(), 0));
            }
        }
        if (i % 100 == 0)
            report(progress, 0.3 + 0.3 * double(i) / double(count));
    }
    if (isCancelled(cancelled))
        return std::nullopt;

    QString result = text;
    const qsizetype headings = targets.size();
    qsizetype done = 0;
    for (qsizetype n = headings; n >= 1; --n) {
        if (isCancelled(cancelled))
            return std::nullopt;
        const std::optional<Range>& target = targets.at(n - 1);
        if (!target)
            continue;
        result.replace(target->location, target->length, QStringLiteral(" #%1#").arg(n));
        if (done % 10 == 0)
            report(progress, 0.6 + 0.4 * double(done) / double(headings));
        ++done;
    }
    if (isCancelled(cancelled))
        return std::nullopt;
    return result;
}

std::optional<QString> SceneNumbering::withoutNumbers(const QString& text, const ElementList& elements,
    const ProgressHandler& progress, const CancelTest& cancelled)
{
    const auto included = includeDirectiveRanges(elements);
    QString result = text;
    const qsizetype count = elements.size();
    // From the last element backwards, so a removal never moves a heading still to come.
    for (qsizetype i = 0; i < count; ++i) {
        if (isCancelled(cancelled))
            return std::nullopt;
        const Element& element = *elements.at(count - 1 - i);
        if (element.type == ElementType::sceneHeader && element.sceneNumber
            && !included.contains({ element.range.location, element.range.length })) {
            if (const std::optional<Range> number = numberRange(result, element.range))
                result.remove(number->location, number->length);
        }
        if (i % 100 == 0)
            report(progress, 0.3 + 0.7 * double(i) / double(count));
    }
    if (isCancelled(cancelled))
        return std::nullopt;
    return result;
}

} // namespace tw
