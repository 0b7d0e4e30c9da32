#include "interchange/TWFDXParser.h"

#include "Parsers/StringRegex.h"
#include "interchange/InterchangeLog.h"
#include "interchange/XMLDocument.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <unicode/ucnv.h>

#include <algorithm>
#include <memory>

namespace tw {

namespace {

const QString ParagraphName = QStringLiteral("Paragraph");
const QString TextName = QStringLiteral("Text");
const QString ContentName = QStringLiteral("Content");
const QString TitlePageName = QStringLiteral("TitlePage");
const QString ScriptNoteName = QStringLiteral("ScriptNote");

// An internal entity may expand to at most this many characters; more stops the read. FDX
// files declare no entities, so only a hostile file comes near it.
constexpr int EntityExpansionLimit = 1024;
// All entity references of a file together may expand to at most this many characters: each
// one is small, but a few hundred thousand references to one entity would otherwise build
// hundreds of megabytes of text.
constexpr qint64 TotalEntityExpansionLimit = 64LL * 1024 * 1024;
// QXmlStreamReader compares every attribute of an element with every earlier one, so an element
// with very many attributes takes quadratic time. FDX elements have a dozen at most.
constexpr qint64 AttributeLimit = 1024;
// An entity reference's name is never longer than this in a file worth reading.
constexpr qsizetype EntityNameLimit = 256;

bool isPredefinedEntity(QStringView name)
{
    return name == u"amp" || name == u"lt" || name == u"gt" || name == u"quot" || name == u"apos";
}

// How many characters each declared internal entity expands to, nested references included,
// capped just above the per-entity limit (past it the reader stops anyway).
class EntitySizes {
public:
    explicit EntitySizes(const QXmlStreamEntityDeclarations& declarations)
    {
        for (const QXmlStreamEntityDeclaration& declaration : declarations) {
            if (declaration.systemId().isEmpty() && declaration.publicId().isEmpty())
                m_values.insert(declaration.name().toString(), declaration.value().toString());
        }
    }

    // The expansion of a reference to `name`: one character for a predefined or character
    // reference, 0 for an undeclared (external or unknown) one, which is never expanded.
    qint64 size(const QString& name)
    {
        if (name.startsWith(u'#') || isPredefinedEntity(name))
            return 1;
        if (const auto known = m_sizes.constFind(name); known != m_sizes.constEnd())
            return known.value();
        const auto value = m_values.constFind(name);
        if (value == m_values.constEnd())
            return 0;
        // A cycle is an error the reader reports; meanwhile it counts as the largest size.
        m_sizes.insert(name, EntityExpansionLimit + 1);
        qint64 total = 0;
        const QString& text = value.value();
        for (qsizetype i = 0; i < text.size() && total <= EntityExpansionLimit; ++i) {
            const qsizetype end = text.at(i) == u'&' ? text.indexOf(u';', i + 1) : -1;
            if (end > i + 1 && end - i - 1 <= EntityNameLimit) {
                total += size(text.mid(i + 1, end - i - 1));
                i = end;
            } else {
                ++total;
            }
        }
        total = std::min<qint64>(total, EntityExpansionLimit + 1);
        m_sizes.insert(name, total);
        return total;
    }

private:
    QHash<QString, QString> m_values;
    QHash<QString, qint64> m_sizes;
};

// The internal entities the document type of `text` declares; read with a reader of its own
// that stops before the first element.
QXmlStreamEntityDeclarations declaredEntities(const QString& text)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD)
            return reader.entityDeclarations();
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
            break;
    }
    return {};
}

// Checks in one linear pass, before the XML reader sees the text, what would make it slow or
// huge: an element with more than AttributeLimit attributes, and entity references that
// together expand past TotalEntityExpansionLimit characters. A description of the first problem
// found; none when the text is within the limits. Markup the pass does not understand is left
// to the reader, which reports it as malformed.
std::optional<QString> limitProblem(const QString& text)
{
    QHash<QString, qint64> references;
    const auto countReference = [&](qsizetype ampersand) {
        const qsizetype end = text.indexOf(u';', ampersand + 1);
        if (end < 0 || end - ampersand - 1 > EntityNameLimit || end == ampersand + 1)
            return ampersand + 1;
        const QStringView name = QStringView(text).mid(ampersand + 1, end - ampersand - 1);
        if (!name.startsWith(u'#') && !isPredefinedEntity(name))
            ++references[name.toString()];
        return end + 1;
    };
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text.at(i);
        if (c == u'&') {
            i = countReference(i);
            continue;
        }
        if (c != u'<') {
            ++i;
            continue;
        }
        const QStringView rest = QStringView(text).mid(i);
        qsizetype end = -1;
        if (rest.startsWith(u"<!--")) {
            end = text.indexOf(QStringLiteral("-->"), i + 4);
            end = end < 0 ? size : end + 3;
        } else if (rest.startsWith(u"<![CDATA[")) {
            end = text.indexOf(QStringLiteral("]]>"), i + 9);
            end = end < 0 ? size : end + 3;
        } else if (rest.startsWith(u"<?")) {
            end = text.indexOf(QStringLiteral("?>"), i + 2);
            end = end < 0 ? size : end + 2;
        } else if (rest.startsWith(u"<!")) {
            // A document type declaration: its internal subset ("[...]") may hold ">" in
            // declarations and in quoted values.
            QChar quote;
            int depth = 0;
            end = i + 2;
            for (; end < size; ++end) {
                const QChar d = text.at(end);
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                } else if (d == u'"' || d == u'\'') {
                    quote = d;
                } else if (d == u'[') {
                    ++depth;
                } else if (d == u']') {
                    --depth;
                } else if (d == u'>' && depth <= 0) {
                    break;
                }
            }
            end = std::min(end + 1, size);
        } else {
            // A start or end tag: "=" outside quoted values separates an attribute from its
            // value; references in values expand like those in text.
            QChar quote;
            qint64 attributes = 0;
            end = i + 1;
            while (end < size) {
                const QChar d = text.at(end);
                if (!quote.isNull()) {
                    if (d == quote)
                        quote = QChar();
                    else if (d == u'&') {
                        end = countReference(end);
                        continue;
                    }
                } else if (d == u'"' || d == u'\'') {
                    quote = d;
                } else if (d == u'=') {
                    if (++attributes > AttributeLimit) {
                        qsizetype nameEnd = i + 1;
                        while (nameEnd < size && !text.at(nameEnd).isSpace() && text.at(nameEnd) != u'>'
                            && nameEnd - i < 64)
                            ++nameEnd;
                        return QStringLiteral("The element <%1> has more than %2 attributes, more than a "
                                              "Final Draft file ever holds; the file was not read.")
                            .arg(text.mid(i + 1, nameEnd - i - 1))
                            .arg(AttributeLimit);
                    }
                } else if (d == u'>') {
                    break;
                }
                ++end;
            }
            end = std::min(end + 1, size);
        }
        i = end;
    }
    if (references.isEmpty())
        return std::nullopt;
    EntitySizes sizes(declaredEntities(text));
    qint64 total = 0;
    for (auto it = references.cbegin(); it != references.cend(); ++it) {
        total += it.value() * sizes.size(it.key());
        if (total > TotalEntityExpansionLimit)
            return QStringLiteral(
                "The file's entity references expand to more than %1 MB of text; the file was "
                "not read.")
                .arg(TotalEntityExpansionLimit / (1024 * 1024));
    }
    return std::nullopt;
}

// True when the bytes hold at least one well-formed UTF-8 sequence of two or more bytes, which
// text in a single-byte encoding practically never does.
bool holdsMultiByteUTF8(const QByteArray& data)
{
    const auto continuation = [&data](qsizetype at) {
        return at < data.size() && (static_cast<unsigned char>(data.at(at)) & 0xC0) == 0x80;
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const unsigned char lead = static_cast<unsigned char>(data.at(i));
        int length = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        if (length == 0)
            continue;
        bool valid = true;
        for (int k = 1; k < length && valid; ++k)
            valid = continuation(i + k);
        if (valid && length >= 3) {
            // No overlong forms, surrogates or code points past U+10FFFF.
            const unsigned char second = static_cast<unsigned char>(data.at(i + 1));
            valid = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F)
                && !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second > 0x8F);
        }
        if (valid)
            return true;
    }
    return false;
}

bool isWhiteSpaceOrLineEnd(QChar c)
{
    return c.isSpace();
}

// Decodes bytes in the character set `name` through ICU; none when ICU does not know the name
// or the bytes cannot be converted.
std::optional<QString> decodeWithICU(const QByteArray& data, const QByteArray& name)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(
        ucnv_open(name.constData(), &status), ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    QString result;
    result.resize(data.size() * 2 + 16);
    status = U_ZERO_ERROR;
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(result.data()),
        int32_t(result.size()), data.constData(), int32_t(data.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    result.truncate(length);
    return result;
}

// The encoding named in an XML declaration at the start of `data` (ASCII-compatible bytes).
QByteArray declaredEncoding(const QByteArray& data)
{
    if (!data.startsWith("<?xml"))
        return QByteArray();
    const qsizetype end = data.indexOf("?>");
    if (end < 0)
        return QByteArray();
    const QByteArray declaration = data.left(end);
    const qsizetype key = declaration.indexOf("encoding");
    if (key < 0)
        return QByteArray();
    qsizetype position = key + 8;
    while (
        position < declaration.size() && (declaration.at(position) == ' ' || declaration.at(position) == '='))
        ++position;
    if (position >= declaration.size())
        return QByteArray();
    const char quote = declaration.at(position);
    if (quote != '"' && quote != '\'')
        return QByteArray();
    const qsizetype close = declaration.indexOf(quote, position + 1);
    if (close < 0)
        return QByteArray();
    return declaration.mid(position + 1, close - position - 1).trimmed().toLower();
}

// Whitespace at either end of a run stays outside the mark-up wrapped around it: Fountain
// emphasis such as "** word**" is not recognised, and a whitespace-only run needs no mark-up.
QString wrapped(const QString& text, const QString& open, const QString& close)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isWhiteSpaceOrLineEnd(text.at(start)))
        ++start;
    while (end > start && isWhiteSpaceOrLineEnd(text.at(end - 1)))
        --end;
    if (start == end)
        return text;
    return text.left(start) + open + text.mid(start, end - start) + close + text.mid(end);
}

// A title-page line: "Key: value", or for a value of several lines the key alone followed by
// the lines indented with a tab, which is how Fountain continues a title-page value.
QString titlePageEntry(const QString& key, const QString& value)
{
    if (!value.contains(u'\n'))
        return key + QStringLiteral(": ") + value + u'\n';
    QString entry = key + QStringLiteral(":\n");
    for (const QString& line : value.split(u'\n'))
        entry += u'\t' + line + u'\n';
    return entry;
}

} // namespace

TWFDXParser::TWFDXParser() = default;

QString TWFDXParser::parse(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_warning = QStringLiteral("The file could not be read: %1").arg(file.errorString());
        return QString();
    }
    return parseData(file.readAll());
}

QString TWFDXParser::parseData(const QByteArray& data)
{
    m_warning.reset();
    m_decodingWarning.reset();
    bool replaced = false;
    const QString text = decodedText(data, &replaced);
    if (replaced) {
        m_decodingWarning
            = QStringLiteral("The file is UTF-8 text with some bytes that are not; each of them "
                             "was read as \uFFFD.");
        qCWarning(interchangeLog).noquote() << *m_decodingWarning;
    }
    return parseText(text);
}

QString TWFDXParser::decodedText(const QByteArray& data, bool* replacedInvalidBytes)
{
    if (replacedInvalidBytes)
        *replacedInvalidBytes = false;
    if (const std::optional<QStringConverter::Encoding> encoding
        = QStringConverter::encodingForData(data, u'<')) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(data);
    }
    const QByteArray declared = declaredEncoding(data);
    const bool declaresUTF8 = declared == "utf-8" || declared == "utf8";
    if (!declared.isEmpty() && !declaresUTF8) {
        if (std::optional<QString> text = decodeWithICU(data, declared))
            return *text;
    }
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // One bad byte in a UTF-8 file must not turn all its other accented letters into mojibake:
    // a file that says or shows it is UTF-8 keeps UTF-8, the bad bytes replaced.
    if (declaresUTF8 || holdsMultiByteUTF8(data)) {
        if (replacedInvalidBytes)
            *replacedInvalidBytes = true;
        return text;
    }
    if (std::optional<QString> text1252 = decodeWithICU(data, "windows-1252"))
        return *text1252;
    return text;
}

QString TWFDXParser::parseText(const QString& text)
{
    // Line ends are normalised and the control characters XML cannot hold are dropped first, so
    // a stray control character from another program does not end the import.
    const QString cleaned = XMLDocument::legalCharacters(stringByCleaningNewlines(text));

    startDocument();
    if (const std::optional<QString> problem = limitProblem(cleaned)) {
        qCWarning(interchangeLog).noquote() << *problem;
        m_warning = problem;
        return QString();
    }

    QXmlStreamReader reader(cleaned);
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(EntityExpansionLimit);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement(reader.name().toString(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.name().toString());
            break;
        case QXmlStreamReader::Characters:
            characters(reader.text().toString());
            break;
        case QXmlStreamReader::DTD:
            // The reader drops references to external entities without a trace; the ones the
            // text refers to are noted, so that a file of nothing else is not taken as empty.
            for (const QXmlStreamEntityDeclaration& declaration : reader.entityDeclarations()) {
                const QString name = declaration.name().toString();
                if ((!declaration.systemId().isEmpty() || !declaration.publicId().isEmpty())
                    && cleaned.contains(u'&' + name + u';') && !m_unresolvedEntities.contains(name))
                    m_unresolvedEntities.append(name);
            }
            break;
        default:
            break;
        }
    }

    if (!reader.hasError()) {
        endDocument();
        const QString result = m_titlePage + m_fountain;
        if (result.trimmed().isEmpty() && !m_unresolvedEntities.isEmpty()) {
            m_warning
                = QStringLiteral("Its text lies only in external entities (%1), which are never loaded.")
                      .arg(m_unresolvedEntities.join(QStringLiteral(", ")));
            qCWarning(interchangeLog).noquote() << *m_warning;
            return QString();
        }
        return result;
    }

    const QString description = QStringLiteral("%1 (line %2, column %3)")
                                    .arg(reader.errorString())
                                    .arg(reader.lineNumber())
                                    .arg(reader.columnNumber());
    qCWarning(interchangeLog).noquote() << QStringLiteral("XML parsing error: ") + description;
    m_warning = QStringLiteral("Import incomplete: the Final Draft file is damaged and was read only up to "
                               "the fault. %1")
                    .arg(description);
    // The warning ends the text as a Fountain note, which must not close early.
    m_warning->replace(QStringLiteral("]]"), QStringLiteral("] ]"));

    m_fountain = m_writer.text().trimmed();
    processTitlePage();
    QString result = m_titlePage + m_fountain;
    if (!result.isEmpty())
        result += QStringLiteral("\n\n[[") + *m_warning + QStringLiteral("]]\n");
    return result;
}

void TWFDXParser::startDocument()
{
    // Everything starts afresh, so that a second parse with the same object is not affected by
    // an element left open by the first.
    m_foundContent = false;
    m_foundTitlePage = false;
    m_unresolvedEntities.clear();
    m_scriptNoteDepth = 0;
    m_inParagraph = false;
    m_openParagraphType.reset();
    m_currentParagraphText.clear();
    m_textBuffer.clear();
    m_noteText.clear();
    m_titlePage.clear();
    m_fountain.clear();
    m_writer.clear();
    m_titlePageValues.clear();
    m_makeUppercase = false;
    m_collectString = false;
    m_wrapBold = false;
    m_wrapItalic = false;
    m_wrapUnderline = false;
    m_wrapCentered = false;
}

void TWFDXParser::startElement(const QString& name, const QXmlStreamAttributes& attributes)
{
    if (name == ParagraphName) {
        if (m_scriptNoteDepth == 0)
            startParagraph(attributes);
    } else if (name == ScriptNoteName) {
        // A note inside a note joins the outer note's text as words of their own.
        if (m_scriptNoteDepth > 0 && !m_noteText.isEmpty() && !m_noteText.back().isSpace())
            m_noteText += u' ';
        ++m_scriptNoteDepth;
    } else if (name == TitlePageName) {
        m_foundTitlePage = true;
    } else if (name == TextName) {
        m_collectString = true;
        m_textBuffer.clear();
        if (attributes.hasAttribute(QStringLiteral("Style"))) {
            const QString style = attributes.value(QStringLiteral("Style")).toString();
            if (style.contains(QStringLiteral("Bold")))
                m_wrapBold = true;
            if (style.contains(QStringLiteral("Italic")))
                m_wrapItalic = true;
            if (style.contains(QStringLiteral("Underline")))
                m_wrapUnderline = true;
        }
    } else if (name == ContentName) {
        m_foundContent = true;
    }
}

void TWFDXParser::startParagraph(const QXmlStreamAttributes& attributes)
{
    m_currentParagraphText.clear();
    m_inParagraph = true;
    m_openParagraphType.reset();

    // The paragraph is written when it ends; here only its flags and page start are taken.
    if (attributes.hasAttribute(QStringLiteral("Type"))) {
        const QString type = attributes.value(QStringLiteral("Type")).toString();
        m_openParagraphType = type;
        if (type == u"Scene Heading" || type == u"Transition" || type == u"Character" || type == u"Shot") {
            m_makeUppercase = true;
        } else if (type == u"Teaser/Act One" || type == u"End Of Act") {
            m_makeUppercase = m_wrapUnderline = m_wrapCentered = true;
        } else if (type == u"New Act") {
            m_makeUppercase = m_wrapUnderline = m_wrapCentered = true;
            m_writer.addPageBreak();
        } else {
            m_makeUppercase = m_wrapUnderline = m_wrapCentered = false;
        }
    }
    if (attributes.value(QStringLiteral("StartsNewPage")) == u"Yes")
        m_writer.addPageBreak();
}

void TWFDXParser::characters(const QString& characters)
{
    if (m_collectString && m_foundContent)
        m_textBuffer += characters;
}

QString TWFDXParser::decorated(const QString& characters) const
{
    QString text = m_makeUppercase ? characters.toUpper() : characters;
    if (m_wrapBold)
        text = wrapped(text, QStringLiteral("**"), QStringLiteral("**"));
    if (m_wrapItalic)
        text = wrapped(text, QStringLiteral("*"), QStringLiteral("*"));
    if (m_wrapUnderline)
        text = wrapped(text, QStringLiteral("_"), QStringLiteral("_"));
    if (m_wrapCentered)
        text = wrapped(text, QStringLiteral("> "), QStringLiteral(" <"));
    return text;
}

void TWFDXParser::endElement(const QString& name)
{
    if (name == ParagraphName) {
        endParagraph();
    } else if (name == TextName) {
        if (m_collectString && m_foundContent && !m_textBuffer.isEmpty()) {
            const QString piece = decorated(m_textBuffer);
            if (m_foundTitlePage) {
                const bool blank = std::all_of(piece.cbegin(), piece.cend(), isWhiteSpaceOrLineEnd);
                if (!blank)
                    m_titlePageValues.append(piece);
            } else if (m_scriptNoteDepth > 0) {
                m_noteText += piece;
            } else {
                m_currentParagraphText += piece;
            }
        }
        m_textBuffer.clear();
        m_collectString = m_wrapBold = m_wrapItalic = m_wrapUnderline = m_wrapCentered = false;
    } else if (name == ContentName) {
        m_foundContent = false;
    } else if (name == ScriptNoteName) {
        if (m_scriptNoteDepth > 0 && --m_scriptNoteDepth == 0)
            endScriptNote();
    } else if (name == TitlePageName) {
        m_foundTitlePage = false;
    }
}

void TWFDXParser::endScriptNote()
{
    // The paragraphs of a note become one line: a Fountain note must not hold a blank line,
    // and a line end inside a speech would end it.
    QString note = m_noteText;
    note.replace(u'\n', u' ');
    note = note.trimmed();
    m_noteText.clear();
    if (note.isEmpty() || !m_foundContent || m_foundTitlePage)
        return;
    const QString inlineNote = QStringLiteral("[[") + note + QStringLiteral("]]");
    // A note inside a body paragraph joins its text; a note outside any paragraph is written
    // where it stands, as a paragraph of its own.
    if (m_inParagraph)
        m_currentParagraphText += inlineNote;
    else
        m_writer.addFountainParagraph(inlineNote);
}

void TWFDXParser::endParagraph()
{
    if (m_scriptNoteDepth > 0) {
        // A paragraph of a note: paragraphs of one note are separated by a blank.
        if (!m_noteText.isEmpty() && !m_noteText.back().isSpace())
            m_noteText += u' ';
        return;
    }

    writeParagraph(m_openParagraphType, m_currentParagraphText);
    m_currentParagraphText.clear();
    m_makeUppercase = false;
    m_inParagraph = false;
    m_openParagraphType.reset();
}

void TWFDXParser::writeParagraph(const std::optional<QString>& type, const QString& text)
{
    // Empty paragraphs (spacing in other programs' files, the title page's blank lines, header
    // and footer) write nothing, so they neither add blank lines nor force marks. An empty one
    // of a kind that is not part of a speech still ends the speech before it.
    if (text.trimmed().isEmpty()) {
        if (type && *type != u"Dialogue" && *type != u"Parenthetical")
            m_writer.addAction(QString());
        return;
    }
    // A paragraph without a Type continues the paragraph before it.
    if (!type) {
        for (const QString& line : text.split(u'\n'))
            m_writer.addContinuationLine(line);
        return;
    }
    // The writer marks a line only where Fountain would read it as another kind: a heading that
    // does not start with "INT." or "EXT." gets ".", a cue that would not read as one "@", a
    // transition that would not read as one ">", an action line that would read as a heading,
    // transition, cue, centered text... "!". A cue's surrounding blanks are not part of the name.
    if (*type == u"Scene Heading")
        m_writer.addSceneHeading(text);
    else if (*type == u"Action" || *type == u"Shot")
        m_writer.addAction(text);
    else if (*type == u"Character")
        m_writer.addCharacterCue(text);
    else if (*type == u"Dialogue" || *type == u"Parenthetical")
        m_writer.addDialogue(text);
    else if (*type == u"Transition")
        m_writer.addTransition(text);
    else
        // Act headings come centred from the run decoration; paragraphs of other types, and the
        // notes, term lists and other kinds this program writes with an empty Type, are taken
        // as the Fountain they hold.
        m_writer.addFountainParagraph(text);
}

void TWFDXParser::endDocument()
{
    m_fountain = m_writer.text().trimmed();
    processTitlePage();
}

void TWFDXParser::processTitlePage()
{
    m_titlePage.clear();
    if (m_titlePageValues.isEmpty())
        return;
    m_titlePage += titlePageEntry(QStringLiteral("Title"), m_titlePageValues.at(0));
    if (m_titlePageValues.size() > 1)
        m_titlePage += titlePageEntry(QStringLiteral("Credit"), m_titlePageValues.at(1));
    if (m_titlePageValues.size() > 2)
        m_titlePage += titlePageEntry(QStringLiteral("Author"), m_titlePageValues.at(2));
    if (m_titlePageValues.size() > 3) {
        m_titlePage += QStringLiteral("Info:\n");
        for (qsizetype i = 3; i < m_titlePageValues.size(); ++i) {
            for (const QString& line : m_titlePageValues.at(i).split(u'\n'))
                m_titlePage += u'\t' + line + u'\n';
        }
    }
    m_titlePage += u'\n';
}

} // namespace tw
