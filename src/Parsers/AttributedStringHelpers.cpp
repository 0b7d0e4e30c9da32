#include "Parsers/AttributedStringHelpers.h"

#include "platform/AttributedString.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace tw {

namespace {

bool isDeletedControl(char16_t c)
{
    return c == 0x0000 || c == 0x0008 || c == 0x0003 || c == 0x0010 || c == 0x0018 || c == 0x001B;
}

QString uppercased(const QString& text)
{
    icu::UnicodeString buffer(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    buffer.toUpper(icu::Locale::getRoot());
    return QString(reinterpret_cast<const QChar*>(buffer.getBuffer()), buffer.length());
}

} // namespace

bool AttributedStringHelpers::needsCleaning(QStringView text)
{
    // Every character the cleaning changes is a control character: one comparison for most.
    return std::any_of(text.cbegin(), text.cend(),
        [](QChar c) { return c.unicode() < 0x20 && (c == u'\r' || isDeletedControl(c.unicode())); });
}

void AttributedStringHelpers::cleanNewlines(AttributedString& text)
{
    const QString& string = text.string();
    if (!needsCleaning(string))
        return;

    // One pass gives the same text as the three steps in turn: the CR LF pairs are those of the
    // original text, and the deletions come last, so they never join a CR to a following LF.
    const QList<AttributedString::Run> runs = text.runs();
    AttributedString result;
    QString piece;
    qsizetype pieceRun = 0;
    qsizetype run = 0;
    for (qsizetype i = 0; i < string.size(); ++i) {
        while (runs.at(run).range.end() <= i)
            ++run;
        if (run != pieceRun) {
            result.append(piece, runs.at(pieceRun).attributes);
            piece.clear();
            pieceRun = run;
        }
        const char16_t c = string.at(i).unicode();
        if (c == u'\r') {
            piece.append(QLatin1Char('\n'));
            if (i + 1 < string.size() && string.at(i + 1) == u'\n')
                ++i; // the pair keeps the attributes of its CR
        } else if (!isDeletedControl(c)) {
            piece.append(QChar(c));
        }
    }
    result.append(piece, runs.at(pieceRun).attributes);
    text = result;
}

ParagraphStyle AttributedStringHelpers::currentParagraphStyle(const AttributedString& text)
{
    if (text.isEmpty())
        return ParagraphStyle();
    return text.attributesAt(0).paragraphStyle().value_or(ParagraphStyle());
}

void AttributedStringHelpers::adjustIndent(AttributedString& text, qreal head, qreal firstLine, qreal tail)
{
    const qsizetype length = text.length();
    ParagraphStyle style = currentParagraphStyle(text);
    style.setHeadIndent(style.headIndent() + head);
    style.setFirstLineHeadIndent(style.firstLineHeadIndent() + firstLine);
    style.setTailIndent(style.tailIndent() + tail);
    text.addAttribute(
        AttributedString::Attributes::ParagraphStyleKey, QVariant::fromValue(style), Range(0, length));
}

void AttributedStringHelpers::uppercaseCharactersInRange(AttributedString& text, Range range)
{
    // Runs are visited from the last, so a replacement that changes the length never moves the
    // runs still to come.
    text.enumerateAttributes(
        range,
        [&text](const AttributedString::Attributes&, Range run, bool&) {
            const QString original = text.string().mid(run.location, run.length);
            const QString upper = uppercased(original);
            if (upper != original)
                text.replaceCharacters(run, upper);
        },
        AttributedString::Direction::Reverse);
}

} // namespace tw
