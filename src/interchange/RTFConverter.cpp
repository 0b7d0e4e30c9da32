/*
 * Converts attributed text to RTF in two stages: the body is built first, paragraph by paragraph,
 * and the header is put in front of it afterwards. That order matters, because characterControls
 * registers fonts and colours in a shared Tables object while the body is written, and the tables
 * in the header must list what the body refers to by index. Paragraph styles and character
 * attributes become control words, and the text itself goes through appendEscaped. All working
 * state is local to one rtfData call.
 */
#include "interchange/RTFConverter.h"

#include "pagination/ElementFormatter.h"
#include "platform/FontSpec.h"
#include "platform/ParagraphStyle.h"

#include <QList>
#include <QUrl>

#include <cmath>
#include <cstdlib>

namespace tw {

namespace {

// RTF measures lengths in twentieths of a point, so a 72-point margin becomes 1440. Rounds to the
// nearest unit, for negative indents too.
int twips(qreal points)
{
    return int(std::lround(points * 20.0));
}

// Appends `text` as RTF character data.
void appendEscaped(QByteArray& out, QStringView text)
{
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            // The blank ends the control word and is swallowed by the reader; without it, letters
            // that follow would be read as part of the word.
            out += "\\tab ";
        } else if (c == 0x2028) {
            // U+2028 breaks the line inside a paragraph, whereas U+2029 ends the paragraph and is
            // handled in rtfData.
            out += "\\line ";
        } else if (c == 0xFFFC) {
            // An image attachment; images are not carried.
        } else if (c < 0x20) {
            // Other control characters have no meaning in the text.
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // \uN takes a signed 16-bit value; "?" is what readers without Unicode show.
            out += "\\u";
            out += QByteArray::number(int(qint16(c)));
            out += '?';
        }
    }
}

QByteArray escapedText(const QString& text)
{
    QByteArray out;
    appendEscaped(out, text);
    return out;
}

// Collects fonts and colours in order of first use. An index handed out is a position in the list
// and is already written into the body, so entries must not be removed or reordered.
class Tables {
public:
    int fontIndex(const QString& family)
    {
        qsizetype index = m_fonts.indexOf(family);
        if (index < 0) {
            m_fonts.append(family);
            index = m_fonts.size() - 1;
        }
        return int(index);
    }

    // 1-based: index 0 of the RTF colour table is the reader's automatic colour.
    int colorIndex(const QColor& color)
    {
        // Only red, green and blue are compared, so colours that differ in opacity alone share one
        // entry.
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        qsizetype index = m_colors.indexOf(rgb);
        if (index < 0) {
            m_colors.append(rgb);
            index = m_colors.size() - 1;
        }
        return int(index) + 1;
    }

    QByteArray fontTable() const
    {
        QByteArray out = "{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            out += escapedText(m_fonts.at(i));
            out += ";}";
        }
        out += "}\n";
        return out;
    }

    QByteArray colorTable() const
    {
        // The lone semicolon is the empty entry 0, which makes the first collected colour number
        // 1, as colorIndex returns it.
        QByteArray out = "{\\colortbl;";
        for (const QRgb rgb : m_colors) {
            out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
                + "\\blue" + QByteArray::number(qBlue(rgb)) + ';';
        }
        out += "}\n";
        return out;
    }

private:
    QStringList m_fonts;
    QList<QRgb> m_colors;
};

// \pard first resets the paragraph to the defaults, so nothing carries over from the one before.
// This is why spacing and line height can be left out when they are not set.
QByteArray paragraphControls(const ParagraphStyle& style, qreal textBlockWidth)
{
    QByteArray out = "\\pard";
    switch (style.alignment()) {
    case ParagraphStyle::Alignment::Right:
        out += "\\qr";
        break;
    case ParagraphStyle::Alignment::Center:
        out += "\\qc";
        break;
    case ParagraphStyle::Alignment::Justified:
        out += "\\qj";
        break;
    case ParagraphStyle::Alignment::Left:
    case ParagraphStyle::Alignment::Natural:
        out += "\\ql";
        break;
    }
    // With a text block of 468 points, a tail indent of 400 gives 68 points (\ri1360), and one of
    // -36 gives 36 points (\ri720).
    const qreal rightIndent
        = style.tailIndent() > 0 ? textBlockWidth - style.tailIndent() : -style.tailIndent();
    out += "\\li" + QByteArray::number(twips(style.headIndent()));
    // RTF counts the first-line indent from \li, not from the margin, so the head indent is
    // subtracted. A hanging paragraph with head indent 36 and first line at 0 gives \fi-720.
    out += "\\fi" + QByteArray::number(twips(style.firstLineHeadIndent() - style.headIndent()));
    out += "\\ri" + QByteArray::number(twips(rightIndent));
    if (style.paragraphSpacingBefore() > 0)
        out += "\\sb" + QByteArray::number(twips(style.paragraphSpacingBefore()));
    if (style.paragraphSpacing() > 0)
        out += "\\sa" + QByteArray::number(twips(style.paragraphSpacing()));
    // A negative \sl means an exact height and a positive one a minimum: a fixed 12 points is
    // \sl-240. With \slmult1 the number is a multiple of single spacing, 240, so 1.5 lines is
    // \sl360. A minimum height takes precedence over a multiple.
    if (style.minimumLineHeight() > 0 && style.minimumLineHeight() == style.maximumLineHeight())
        out += "\\sl-" + QByteArray::number(twips(style.minimumLineHeight())) + "\\slmult0";
    else if (style.minimumLineHeight() > 0)
        out += "\\sl" + QByteArray::number(twips(style.minimumLineHeight())) + "\\slmult0";
    else if (style.lineHeightMultiple() > 0)
        out += "\\sl" + QByteArray::number(int(std::lround(240 * style.lineHeightMultiple()))) + "\\slmult1";
    return out;
}

// The custom attribute wins over the standard link. An empty result means no link, which rtfData
// relies on to tell whether a field is open.
QString linkOf(const AttributedString::Attributes& attributes)
{
    const QVariant custom = attributes.value(RTFConverter::customLinkAttributeName());
    if (custom.isValid() && !custom.toString().isEmpty())
        return custom.toString();
    const QUrl link = attributes.link();
    return link.isEmpty() ? QString() : link.toString();
}

// Writes only what is switched on; nothing is switched off again, because rtfData puts each run in
// a group of its own. Sizes are in half-points, so 10.5 points is \fs21. Looking up a font or
// colour also adds it to the tables.
QByteArray characterControls(const AttributedString::Attributes& attributes, Tables& tables)
{
    const FontSpec font = attributes.font().value_or(FontSpec::defaultFont());
    QByteArray out = "\\f" + QByteArray::number(tables.fontIndex(font.resolvedFamily()));
    out += "\\fs" + QByteArray::number(int(std::lround(font.pointSize() * 2)));
    if (font.isBold())
        out += "\\b";
    if (font.isItalic())
        out += "\\i";
    if (attributes.underlineStyle() != 0)
        out += "\\ul";
    if (attributes.strikethroughStyle() != 0)
        out += "\\strike";
    if (const std::optional<QColor> color = attributes.foregroundColor())
        out += "\\cf" + QByteArray::number(tables.colorIndex(*color));
    if (const std::optional<QColor> color = attributes.backgroundColor())
        out += "\\chcbpat" + QByteArray::number(tables.colorIndex(*color));
    // A raised run (a footnote reference's tag) keeps its rise, in half-points; a run that
    // rounds to no rise is written level.
    if (const int rise = int(std::lround(attributes.baselineOffset() * 2)); rise != 0)
        out += (rise > 0 ? "\\up" : "\\dn") + QByteArray::number(std::abs(rise));
    return out;
}

} // namespace

QString RTFConverter::customLinkAttributeName()
{
    return ElementFormatter::CustomLinkAttribute;
}

QByteArray RTFConverter::rtfData(const AttributedString& text, const RTFDocumentAttributes& attributes)
{
    Tables tables;
    // The default font first, so that \deff0 names it.
    tables.fontIndex(FontSpec::defaultFont().resolvedFamily());

    const qreal textBlockWidth
        = attributes.paperSize.width() - attributes.margins.left() - attributes.margins.right();
    const QString& string = text.string();
    const qsizetype length = string.size();

    QByteArray body;
    qsizetype paragraphStart = 0;
    // A break at the very end opens no further paragraph: "a\n" gives one, "a\n\nb" gives three
    // with the middle one empty. Empty text gives an empty body.
    while (paragraphStart < length) {
        qsizetype paragraphEnd = paragraphStart;
        while (paragraphEnd < length && string.at(paragraphEnd) != u'\n'
            && string.at(paragraphEnd) != QChar(0x2029))
            ++paragraphEnd;
        const bool endsWithBreak = paragraphEnd < length;

        // In an empty paragraph this position is the break character itself, so the paragraph
        // takes its style from there.
        const AttributedString::Attributes first = text.attributesAt(paragraphStart);
        body += paragraphControls(first.paragraphStyle().value_or(ParagraphStyle()), textBlockWidth);
        body += '\n';

        // Target of the field now open, empty when there is none. Neighbouring runs with the same
        // target share one field, so a bold word inside a link does not split it. A link that
        // spans a paragraph break becomes one field per paragraph.
        QString openLink;
        for (const AttributedString::Run& run :
            text.runs(Range(paragraphStart, paragraphEnd - paragraphStart))) {
            const QString link = linkOf(run.attributes);
            if (link != openLink) {
                if (!openLink.isEmpty())
                    body += "}}";
                if (!link.isEmpty()) {
                    body += "{\\field{\\*\\fldinst{HYPERLINK \"";
                    QString target = link;
                    // The target stands between double quotes in the field instruction, so a quote
                    // inside it would end it early.
                    target.replace(u'"', QStringLiteral("%22"));
                    body += escapedText(target);
                    body += "\"}}{\\fldrslt ";
                }
                openLink = link;
            }
            body += '{';
            body += characterControls(run.attributes, tables);
            // Ends the last control word. Without the blank, text starting with "1" after \fs24
            // would be read as size 241.
            body += ' ';
            appendEscaped(body, QStringView(string).mid(run.range.location, run.range.length));
            body += '}';
        }
        if (!openLink.isEmpty())
            body += "}}";
        if (endsWithBreak)
            body += "\\par\n";
        paragraphStart = paragraphEnd + (endsWithBreak ? 1 : 0);
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    out += tables.fontTable();
    out += tables.colorTable();
    out += "\\paperw" + QByteArray::number(twips(attributes.paperSize.width()));
    out += "\\paperh" + QByteArray::number(twips(attributes.paperSize.height()));
    out += "\\margl" + QByteArray::number(twips(attributes.margins.left()));
    out += "\\margr" + QByteArray::number(twips(attributes.margins.right()));
    out += "\\margt" + QByteArray::number(twips(attributes.margins.top()));
    out += "\\margb" + QByteArray::number(twips(attributes.margins.bottom()));
    out += "\\viewkind" + QByteArray::number(attributes.viewKind);
    out += '\n';
    out += body;
    out += "}\n";
    return out;
}

} // namespace tw
