/*
 * Turns a script's text into the flat list of outline items. Setting the text starts the work: the
 * text is cut at its comments, each stretch is searched with one combined pattern built from the
 * show flags, and every match is classified again from its trimmed text. Matches are handed on in
 * text order, which lets the selected index be tracked on the way. Nesting levels and the active
 * mark are added once the list is complete, and the list is then published under the state lock.
 */
#include "Parsers/TWDScriptOutliner.h"

#include "Parsers/ParsersLog.h"
#include "platform/CharacterSet.h"
#include "platform/Regex.h"

#include <QMutexLocker>
#include <algorithm>
#include <array>

namespace tw {

namespace {

// Tried at each position in this order; the first that matches wins and matches never
// overlap, so a whole-line match swallows the notes, links and images inside its line.
const QString sectionHeaderPattern = QStringLiteral(R"(^#.*$)");
// The lookahead keeps out lines that begin with "==", such as the page break "===".
const QString synopsisPattern = QStringLiteral(R"(^=(?!=).*$)");
// The lazy middle ends at the first closing pair, so "[[a]] [[b]]" gives two notes instead of one.
const QString notePattern = QStringLiteral(R"(\[{2}.*?\]{2})");
// The prefix needs a blank, full stop, slash or hyphen after it: "INT. ROOM" matches and
// "Interior" does not. A leading full stop forces a heading unless a second one follows.
const QString sceneHeaderPattern = QStringLiteral(R"(^(int|ext|i\.??\/e|e\.??\/i)[ \.\/-].*$|^\.(?!\.).*$)");
const QString includedFilePattern = QStringLiteral(R"(\{\{INCLUDE:.*?\}\})");
const QString referenceLinkPattern = QStringLiteral(R"(\[.*?\]\[.*?\])");
const QString imagePattern = QStringLiteral(R"(\!\[.*?\]\(.*?\))");
// The lookbehind stops the "[a](b)" inside "![a](b)" from being listed as a link when images are
// not shown.
const QString linkPattern = QStringLiteral(R"((?<![!])\[.*?\]\(.*?\))");

// Stricter than the scan: a full stop followed by a blank or another full stop is no heading.
const Regex& sceneHeaderTest()
{
    // Without AnchorsMatchLines "^" matches only at the start of the text, which is enough for a
    // single trimmed match.
    static const Regex regex(
        QStringLiteral(R"(^(int|ext|i\.??\/e|e\.??\/i)[ \.\/-]|^\.(?![\. ]))"), Regex::CaseInsensitive);
    return regex;
}

const Regex& linkTest()
{
    static const Regex regex(QStringLiteral(R"(\[.*?\]\(.*?\))"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& referenceLinkTest()
{
    static const Regex regex(QStringLiteral(R"(\[.*?\]\[.*?\])"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& sectionMarks()
{
    static const Regex regex(QStringLiteral(R"(^(#+))"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& synopsisMark()
{
    static const Regex regex(QStringLiteral(R"(^=[ ]*)"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& noteBrackets()
{
    static const Regex regex(QStringLiteral(R"(\[{2}|\]{2})"), Regex::AnchorsMatchLines);
    return regex;
}

// Case-sensitive, unlike the scan: a directive written in lower case keeps its opening part.
const Regex& includeOpening()
{
    static const Regex regex(QStringLiteral(R"(^\{{2}[ ]*INCLUDE:[ ]*)"), Regex::AnchorsMatchLines);
    return regex;
}

const Regex& includeClosing()
{
    static const Regex regex(QStringLiteral(R"([ ]*\}{2}$)"), Regex::AnchorsMatchLines);
    return regex;
}

// The part after the last "/", ignoring trailing ones; "/" stays "/".
QString lastPathComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    const QString stripped = path.left(end);
    if (stripped == u"/")
        return stripped;
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole name. "a/b//" is first cut
    // to "a/b" and then gives "b".
    return stripped.mid(stripped.lastIndexOf(u'/') + 1);
}

// Which closing pairs a line holds, as a mask of the closer values.
int closersIn(QStringView line)
{
    int closers = 0;
    // The step is one character, so overlapping pairs all count: "]](" sets both the note and the
    // link closer. A closer without an opening bracket is harmless, as it only lets in an
    // alternative that then fails to match.
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QChar c = line.at(i);
        const QChar next = line.at(i + 1);
        if (c == u']') {
            if (next == u']')
                closers |= TWDScriptOutliner::noteCloser;
            else if (next == u'[')
                closers |= TWDScriptOutliner::referenceCloser;
            else if (next == u'(')
                closers |= TWDScriptOutliner::linkCloser;
        } else if (c == u'}' && next == u'}') {
            closers |= TWDScriptOutliner::includeCloser;
        }
    }
    return closers;
}

bool startsAndEndsWith(const QString& text, QStringView start, QStringView end)
{
    return text.startsWith(start) && text.endsWith(end);
}

} // namespace

TWDScriptOutliner::TWDScriptOutliner() = default;

void TWDScriptOutliner::setAttributedString(const AttributedString& string)
{
    // The lock stays held while the outline is rebuilt, and attributedString() takes it again on
    // the same thread, so this works only with a recursive mutex.
    QMutexLocker locker(&m_textLock);
    m_attributedString = string;
    outlineScript();
}

std::optional<AttributedString> TWDScriptOutliner::attributedString() const
{
    QMutexLocker locker(&m_textLock);
    return m_attributedString;
}

QList<TWDOutlineObject> TWDScriptOutliner::items() const
{
    QMutexLocker locker(&m_stateLock);
    return m_items;
}

void TWDScriptOutliner::setItems(const QList<TWDOutlineObject>& items)
{
    QMutexLocker locker(&m_stateLock);
    m_items = items;
}

quint64 TWDScriptOutliner::selectedItemIndex() const
{
    QMutexLocker locker(&m_stateLock);
    return m_selectedItemIndex;
}

void TWDScriptOutliner::setSelectedItemIndex(quint64 index)
{
    QMutexLocker locker(&m_stateLock);
    m_selectedItemIndex = index;
}

Range TWDScriptOutliner::selectedRange() const
{
    QMutexLocker locker(&m_stateLock);
    return m_selectedRange;
}

void TWDScriptOutliner::setSelectedRange(Range range)
{
    QMutexLocker locker(&m_stateLock);
    m_selectedRange = range;
}

void TWDScriptOutliner::outlineScript()
{
    processStringToItems();
}

QString TWDScriptOutliner::patternsToMatch() const
{
    return patternsToMatch(allClosers);
}

// Joins the alternatives that are switched on and whose closing pair is in the mask. Headings and
// synopses need no closer, so the mask never drops them. With only notes and links shown and a
// mask of linkCloser, the result is the link pattern alone. Keep the order of the calls, because
// the regex prefers the earlier alternative at the same position.
QString TWDScriptOutliner::patternsToMatch(int closers) const
{
    QString pattern;
    auto add = [&pattern](bool on, const QString& alternative) {
        if (!on)
            return;
        if (!pattern.isEmpty())
            pattern += u'|';
        pattern += alternative;
    };
    add(showSectionHeaders, sectionHeaderPattern);
    add(showSynopses, synopsisPattern);
    add(showNotes && (closers & noteCloser), notePattern);
    add(showSceneHeaders, sceneHeaderPattern);
    add(showIncludedFiles && (closers & includeCloser), includedFilePattern);
    add(showReferenceLinks && (closers & referenceCloser), referenceLinkPattern);
    // Images and links share the closing pair "](" and so the same mask bit.
    add(showImages && (closers & linkCloser), imagePattern);
    add(showLinks && (closers & linkCloser), linkPattern);
    return pattern;
}

void TWDScriptOutliner::processStringToItems()
{
    const std::optional<AttributedString> text = attributedString();
    if (!text || text->isEmpty())
        return;
    const QString string = text->string();

    QList<TWDOutlineObject> items;
    // Outline the stretches between comments. Once a "/*" has no closing "*/", the rest of
    // the text, that "/*" included, is outlined as it stands.
    qsizetype offset = 0;
    while (offset < string.size()) {
        const qsizetype open = string.indexOf(u"/*", offset);
        if (open < 0)
            break;
        const qsizetype close = string.indexOf(u"*/", open + 2);
        if (close < 0)
            break;
        extractItemsFromString(string.mid(offset, open - offset), offset, items);
        offset = close + 2;
    }
    extractItemsFromString(string.mid(offset), offset, items);

    // Levels are worked out over the whole list, so a section before a comment still governs the
    // items after it.
    assignLevels(items);
    QMutexLocker locker(&m_stateLock);
    // The index can equal the list's size when the last match before the selection gave no item,
    // hence the bounds check. The members are used directly because this function already holds
    // the state lock.
    if (!m_selectedRange.isNotFound() && m_selectedItemIndex < quint64(items.size()))
        items[qsizetype(m_selectedItemIndex)].active = true;
    m_items = items;
}

void TWDScriptOutliner::extractItemsFromString(
    const QString& string, qsizetype offset, QList<TWDOutlineObject>& items)
{
    if (string.isEmpty())
        return;
    const Range selection = selectedRange();
    if (patternsToMatch().isEmpty()) {
        // Nothing to look for. An empty pattern would match the empty string everywhere, and
        // that only moves the selected index to the end of the (unchanged) list.
        if (!selection.isNotFound() && selection.end() >= offset)
            setSelectedItemIndex(quint64(items.size()));
        return;
    }
    const bool valid
        = enumerateMatches(string, offset, [&](Range range, std::optional<TWDOutlineObject> item) {
              // The size before the append is the index this match's item will get. Matches arrive
              // in text order, so the last one starting at or before the end of the selection
              // wins: with matches at 0, 10 and 30 and a selection ending at 12, the index ends as
              // 1.
              if (!selection.isNotFound() && selection.end() >= range.location)
                  setSelectedItemIndex(quint64(items.size()));
              if (item)
                  items.append(std::move(*item));
          });
    if (!valid) {
        // enumerateMatches reports only that the pattern is bad, so the same pattern and options
        // are looked up again for the error text.
        const Regex full
            = Regex::cached(patternsToMatch(), Regex::CaseInsensitive | Regex::AnchorsMatchLines);
        qCWarning(parsersLog).noquote() << full.error().localizedDescription;
    }
}

// Calls the handler for every match, with an empty item where the text fits no kind. Ranges are
// moved by `offset` into the whole text. False means that the combined pattern does not compile.
bool TWDScriptOutliner::enumerateMatches(
    const QString& string, qsizetype offset, const MatchHandler& handler) const
{
    if (string.isEmpty())
        return true;
    const QString pattern = patternsToMatch();
    if (pattern.isEmpty())
        return true;
    const Regex::Options options = Regex::CaseInsensitive | Regex::AnchorsMatchLines;
    const Regex full = Regex::cached(pattern, options);
    if (!full.isValid())
        return false;

    // Every alternative matches within one line, and those that start with a bracket or a
    // brace need their closing pair ("]]", "}}", "][", "](") later in that line. Their lazy
    // "any characters" part runs to the end of the line from every opening bracket, which is
    // quadratic on a long line without the closing pair, so runs of lines are scanned with
    // only the alternatives their closing pairs allow. Leaving out an alternative that cannot
    // match anywhere in the run changes no match.
    std::array<std::optional<Regex>, allClosers + 1> variants;
    static const CharacterSet matchBlanks = CharacterSet::whitespacesAndNewlines();
    auto scanRun = [&](qsizetype start, qsizetype end, int closers) {
        if (end <= start)
            return;
        std::optional<Regex>& regex = variants[std::size_t(closers)];
        if (!regex) {
            const QString variant = patternsToMatch(closers);
            // Every alternative left out gives an invalid (empty) Regex: nothing can match.
            regex = closers == allClosers ? full
                : variant.isEmpty()       ? Regex()
                                          : Regex::cached(variant, options);
        }
        if (!regex->isValid())
            return;
        // A run starts at a line start, so "^" and the link pattern's lookbehind give the same
        // answer as in the full string. The string itself is used when one run covers it all,
        // which saves a copy.
        const QString run = start == 0 && end == string.size() ? string : string.mid(start, end - start);
        regex->enumerateMatches(run, Range(0, run.size()), [&](const Regex::Match& match, bool&) {
            const Range matched = match.range();
            // A match at 4 in a run starting at 20 of a stretch at offset 100 lies at 124. The
            // range covers the untrimmed match, so it can be longer than the item's text.
            const Range range(matched.location + start + offset, matched.length);
            const QString text = matchBlanks.trimmed(run.mid(matched.location, matched.length));
            handler(range, itemForText(text, range));
        });
    };

    qsizetype runStart = 0;
    int runClosers = 0;
    qsizetype lineStart = 0;
    while (lineStart < string.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < string.size() && string.at(lineEnd) != u'\n' && string.at(lineEnd) != u'\r')
            ++lineEnd;
        const int closers = closersIn(QStringView(string).mid(lineStart, lineEnd - lineStart));
        // An empty line matches nothing, so it joins whatever run it is in.
        if (closers != runClosers && lineEnd > lineStart) {
            scanRun(runStart, lineStart, runClosers);
            runStart = lineStart;
            runClosers = closers;
        }
        // CR LF is one line end, so a run never starts between its two characters.
        if (lineEnd < string.size() && string.at(lineEnd) == u'\r' && lineEnd + 1 < string.size()
            && string.at(lineEnd + 1) == u'\n')
            ++lineEnd;
        lineStart = lineEnd + 1;
    }
    // The loop closes a run only when the mask changes, so the last one is still open here.
    scanRun(runStart, string.size(), runClosers);
    return true;
}

// The combined pattern does not tell which alternative matched, so the kind is read off the text.
// Whole-line kinds come first because their line may contain links or notes. Images must precede
// links, since linkTest also finds the "[a](b)" within "![a](b)". A line such as ". text" passes
// the scan but no test here, and gives no item.
std::optional<TWDOutlineObject> TWDScriptOutliner::itemForText(const QString& text, Range range) const
{
    if (text.startsWith(u'#'))
        return sectionHeaderItem(text, range);
    if (text.startsWith(u'='))
        return synopsisItem(text, range);
    if (sceneHeaderTest().isMatched(text))
        return sceneHeaderItem(text, range);
    if (startsAndEndsWith(text, u"[[", u"]]"))
        return noteItem(text, range);
    if (startsAndEndsWith(text, u"{{", u"}}"))
        return includedFileItem(text, range);
    if (text.startsWith(u"!["))
        return imageItem(text, range);
    if (linkTest().isMatched(text))
        return linkItem(text, range);
    if (referenceLinkTest().isMatched(text))
        return referenceLinkItem(text, range);
    return std::nullopt;
}

TWDOutlineObject TWDScriptOutliner::sectionHeaderItem(const QString& text, Range range) const
{
    // "## Act" has two marks, so it gets level 1 and, with markup stripped, the text "Act". The
    // level comes from the marks even when they stay in the text.
    const std::optional<Regex::Match> marks = sectionMarks().firstMatch(text);
    const qsizetype count = marks ? marks->range(1).length : 0;
    QString display = text;
    if (stripMarkup) {
        qsizetype at = count;
        while (at < text.size() && (text.at(at) == u' ' || text.at(at) == u'\t'))
            ++at;
        display = text.mid(at);
    }
    return TWDOutlineObject(display, text, TWDOutlineObjectType::sectionHeader, range,
        quint64(std::max<qsizetype>(count - 1, 0)));
}

TWDOutlineObject TWDScriptOutliner::synopsisItem(const QString& text, Range range) const
{
    const QString display = stripMarkup ? synopsisMark().replacingMatches(text, QString()) : text;
    return TWDOutlineObject(display, text, TWDOutlineObjectType::synopsis, range);
}

TWDOutlineObject TWDScriptOutliner::sceneHeaderItem(const QString& text, Range range) const
{
    // The raw text is upper-cased as well, so it may differ from the script at `range`. ".kitchen"
    // gives the raw text ".KITCHEN" and, stripped, the text "KITCHEN".
    const QString raw = text.toUpper();
    QString display = raw;
    if (stripMarkup && display.startsWith(u'.'))
        display.remove(0, 1);
    return TWDOutlineObject(display, raw, TWDOutlineObjectType::sceneHeader, range, 0);
}

TWDOutlineObject TWDScriptOutliner::noteItem(const QString& text, Range range) const
{
    // The outline object's constructor removes double brackets from a note's text in any case, so
    // without stripMarkup they survive only in the raw text.
    const QString display = stripMarkup ? noteBrackets().replacingMatches(text, QString()) : text;
    return TWDOutlineObject(display, text, TWDOutlineObjectType::note, range, 0);
}

TWDOutlineObject TWDScriptOutliner::includedFileItem(const QString& text, Range range) const
{
    // "{{INCLUDE: acts/one.fountain }}" loses its opening, then its closing with the blank before
    // it, and ends as "one.fountain". The raw text holds that name too, so only the range leads
    // back to the full directive.
    const QString path
        = includeClosing().replacingMatches(includeOpening().replacingMatches(text, QString()), QString());
    const QString name = lastPathComponent(path);
    return TWDOutlineObject(name, name, TWDOutlineObjectType::includedFile, range, 0);
}

TWDOutlineObject TWDScriptOutliner::linkItem(const QString& text, Range range) const
{
    // Links, reference links and images keep their full markup whatever stripMarkup says.
    return TWDOutlineObject(text, text, TWDOutlineObjectType::link, range, 0);
}

TWDOutlineObject TWDScriptOutliner::referenceLinkItem(const QString& text, Range range) const
{
    return TWDOutlineObject(text, text, TWDOutlineObjectType::referenceLink, range, 0);
}

TWDOutlineObject TWDScriptOutliner::imageItem(const QString& text, Range range) const
{
    return TWDOutlineObject(text, text, TWDOutlineObjectType::image, range, 0);
}

// Walks the list in text order, since each level depends on the items before it. Sections bring
// their own level, scenes go one below the last section, and other kinds go one below the latest
// section or scene. A section at level 0, a synopsis, a scene and a note get 0, 1, 1 and 2.
void TWDScriptOutliner::assignLevels(QList<TWDOutlineObject>& items)
{
    // Starting at -1 puts scenes before the first section at level 0, which is why the arithmetic
    // is signed.
    qint64 lastSectionLevel = -1;
    qint64 nextLevel = 0;
    for (TWDOutlineObject& item : items) {
        switch (item.type) {
        case TWDOutlineObjectType::sectionHeader:
            lastSectionLevel = qint64(item.level);
            nextLevel = lastSectionLevel + 1;
            break;
        case TWDOutlineObjectType::sceneHeader:
            item.level = quint64(lastSectionLevel + 1);
            nextLevel = lastSectionLevel + 2;
            break;
        default:
            item.level = quint64(nextLevel);
            break;
        }
    }
}

} // namespace tw
