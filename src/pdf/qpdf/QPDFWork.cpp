// The one place libqpdf is used: a module of its own (QPDFModule.h), loaded the first time the
// program finishes a PDF drawn by QPdfWriter, counts the pages of an included PDF or cuts pages
// out of one.

#include "pdf/QPDFModule.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <qpdf/Buffer.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace tw;

// The program's helpers, the same on every call: set by the first.
QPDFModule::Helpers theHelpers;
std::once_flag helpersSet;

const QPDFModule::Helpers& helpers()
{
    return theHelpers;
}

void keepHelpers(const QPDFModule::Helpers& given)
{
    std::call_once(helpersSet, [&] { theHelpers = given; });
}

// An included page that could not be read.
struct IncludedFailure {
    PDFPageReference reference;
};

std::string utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QPDFObjectHandle rectangleArray(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const qreal value : { x1, y1, x2, y2 })
        array.appendItem(QPDFObjectHandle::newReal(double(value), 3, true));
    return array;
}

QPDFObjectHandle linkAnnotation(QPDF& pdf, const PDFLinkAnnotation& annotation, const QPDFObjectHandle& page)
{
    const PDFFinisher::LinkFields fields = helpers().linkFields(annotation);
    QPDFObjectHandle dictionary = QPDFObjectHandle::newDictionary();
    dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
    dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Link"));
    dictionary.replaceKey(
        "/Rect", rectangleArray(fields.rect[0], fields.rect[1], fields.rect[2], fields.rect[3]));
    QPDFObjectHandle border = QPDFObjectHandle::newArray();
    for (int i = 0; i < 3; ++i)
        border.appendItem(QPDFObjectHandle::newInteger(0));
    dictionary.replaceKey("/Border", border);
    dictionary.replaceKey("/P", page);
    if (fields.uri) {
        QPDFObjectHandle action = QPDFObjectHandle::newDictionary();
        action.replaceKey("/S", QPDFObjectHandle::newName("/URI"));
        action.replaceKey("/URI",
            QPDFObjectHandle::newString(std::string(fields.uri->constData(), size_t(fields.uri->size()))));
        dictionary.replaceKey("/A", action);
    }
    return pdf.makeIndirectObject(dictionary);
}

// How many source codes begin each line of the CMap section that `line` opens or closes: 1 after
// "beginbfchar", 2 after "beginbfrange", -1 after an "endbf…" line; nothing for any other line.
std::optional<int> sourceTokensAfter(const QByteArray& line)
{
    if (line.endsWith("beginbfchar"))
        return 1;
    if (line.endsWith("beginbfrange"))
        return 2;
    if (line.startsWith("endbf"))
        return -1;
    return std::nullopt;
}

// A ToUnicode CMap with every single-unit target of its bfchar and bfrange sections passed
// through extractedCharacter(); the source codes and everything else are kept as they are.
QByteArray withExtractedCharacters(const QByteArray& cmap, const std::function<QString(char16_t)>& textOf)
{
    QByteArray result;
    int sourceTokens = -1; // codes at the start of each line of the section; -1 outside one
    for (const QByteArray& line : cmap.split('\n')) {
        if (!result.isEmpty())
            result.append('\n');
        if (const std::optional<int> section = sourceTokensAfter(line)) {
            sourceTokens = *section;
        } else if (sourceTokens > 0) {
            QByteArray rewritten;
            int token = 0;
            qsizetype at = 0;
            while (at < line.size()) {
                const qsizetype open = line.indexOf('<', at);
                const qsizetype close = open < 0 ? -1 : line.indexOf('>', open);
                if (close < 0)
                    break;
                rewritten.append(line.mid(at, open - at));
                QByteArray hex = line.mid(open + 1, close - open - 1);
                bool valid = false;
                const uint value = hex.toUInt(&valid, 16);
                if (token++ >= sourceTokens && valid && hex.size() == 4) {
                    // A target of a plain range counts up from itself, so it stays one character;
                    // the targets of a bfchar line and of a range's list stand alone.
                    const bool alone = sourceTokens == 1 || line.lastIndexOf('[', open) >= 0;
                    const QString extracted = textOf(char16_t(value));
                    if ((alone || extracted.size() == 1) && extracted != QString(QChar(char16_t(value)))) {
                        hex.clear();
                        for (const QChar unit : extracted)
                            hex += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
                    }
                }
                rewritten.append('<').append(hex).append('>');
                at = close + 1;
            }
            rewritten.append(line.mid(at));
            result.append(rewritten);
            continue;
        }
        result.append(line);
    }
    return result;
}

// The CJK face whose character map tells which characters share a glyph. The Japanese faces of
// the fallback lists (sans, serif, mono) share glyphs alike.
QRawFont sharedGlyphsReference()
{
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setStyleStrategy(QFont::NoFontMerging);
    return QRawFont::fromFont(font);
}

// What a target of a CJK font's text map stands for: the ideograph of the drawn text that has the
// same glyph (a font shares one glyph among a radical, a compatibility ideograph and the unified
// ideographs of the same shape, and Qt names the lowest of them), else extractedText().
class IdeographChoice {
public:
    explicit IdeographChoice(const QString& drawn)
        : m_drawn(drawn)
    {
    }

    QString textOf(char16_t target)
    {
        if (QPDFModule::isIdeographic(target) && !m_drawn.isEmpty()) {
            if (!m_ready)
                prepare();
            const QList<quint32> glyph = m_font.glyphIndexesForString(QString(QChar(target)));
            if (glyph.size() == 1 && glyph.first() != 0) {
                const auto found = m_drawnByGlyph.constFind(glyph.first());
                if (found != m_drawnByGlyph.constEnd())
                    return QString(found.value());
            }
        }
        return helpers().extractedText(target);
    }

private:
    void prepare()
    {
        m_ready = true;
        m_font = sharedGlyphsReference();
        if (!m_font.isValid())
            return;
        const QList<quint32> glyphs = m_font.glyphIndexesForString(m_drawn);
        if (glyphs.size() != m_drawn.size())
            return;
        for (qsizetype i = 0; i < m_drawn.size(); ++i) {
            if (glyphs.at(i) != 0)
                m_drawnByGlyph.insert(glyphs.at(i), m_drawn.at(i));
        }
    }

    QString m_drawn;
    bool m_ready = false;
    QRawFont m_font;
    QHash<quint32, QChar> m_drawnByGlyph;
};

// Characters beyond the first plane that a drawn run's fonts show, glyph code to character, per
// font object. Qt's text maps are made from the first plane of a font's character map only.
using SupplementaryGlyphs = std::map<QPDFObjGen, std::map<uint, char32_t>>;

// The codes a ToUnicode CMap maps: the sources of its bfchar lines and the ranges of its bfrange
// lines.
std::set<uint> mappedCodes(const QByteArray& cmap)
{
    static const QRegularExpression code(QStringLiteral("<([0-9A-Fa-f]+)>"));
    std::set<uint> codes;
    int sourceTokens = -1;
    for (const QByteArray& line : cmap.split('\n')) {
        if (const std::optional<int> section = sourceTokensAfter(line)) {
            sourceTokens = *section;
        } else if (sourceTokens > 0) {
            QRegularExpressionMatchIterator it = code.globalMatch(QString::fromLatin1(line));
            const uint first = it.hasNext() ? it.next().captured(1).toUInt(nullptr, 16) : 0;
            const uint last
                = sourceTokens == 2 && it.hasNext() ? it.next().captured(1).toUInt(nullptr, 16) : first;
            for (uint value = first; value <= last && value - first < 0x10000; ++value)
                codes.insert(value);
        }
    }
    return codes;
}

// `cmap` with a bfchar entry, as a surrogate pair, for each of `glyphs` it does not map yet.
QByteArray withSupplementaryCharacters(const QByteArray& cmap, const std::map<uint, char32_t>& glyphs)
{
    const std::set<uint> mapped = mappedCodes(cmap);
    QByteArray entries;
    int count = 0;
    for (const auto& [code, character] : glyphs) {
        if (mapped.count(code) || count == 100)
            continue;
        entries += '<' + QByteArray::number(code, 16).toUpper().rightJustified(4, '0') + "> <"
            + QByteArray::number(QChar::highSurrogate(character), 16).toUpper()
            + QByteArray::number(QChar::lowSurrogate(character), 16).toUpper() + ">\n";
        ++count;
    }
    const qsizetype end = cmap.lastIndexOf("endcmap");
    if (count == 0 || end < 0)
        return cmap;
    return cmap.left(end) + QByteArray::number(count) + " beginbfchar\n" + entries + "endbfchar\n"
        + cmap.mid(end);
}

// Rewrites a font's ToUnicode map, each map once.
void fixToUnicodeMap(QPDFObjectHandle font, std::set<QPDFObjGen>& done, IdeographChoice& ideographs,
    const SupplementaryGlyphs& supplementary)
{
    QPDFObjectHandle map = font.getKey("/ToUnicode");
    if (!map.isStream() || !done.insert(map.getObjGen()).second)
        return;
    const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
    const QByteArray original(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
    QByteArray fixed = withExtractedCharacters(
        original, [&ideographs](char16_t target) { return ideographs.textOf(target); });
    if (font.isIndirect()) {
        const auto found = supplementary.find(font.getObjGen());
        if (found != supplementary.end())
            fixed = withSupplementaryCharacters(fixed, found->second);
    }
    if (fixed != original)
        map.replaceStreamData(std::string(fixed.constData(), size_t(fixed.size())),
            QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

QByteArray hexTextString(const QString& text)
{
    QByteArray hex = "<FEFF";
    for (const QChar unit : text)
        hex += QByteArray::number(unit.unicode(), 16).toUpper().rightJustified(4, '0');
    return hex + '>';
}

// The page's content with each pair of replacement marks taken out and the text object drawn
// between them made a marked span with its run's replacement text. The span lies inside the
// text object, as text extraction reads replacement text in the text state the span ends in.
// A pair that holds other than one text object only loses its marks. None when the marks are
// not all there, in pairs and in order: the page is then left as drawn.
std::optional<QByteArray> withReplacementText(const QByteArray& content, const QStringList& texts)
{
    static const QRegularExpression mark(QStringLiteral("(-?\\d+) (-?\\d+) 1 1 re\\s+f\\b"));
    static const QRegularExpression textObject(
        QStringLiteral("\\bBT\\b(.*)\\bET\\b"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression textOperator(QStringLiteral("\\b[BE]T\\b"));
    const QString latin = QString::fromLatin1(content);
    QByteArray result;
    qsizetype copied = 0;
    qsizetype next = 0; // the run whose beginning comes next
    qsizetype openedAt = -1; // where the open run's beginning mark ends; -1 when none is open
    for (QRegularExpressionMatchIterator it = mark.globalMatch(latin); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int left = match.captured(1).toInt();
        const qsizetype index = QPDFModule::MarkTop - match.captured(2).toInt();
        if (left != QPDFModule::MarkBeginLeft && left != QPDFModule::MarkEndLeft)
            continue;
        const bool begins = left == QPDFModule::MarkBeginLeft;
        if (begins == (openedAt >= 0) || index != (begins ? next : next - 1) || index >= texts.size())
            return std::nullopt;
        if (begins) {
            result += content.mid(copied, match.capturedStart() - copied);
            openedAt = match.capturedEnd();
            ++next;
            continue;
        }
        const QString between = latin.mid(openedAt, match.capturedStart() - openedAt);
        const QRegularExpressionMatch object = textObject.match(between);
        qsizetype operators = 0;
        for (QRegularExpressionMatchIterator op = textOperator.globalMatch(between); op.hasNext(); op.next())
            ++operators;
        if (object.hasMatch() && operators == 2) {
            const qsizetype inner = openedAt + object.capturedStart(1);
            const qsizetype innerEnd = openedAt + object.capturedEnd(1);
            result += content.mid(openedAt, inner - openedAt);
            result += "\n/Span << /ActualText " + hexTextString(texts.at(index)) + " >> BDC";
            result += content.mid(inner, innerEnd - inner);
            result += "EMC\n";
            result += content.mid(innerEnd, match.capturedStart() - innerEnd);
        } else {
            result += content.mid(openedAt, match.capturedStart() - openedAt);
        }
        copied = match.capturedEnd();
        openedAt = -1;
    }
    if (openedAt >= 0 || next != texts.size())
        return std::nullopt;
    result += content.mid(copied);
    return result;
}

// Gives the marked runs of a drawn page their replacement text.
void addReplacementText(QPDFObjectHandle page, const QStringList& texts)
{
    QPDFObjectHandle contents = page.getKey("/Contents");
    if (texts.isEmpty() || !contents.isStream())
        return;
    const std::shared_ptr<Buffer> data = contents.getStreamData(qpdf_dl_generalized);
    const QByteArray original(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
    if (const std::optional<QByteArray> marked = withReplacementText(original, texts))
        contents.replaceStreamData(std::string(marked->constData(), size_t(marked->size())),
            QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
}

// Notes, for the marked runs of a drawn page that show characters beyond the first plane glyph
// for glyph, which glyph code of which font stands for which character. A run counts when its
// text is one character a glyph code and holds no character that shaping could merge, split or
// move (marks, joining and reordering scripts, variation selectors).
void collectSupplementaryGlyphs(QPDFObjectHandle page, const QStringList& texts, SupplementaryGlyphs& found)
{
    const auto supplementary = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isHighSurrogate(); });
    };
    if (std::none_of(texts.begin(), texts.end(), supplementary))
        return;
    QPDFObjectHandle contents = page.getKey("/Contents");
    QPDFObjectHandle fonts = page.getKey("/Resources").getKey("/Font");
    if (!contents.isStream() || !fonts.isDictionary())
        return;
    const std::shared_ptr<Buffer> data = contents.getStreamData(qpdf_dl_generalized);
    const QString content = QString::fromLatin1(
        QByteArrayView(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())));
    static const QRegularExpression mark(QStringLiteral("(-?\\d+) (-?\\d+) 1 1 re\\s+f\\b"));
    static const QRegularExpression fontOperator(QStringLiteral("/(\\S+)\\s+[-\\d.]+\\s+Tf\\b"));
    static const QRegularExpression glyphCode(QStringLiteral("<([0-9A-Fa-f]{4})>\\s*Tj\\b"));
    qsizetype openedAt = -1;
    qsizetype openIndex = -1;
    for (QRegularExpressionMatchIterator it = mark.globalMatch(content); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int left = match.captured(1).toInt();
        const qsizetype index = QPDFModule::MarkTop - match.captured(2).toInt();
        if (left == QPDFModule::MarkBeginLeft) {
            openedAt = match.capturedEnd();
            openIndex = index;
            continue;
        }
        if (left != QPDFModule::MarkEndLeft || openedAt < 0 || index != openIndex || index < 0
            || index >= texts.size())
            continue;
        const QStringView between = QStringView(content).mid(openedAt, match.capturedStart() - openedAt);
        openedAt = -1;
        const QString& text = texts.at(index);
        if (!supplementary(text))
            continue;
        const QList<uint> characters = text.toUcs4();
        const bool glyphForGlyph = std::all_of(characters.begin(), characters.end(), [](uint c) {
            const QChar::Category category = QChar::category(c);
            const bool combining = category == QChar::Mark_NonSpacing
                || category == QChar::Mark_SpacingCombining || category == QChar::Mark_Enclosing;
            return c < 0x0300 || (c >= 0x10000 && !combining);
        });
        const QRegularExpressionMatch fontName = fontOperator.match(between);
        if (!glyphForGlyph || !fontName.hasMatch())
            continue;
        QList<uint> codes;
        for (QRegularExpressionMatchIterator code = glyphCode.globalMatch(between); code.hasNext();)
            codes.append(code.next().captured(1).toUInt(nullptr, 16));
        QPDFObjectHandle font = fonts.getKey("/" + fontName.captured(1).toStdString());
        if (codes.size() != characters.size() || !font.isIndirect())
            continue;
        std::map<uint, char32_t>& glyphs = found[font.getObjGen()];
        for (qsizetype i = 0; i < codes.size(); ++i) {
            if (characters.at(i) >= 0x10000)
                glyphs.emplace(codes.at(i), char32_t(characters.at(i)));
        }
    }
}

std::string subsetTag(QPDFObjectHandle fontFile)
{
    const std::shared_ptr<Buffer> data = fontFile.getRawStreamData();
    const QByteArray tag = helpers().subsetTag(
        QByteArrayView(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())));
    return std::string(tag.constData(), size_t(tag.size()));
}

bool isTagged(const std::string& name)
{
    return name.size() > 8 && name.at(0) == '/' && name.at(7) == '+'
        && std::all_of(name.begin() + 1, name.begin() + 7, [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool hasTaggedName(QPDFObjectHandle dictionary, const char* key)
{
    QPDFObjectHandle name = dictionary.getKey(key);
    return name.isName() && isTagged(name.getName());
}

void retagName(QPDFObjectHandle dictionary, const char* key, const std::string& tag)
{
    QPDFObjectHandle name = dictionary.getKey(key);
    if (name.isName() && isTagged(name.getName()))
        dictionary.replaceKey(key, QPDFObjectHandle::newName("/" + tag + name.getName().substr(7)));
}

// Gives an embedded subset font a tag derived from its data. Only names that carry a tag
// ("/ABCDEF+Name") change; a font without one is left as it is and its data is never read.
void retagSubsetFont(QPDFObjectHandle font)
{
    // A composite font names its subset in itself, its descendant and the descriptor.
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    QPDFObjectHandle descendant
        = descendants.isArray() && descendants.getArrayNItems() > 0 ? descendants.getArrayItem(0) : font;
    QPDFObjectHandle descriptor = descendant.getKey("/FontDescriptor");
    if (!descriptor.isDictionary())
        return;
    const bool composite = descendant.getObjGen() != font.getObjGen();
    if (!hasTaggedName(font, "/BaseFont") && !(composite && hasTaggedName(descendant, "/BaseFont"))
        && !hasTaggedName(descriptor, "/FontName"))
        return;
    QPDFObjectHandle fontFile;
    for (const char* fileKey : { "/FontFile2", "/FontFile3", "/FontFile" }) {
        if (descriptor.getKey(fileKey).isStream()) {
            fontFile = descriptor.getKey(fileKey);
            break;
        }
    }
    if (!fontFile.isStream())
        return;
    const std::string tag = subsetTag(fontFile);
    retagName(font, "/BaseFont", tag);
    if (composite)
        retagName(descendant, "/BaseFont", tag);
    retagName(descriptor, "/FontName", tag);
}

// Finishes the fonts a drawn page uses (text maps and subset names), each font once: the fonts
// of a run are shared by its pages, so a font already seen is passed over without being read.
void finishFonts(QPDFObjectHandle page, std::set<QPDFObjGen>& doneFonts, std::set<QPDFObjGen>& doneMaps,
    IdeographChoice& ideographs, const SupplementaryGlyphs& supplementary)
{
    QPDFObjectHandle fonts = page.getKey("/Resources").getKey("/Font");
    if (!fonts.isDictionary())
        return;
    for (const std::string& key : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(key);
        // A direct font dictionary has no object number to remember it by; it is finished every
        // time it is met, which is harmless because both steps give the same result again.
        if (font.isIndirect() && !doneFonts.insert(font.getObjGen()).second)
            continue;
        if (!font.isDictionary())
            continue;
        fixToUnicodeMap(font, doneMaps, ideographs, supplementary);
        retagSubsetFont(font);
    }
}

// The included files, each read once per finish and kept open until the result is written:
// copied pages read their stream data from their source only then.
class IncludedFiles {
public:
    QPDFPageObjectHelper page(const PDFPageReference& reference)
    {
        auto found = m_files.find(reference.filePath);
        if (found == m_files.end()) {
            auto source = std::make_unique<QPDF>();
            source->setSuppressWarnings(true);
            const QFileInfo info(reference.filePath);
            if (!info.isFile() || !info.isReadable())
                throw IncludedFailure { reference };
            try {
                const QByteArray encoded = QFile::encodeName(info.absoluteFilePath());
                source->processFile(encoded.constData());
                auto pages = std::make_unique<std::vector<QPDFPageObjectHelper>>(
                    QPDFPageDocumentHelper(*source).getAllPages());
                found = m_files.emplace(reference.filePath, Entry { std::move(source), std::move(pages) })
                            .first;
            } catch (const std::exception&) {
                throw IncludedFailure { reference };
            }
        }
        const std::vector<QPDFPageObjectHelper>& pages = *found->second.pages;
        if (reference.pageIndex < 0 || size_t(reference.pageIndex) >= pages.size())
            throw IncludedFailure { reference };
        return pages.at(size_t(reference.pageIndex));
    }

private:
    struct Entry {
        std::unique_ptr<QPDF> pdf;
        std::unique_ptr<std::vector<QPDFPageObjectHelper>> pages;
    };
    std::map<QString, Entry> m_files;
};

// A drawn run read and finished, with the bytes qpdf reads it from.
struct PreparedRun {
    QByteArray bytes;
    std::unique_ptr<QPDF> document;
};

// What a finish leaves behind: the documents read and written, which hold every object of the
// file. Freeing them takes a good part of a long document's finish, so it is done apart from
// the caller (releaseLater()). Members go in reverse order: the output first, since it reads
// the included files' pages and the first run's bytes, then the included files, then the runs.
struct Leftovers {
    std::vector<std::unique_ptr<PreparedRun>> runs;
    IncludedFiles included;
    std::unique_ptr<QPDF> output;
};

// Frees `leftovers` on a thread of the global pool; nothing in them is shared with anything
// else, so any thread may free them.
void releaseLater(std::shared_ptr<Leftovers> leftovers)
{
    QThreadPool::globalInstance()->start([leftovers = std::move(leftovers)]() mutable { leftovers.reset(); });
}

// Takes what QPDFWriter writes straight into one byte array; qpdf's own memory output gathers it
// in pieces and copies them together at the end.
class ByteArrayPipeline final : public Pipeline {
public:
    explicit ByteArrayPipeline(QByteArray& bytes)
        : Pipeline("finished PDF", nullptr)
        , m_bytes(bytes)
    {
    }
    void write(unsigned char const* data, size_t length) override
    {
        m_bytes.append(reinterpret_cast<const char*>(data), qsizetype(length));
    }
    void finish() override { }

private:
    QByteArray& m_bytes;
};

} // namespace

extern "C" Q_DECL_EXPORT void* tarnwick_qpdf_prepare_run(const QByteArray& pdf,
    const QList<PDFFinisher::PageFinish>& pages, const QString& drawnIdeographs,
    const QPDFModule::Helpers& given, QPDFModule::Failure* failure)
{
    keepHelpers(given);
    auto run = std::make_unique<PreparedRun>();
    run->bytes = pdf;
    try {
        auto document = std::make_unique<QPDF>();
        document->setSuppressWarnings(true);
        document->processMemoryFile("drawn pages", run->bytes.constData(), size_t(run->bytes.size()));
        std::vector<QPDFPageObjectHelper> drawnPages = QPDFPageDocumentHelper(*document).getAllPages();
        if (drawnPages.size() != size_t(pages.size())) {
            failure->kind = QPDFModule::Failure::WrongPageCount;
            return nullptr;
        }
        std::set<QPDFObjGen> finishedFonts;
        std::set<QPDFObjGen> fixedMaps;
        // A run's fonts serve all its pages, so their maps choose among the ideographs of all.
        IdeographChoice choice(drawnIdeographs);
        // Every page is read for the glyphs its fonts draw beyond the first plane before any of
        // the run's maps, which serve all its pages, is written.
        SupplementaryGlyphs supplementary;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            if (!pages.at(i).includedPage)
                collectSupplementaryGlyphs(
                    drawnPages.at(size_t(i)).getObjectHandle(), pages.at(i).replacementTexts, supplementary);
        }
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const PDFFinisher::PageFinish& finish = pages.at(i);
            if (finish.includedPage)
                continue;
            QPDFObjectHandle page = drawnPages.at(size_t(i)).getObjectHandle();
            finishFonts(page, finishedFonts, fixedMaps, choice, supplementary);
            addReplacementText(page, finish.replacementTexts);
            const QPDFObjectHandle box = rectangleArray(0, 0, finish.size.width(), finish.size.height());
            page.replaceKey("/MediaBox", box);
            for (const char* key : { "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox" }) {
                if (page.hasKey(key))
                    page.replaceKey(key, box);
            }
            // The drawing carries no annotations of its own; the page's links are all it has.
            if (finish.annotations.isEmpty()) {
                page.removeKey("/Annots");
            } else {
                QPDFObjectHandle annotations = QPDFObjectHandle::newArray();
                for (const PDFLinkAnnotation& annotation : finish.annotations)
                    annotations.appendItem(linkAnnotation(*document, annotation, page));
                page.replaceKey("/Annots", annotations);
            }
        }
        run->document = std::move(document);
    } catch (const std::exception& exception) {
        failure->kind = QPDFModule::Failure::Finishing;
        failure->reason = QString::fromUtf8(exception.what());
        return nullptr;
    }
    return run.release();
}

extern "C" Q_DECL_EXPORT void tarnwick_qpdf_release_run(void* run)
{
    delete static_cast<PreparedRun*>(run);
}

extern "C" Q_DECL_EXPORT bool tarnwick_qpdf_finish(const std::vector<void*>& runs,
    const QList<PDFFinisher::PageFinish>& pages, const QString& creator, QByteArray* file,
    QPDFModule::Failure* failure)
{
    auto leftovers = std::make_shared<Leftovers>();
    qsizetype drawnBytes = 0;
    for (void* run : runs) {
        leftovers->runs.emplace_back(static_cast<PreparedRun*>(run));
        drawnBytes += leftovers->runs.back()->bytes.size();
    }
    const std::vector<std::unique_ptr<PreparedRun>>& joined = leftovers->runs;
    bool written = false;
    try {
        leftovers->output = joined.empty() ? std::make_unique<QPDF>() : std::move(joined.front()->document);
        QPDF& pdf = *leftovers->output;
        pdf.setSuppressWarnings(true);
        if (joined.empty())
            pdf.emptyPDF();

        // The pages of later runs join the first run's document; qpdf copies each object they
        // reach once per run (fonts, images, the links made for them) and their stream data only
        // when the file is written.
        QPDFPageDocumentHelper document(pdf);
        for (size_t run = 1; run < joined.size(); ++run) {
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*joined.at(run)->document).getAllPages())
                document.addPage(page, false);
        }
        std::vector<QPDFPageObjectHelper> drawnPages = document.getAllPages();
        if (drawnPages.size() != size_t(pages.size())) {
            failure->kind = QPDFModule::Failure::WrongPageCount;
            releaseLater(std::move(leftovers));
            return false;
        }
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const PDFFinisher::PageFinish& finish = pages.at(i);
            if (!finish.includedPage)
                continue;
            QPDFPageObjectHelper& drawnPage = drawnPages.at(size_t(i));
            QPDFPageObjectHelper source = leftovers->included.page(*finish.includedPage);
            document.addPageAt(source, true, drawnPage);
            document.removePage(drawnPage);
        }

        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(utf8(creator)));
        pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));
        pdf.getRoot().removeKey("/Metadata");

        // The file is about as long as the drawn runs together.
        QByteArray bytes;
        bytes.reserve(drawnBytes + 64 * 1024);
        ByteArrayPipeline output(bytes);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        writer.setDeterministicID(true);
        writer.write();
        *file = std::move(bytes);
        written = true;
    } catch (const IncludedFailure& included) {
        failure->kind = QPDFModule::Failure::IncludedPDF;
        failure->reference = included.reference;
    } catch (const std::exception& exception) {
        failure->kind = QPDFModule::Failure::Finishing;
        failure->reason = QString::fromUtf8(exception.what());
    }
    releaseLater(std::move(leftovers));
    return written;
}

extern "C" Q_DECL_EXPORT int tarnwick_qpdf_page_count(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isReadable())
        return -1;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        const QByteArray encoded = QFile::encodeName(info.absoluteFilePath());
        pdf.processFile(encoded.constData());
        const size_t count = QPDFPageDocumentHelper(pdf).getAllPages().size();
        return count > size_t(std::numeric_limits<int>::max()) ? -1 : int(count);
    } catch (const std::exception&) {
        return -1;
    }
}

extern "C" Q_DECL_EXPORT bool tarnwick_qpdf_select_pages(
    const QByteArray& pdf, int first, int last, QByteArray* result, int* count, QString* reason)
{
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processMemoryFile("pages", pdf.constData(), size_t(pdf.size()));
        QPDFPageDocumentHelper helper(document);
        std::vector<QPDFPageObjectHelper> all = helper.getAllPages();
        *count = int(all.size());
        // A run that goes on past the end gives the pages there are, as a printer does.
        if (first >= 0 && first < *count && last >= *count)
            last = *count - 1;
        if (first < 0 || last < first || last >= *count)
            return false;
        for (int page = 0; page < *count; ++page) {
            if (page < first || page > last)
                helper.removePage(all.at(size_t(page)));
        }
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const std::unique_ptr<Buffer> buffer(writer.getBuffer());
        *result
            = QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
        return true;
    } catch (const std::exception& exception) {
        *count = -1;
        *reason = QString::fromUtf8(exception.what());
        return false;
    }
}
