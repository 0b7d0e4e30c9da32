/*
 * Styles a text with a real formatter on an in-memory host and prints the outcome as text that can
 * be compared with an expected dump. readCase() splits a case into header, options, text and
 * expectation; styleAndDump() builds the formatter from the options and calls dump(); writeCase()
 * puts a case together again with a new expectation. Colours are printed by name, which works
 * because styling and printing share palette() and characterColor(), so those two must stay in
 * step with colorName().
 */
#include "editor/model/StylingDump.h"

#include "Parsers/ElementDump.h"
#include "common/Global.h"
#include "editor/model/FormatterThemeColors.h"
#include "platform/AttributedString.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"
#include "platform/UserDefaults.h"
#include "text/model/AttributedFormatterHost.h"
#include "text/model/FountainTextFormatter.h"
#include "text/model/MarkdownTextFormatter.h"
#include "ui/model/Theme.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <cmath>
#include <memory>

namespace tw {

namespace {

constexpr qreal ColumnWidth = 500;

// The fourth percent sign keeps this line from matching the "%% " and "%%% " prefixes, so the
// header loop in readCase() stops at it.
const QString separator = QStringLiteral("%%%% expected\n");

FontSpec dumpFont()
{
    return FontSpec(QStringLiteral("Ledgerline Mono"), 12);
}

// The palette: a theme whose colours all differ (hues 12° apart), so that a colour taken from
// the wrong field, or from no theme at all, shows.
const Theme& palette()
{
    // Built once, on first use; later calls return the same theme.
    static const Theme theme = [] {
        Theme distinct;
        for (int field = 0; field < Theme::colorCount; ++field)
            distinct.setColor(
                Theme::Color(field), QColor::fromHsv(field * 359 / Theme::colorCount, 180, 200));
        return distinct;
    }();
    return theme;
}

// The colour of the n-th highlighted character: paler than any colour of the palette.
QColor characterColor(qsizetype index)
{
    // The hue wraps at 360: index 0 gives 40, index 1 gives 110, and index 5 gives 390, which
    // becomes 30.
    return QColor::fromHsv(int(40 + 70 * index) % 360, 90, 250);
}

QString number(qreal value)
{
    QString text = QString::number(std::round(value * 100) / 100, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

QString colorName(const QColor& color, const QStringList& highlighted)
{
    if (!color.isValid())
        return QStringLiteral("none");
    const QString alpha = color.alphaF() < 1 ? u"@"_qs + number(color.alphaF()) : QString();
    const QRgb rgb = color.rgb();
    for (const Theme::ColorField& field : Theme::colorFields()) {
        if (palette().color(field.color).rgb() == rgb)
            return field.propertyName.chopped(field.propertyName.endsWith(u"Color") ? 5 : 0) + alpha;
    }
    for (qsizetype index = 0; index < highlighted.size(); ++index) {
        if (characterColor(index).rgb() == rgb)
            return highlighted.at(index) + alpha;
    }
    return color.name(QColor::HexRgb) + alpha;
}

QString valueText(const QVariant& value, const QStringList& highlighted)
{
    // Tested before the string conversion, because a QColor variant also converts to a string and
    // would lose its palette name.
    if (value.typeId() == QMetaType::QColor)
        return colorName(value.value<QColor>(), highlighted);
    if (value.canConvert<QString>())
        return value.toString();
    return QString::fromUtf8(value.typeName());
}

QString alignmentName(ParagraphStyle::Alignment alignment)
{
    switch (alignment) {
    case ParagraphStyle::Alignment::Left:
        return QStringLiteral("left");
    case ParagraphStyle::Alignment::Right:
        return QStringLiteral("right");
    case ParagraphStyle::Alignment::Center:
        return QStringLiteral("center");
    case ParagraphStyle::Alignment::Justified:
        return QStringLiteral("justified");
    case ParagraphStyle::Alignment::Natural:
        // Natural gives an empty name, and paragraphLine() then leaves the alignment out.
        break;
    }
    return QString();
}

QString paragraphLine(Range range, const ParagraphStyle& style)
{
    QString line = QStringLiteral("¶ {%1,%2} first=%3 head=%4 tail=%5")
                       .arg(range.location)
                       .arg(range.length)
                       .arg(number(style.firstLineHeadIndent()), number(style.headIndent()),
                           number(style.tailIndent()));
    const QString alignment = alignmentName(style.alignment());
    if (!alignment.isEmpty())
        line += u" align="_qs + alignment;
    // Both 0 and 1 are left out of the line, so only a multiple that differs from them shows.
    if (style.lineHeightMultiple() != 0 && style.lineHeightMultiple() != 1)
        line += u" lineHeight="_qs + number(style.lineHeightMultiple());
    return line + u'\n';
}

// How the character at `index` prints, everything but its text.
QString describe(const AttributedFormatterHost* drawn, const FormatterHost& host, qsizetype index,
    const QStringList& highlighted)
{
    const AttributedString::Attributes attributes = host.attributesAt(index);
    QStringList parts;
    // The font that goes without saying: family and size are printed only where they differ from
    // it.
    const FontSpec plain = host.font().value_or(dumpFont());
    if (const std::optional<FontSpec> font = attributes.font()) {
        if (font->isBold())
            parts.append(QStringLiteral("bold"));
        if (font->isItalic())
            parts.append(QStringLiteral("italic"));
        if (font->family() != plain.family() || font->pointSize() != plain.pointSize())
            parts.append(QStringLiteral("font=%1/%2")
                             .arg(ElementDump::quoted(font->family()), number(font->pointSize())));
    }
    const std::optional<QColor> color = attributes.foregroundColor();
    // A character without a colour becomes an invalid QColor and prints as "colour=none"; only the
    // plain text colour stays unmentioned.
    const QString colour = colorName(color.value_or(QColor()), highlighted);
    if (colour != u"text")
        parts.append(u"colour="_qs + colour);
    const QMap<QString, QVariant>& values = attributes.values();
    // QMap iterates in key order, so equal attributes give equal descriptions, which dump() needs
    // to join characters into runs.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& key = it.key();
        if (key == AttributedString::Attributes::FontKey
            || key == AttributedString::Attributes::ParagraphStyleKey
            || key == AttributedString::Attributes::ForegroundColorKey)
            continue;
        parts.append(key + u'=' + valueText(it.value(), highlighted));
    }
    if (drawn) {
        // A temporary colour is printed beside the stored one, not in its place.
        if (const std::optional<QColor> over = drawn->temporaryAttributesAt(index).foregroundColor())
            parts.append(u"drawn="_qs + colorName(*over, highlighted));
    }
    return parts.join(u' ');
}

bool isParagraphEnd(QChar character)
{
    // A line separator (U+2028) does not end a paragraph here.
    return character == u'\n' || character == QChar(0x2029);
}

} // namespace

std::optional<StylingDump::Case> StylingDump::readCase(const QString& content, QString* error)
{
    const auto fail = [error](const QString& why) -> std::optional<Case> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    Case result;
    QString rest = content;
    while (rest.startsWith(u"%% ") || rest.startsWith(u"%%% ")) {
        const qsizetype end = rest.indexOf(u'\n');
        // Without a line feed `end` is -1 and left() returns the whole rest, so a header line at
        // the end of the content is still read.
        const QString line = rest.left(end);
        result.header += line + u'\n';
        rest = end < 0 ? QString() : rest.mid(end + 1);
        if (!line.startsWith(u"%%% "))
            continue;
        const QString option = line.mid(4);
        if (option == u"mode: fountain")
            result.options.mode = Mode::fountain;
        else if (option == u"mode: markdown")
            result.options.mode = Mode::markdown;
        else if (option == u"live margins: on" || option == u"live margins: off")
            result.options.liveMargins = option.endsWith(u"on");
        else if (option == u"italic synopses: on" || option == u"italic synopses: off")
            result.options.italicSynopses = option.endsWith(u"on");
        else if (option.startsWith(u"highlight: ") && option.size() > 11)
            result.options.highlighted.append(option.mid(11));
        else
            return fail(u"unknown option \""_qs + option + u'"');
    }
    if (rest.startsWith(separator)) {
        result.expected = rest.mid(separator.size());
        return result;
    }
    // The line feed before the separator belongs to the separator, not to the text: "A\n%%%%
    // expected\n" holds the text "A". A text that itself ends in a line feed therefore shows an
    // empty line before the separator. The first separator line found ends the text.
    const qsizetype at = rest.indexOf(u'\n' + separator);
    if (at < 0)
        return fail(u"no line \"%%%% expected\""_qs);
    result.text = rest.left(at);
    result.expected = rest.mid(at + 1 + separator.size());
    return result;
}

QString StylingDump::writeCase(const Case& file, const QString& expected)
{
    // Adds the line feed that readCase() takes off; an empty text gets none, which is the case
    // readCase() handles with startsWith().
    return file.header + file.text + (file.text.isEmpty() ? QString() : u"\n"_qs) + separator + expected;
}

QString StylingDump::styleAndDump(const QString& text, const Options& options)
{
    UserDefaults& defaults = UserDefaults::standard();
    const QString liveMarginsKey = Global::UserDefaults::liveMargins();
    const QString italicKey = Global::UserDefaults::italicizeSynopses();
    const bool liveMargins = defaults.boolForKey(liveMarginsKey);
    const bool italic = defaults.boolForKey(italicKey);
    // The defaults are shared by the whole process, so the old values are kept above and put back
    // at the end. The italic synopses option is passed on only this way; no call on the formatter
    // below carries it.
    defaults.set(liveMarginsKey, options.liveMargins);
    defaults.set(italicKey, options.italicSynopses);

    AttributedFormatterHost host(text, dumpFont());
    std::unique_ptr<TextFormatter> formatter;
    if (options.mode == Mode::markdown) {
        formatter = std::make_unique<MarkdownTextFormatter>();
    } else {
        auto screenplay = std::make_unique<FountainTextFormatter>();
        QHash<QString, QColor> pairs;
        for (qsizetype index = 0; index < options.highlighted.size(); ++index)
            pairs.insert(options.highlighted.at(index), characterColor(index));
        screenplay->setCharacterNameColorPairs(pairs);
        formatter = std::move(screenplay);
    }
    // Colours, width and margins have to be in place before attachToTextView(), since the dump is
    // taken straight after it.
    FormatterThemeColors::apply(*formatter, palette());
    formatter->setMaxColumnWidth(ColumnWidth);
    formatter->setLiveMargins(options.liveMargins);
    formatter->attachToTextView(&host);
    const QString result = dump(host, *formatter, options.highlighted);
    formatter->detachTextView();

    defaults.set(liveMarginsKey, liveMargins);
    defaults.set(italicKey, italic);
    return result;
}

QString StylingDump::dump(
    const FormatterHost& host, const TextFormatter& formatter, const QStringList& highlighted)
{
    // Null for another kind of host; the dump then has no "drawn" entries.
    const auto* drawn = dynamic_cast<const AttributedFormatterHost*>(&host);
    QString out = QStringLiteral("geometry column=%1 letter=%2 indent=%3 tab=%4\n")
                      .arg(number(formatter.maxColumnWidth()), number(formatter.letterWidth()),
                          number(formatter.indentWidth()), number(formatter.tabWidth()));
    const QString& text = host.string();
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && !isParagraphEnd(text.at(end)))
            ++end;
        // A paragraph's range includes its end character, but an empty paragraph prints nothing:
        // "ab\n\ncd" gives {0,3} and {4,2}.
        const qsizetype next = end < text.size() ? end + 1 : end;
        if (end > start) {
            out += paragraphLine(Range(start, next - start), host.paragraphStyleAt(start));
            qsizetype runStart = start;
            QString runDescription = describe(drawn, host, start, highlighted);
            // Goes one step past the last character: at `next` the test below cannot skip, so the
            // last run is written too. Runs start afresh in each paragraph and do not cross its
            // end.
            for (qsizetype index = start + 1; index <= next; ++index) {
                const QString description
                    = index < next ? describe(drawn, host, index, highlighted) : QString();
                if (index < next && description == runDescription)
                    continue;
                out += QStringLiteral("  {%1,%2} %3")
                           .arg(runStart)
                           .arg(index - runStart)
                           .arg(ElementDump::quoted(text.mid(runStart, index - runStart)));
                if (!runDescription.isEmpty())
                    out += u' ' + runDescription;
                out += u'\n';
                runStart = index;
                runDescription = description;
            }
        }
        start = next;
    }
    return out;
}

} // namespace tw
