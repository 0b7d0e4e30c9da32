/*
 * Moves title page entries between Fountain text and a fixed set of fields. Loading parses the
 * text, takes the entries it recognises out of m_titlePage into m_values and notes in m_keyNames
 * the key each came from. Composing writes the fields first and the rest of the map after them,
 * and inserting puts the result over m_titlePageRange. That range comes from the last load, so the
 * engine must still hold the text that was loaded.
 */
#include "editor/model/TitlePageEditorModel.h"

#include "Parsers/FountainParser.h"
#include "platform/AttributedString.h"
#include "platform/CharacterSet.h"
#include "text/model/EditStep.h"
#include "text/model/TextEngine.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>

#include <memory>

namespace tw {

namespace {

QString longDate(const QDate& date)
{
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateInstance(icu::DateFormat::kLong, icu::Locale::getDefault()));
    if (!formatter || !date.isValid())
        return QString();
    icu::UnicodeString result;
    // Both libraries count milliseconds from the same epoch. The instant is local midnight, so the
    // day printed is the given one as long as ICU's default time zone agrees with Qt's.
    formatter->format(static_cast<UDate>(date.startOfDay().toMSecsSinceEpoch()), result);
    // ICU strings are UTF-16 like QString, so the units are copied unconverted; the length is
    // passed because the buffer need not end in a null.
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

QStringList splitLines(const QString& text)
{
    const CharacterSet newlines = CharacterSet::newlines();
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!newlines.contains(text.at(i)))
            continue;
        lines.append(text.mid(start, i - start));
        // A CR LF pair is one line break.
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Added even when empty, so the result has at least one line: "a\r\nb\n" gives "a", "b" and
    // "".
    lines.append(text.mid(start));
    return lines;
}

QString formattedLines(const QString& key, const QStringList& lines)
{
    if (lines.size() == 1)
        return TitlePageEditorModel::capitalizedKey(key) + QStringLiteral(": ") + lines.constFirst() + u'\n';
    // An empty line inside a value becomes a line holding just a tab, since a truly empty line
    // ends a Fountain title page.
    QString text = TitlePageEditorModel::capitalizedKey(key) + u':';
    for (const QString& line : lines)
        text += QStringLiteral("\n\t") + line;
    return text + u'\n';
}

} // namespace

const TitlePageEditorModel::FieldInfo& TitlePageEditorModel::info(Field field)
{
    // Indexed by the Field value, so the rows must keep the enum's order.
    static const std::array<FieldInfo, fieldCount> fields = { {
        { QStringLiteral("title"), { QStringLiteral("title") } },
        { QStringLiteral("credit"), { QStringLiteral("credit"), QStringLiteral("credits") } },
        { QStringLiteral("author"), { QStringLiteral("author"), QStringLiteral("authors") } },
        { QStringLiteral("source"), { QStringLiteral("source"), QStringLiteral("sources") } },
        { QStringLiteral("contact"), { QStringLiteral("contact info"), QStringLiteral("contact") } },
        { QStringLiteral("draft date"), { QStringLiteral("draft date"), QStringLiteral("date") } },
        { QStringLiteral("revision"), { QStringLiteral("revision"), QStringLiteral("revisions") } },
    } };
    return fields.at(field);
}

std::array<QString, TitlePageEditorModel::fieldCount> TitlePageEditorModel::defaultKeyNames()
{
    std::array<QString, fieldCount> names;
    for (int field = 0; field < fieldCount; ++field)
        names[field] = info(Field(field)).defaultKey;
    return names;
}

void TitlePageEditorModel::addDefaultValues(const QDate& today)
{
    m_values[Title] = QStringLiteral("This Particular Screenplay");
    m_values[Credit] = QStringLiteral("written by");
    m_values[Authors] = QStringLiteral("Ada Marlowe & Tom Brandt\n\ncurrent revisions by\nJune Okafor");
    m_values[Source] = QStringLiteral("based on the novel by Elena Vasquez");
    m_values[Contact] = QString();
    m_values[Date] = longDate(today);
    m_values[Revision] = QStringLiteral("Second Draft");
}

bool TitlePageEditorModel::loadExistingTitlePage(const QString& text)
{
    FountainParser parser;
    parser.continuePastTitlePage = false;
    parser.parse(AttributedString(text));
    m_titlePage = parser.titlePage;
    m_titlePageRange = parser.titlePageRange;
    if (m_titlePage.isEmpty())
        return false;
    clearAll();
    for (int field = 0; field < fieldCount; ++field) {
        for (const QString& key : info(Field(field)).keys) {
            const auto entry = m_titlePage.constFind(key);
            if (entry == m_titlePage.cend())
                continue;
            m_values[field] = entry->join(u'\n');
            m_keyNames[field] = key;
            // Erasing keeps titlePageText() from writing the entry a second time. It comes after
            // the join, which still reads through the iterator, and the loop must stop here
            // because the iterator is then invalid.
            m_titlePage.erase(entry);
            break;
        }
    }
    return true;
}

void TitlePageEditorModel::clearAll()
{
    for (QString& value : m_values)
        value.clear();
}

QString TitlePageEditorModel::titlePageText() const
{
    QString text;
    for (int field = 0; field < fieldCount; ++field)
        text += formattedValue(m_keyNames.at(field), m_values.at(field));
    // QMap iterates in key order, so kept entries come out sorted by key, not in the order they
    // had in the text.
    for (auto entry = m_titlePage.cbegin(); entry != m_titlePage.cend(); ++entry) {
        if (!entry->isEmpty())
            text += formattedLines(entry.key(), *entry);
    }
    // Drops the last entry's line feed: a lone title "X" goes from "Title: X\n" to "Title: X", and
    // to "Title: X\n\n" when there was no old page.
    text = CharacterSet::whitespacesAndNewlines().trimmed(text);
    if (m_titlePageRange.length == 0)
        text += QStringLiteral("\n\n");
    return text;
}

void TitlePageEditorModel::insertTitlePage(TextEngine& engine) const
{
    const QString text = titlePageText();
    EditStep step(engine, QStringLiteral("Title Page"));
    engine.setSelectedRange(m_titlePageRange);
    // The caret moves only if the engine accepts the replacement. The stored range is not updated
    // here, so load the new text before inserting again.
    if (engine.replaceCharacters(m_titlePageRange, text))
        engine.setSelectedRange(Range(m_titlePageRange.location + text.size(), 0));
}

QString TitlePageEditorModel::formattedValue(const QString& key, const QString& value)
{
    // Blankness is judged with spaces included, but only line breaks are trimmed from what is
    // written: "\n  Ada\n" keeps its two leading spaces.
    if (CharacterSet::whitespacesAndNewlines().trimmed(value).isEmpty())
        return QString();
    return formattedLines(key, splitLines(CharacterSet::newlines().trimmed(value)));
}

QString TitlePageEditorModel::capitalizedKey(const QString& key)
{
    QString result = key;
    bool wordStart = true;
    for (QChar& c : result) {
        c = wordStart ? c.toUpper() : c.toLower();
        wordStart = c.isSpace();
    }
    return result;
}

} // namespace tw
