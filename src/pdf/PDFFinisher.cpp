#include "pdf/PDFFinisher.h"

#include "pdf/QPDFModule.h"
#include "pdf/TWPDFDocument.h"
#include "platform/Modules.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tw {

namespace {

void drawMark(QPainter& painter, int left, qsizetype index)
{
    painter.save();
    painter.resetTransform();
    painter.setClipping(false);
    painter.fillRect(QRectF(left, QPDFModule::MarkTop - qreal(index), 1, 1), Qt::black);
    painter.restore();
}

} // namespace

char16_t PDFFinisher::extractedCharacter(char16_t target)
{
    const bool shared = (target >= 0x2E80 && target <= 0x2FDF) || (target >= 0xF900 && target <= 0xFAFF);
    if (!shared)
        return target;
    const QString normalized = QString(QChar(target)).normalized(QString::NormalizationForm_KC);
    return normalized.size() == 1 ? normalized.at(0).unicode() : target;
}

QString PDFFinisher::drawnIdeographs(const QString& text)
{
    QString result;
    QSet<char16_t> seen;
    for (const QChar c : text) {
        if (QPDFModule::isIdeographic(c.unicode()) && !seen.contains(c.unicode())) {
            seen.insert(c.unicode());
            result.append(c);
        }
    }
    return result;
}

void PDFFinisher::ReplacementMarks::begin(QPainter& painter, const TextDrawing::Glyphs& glyphs)
{
    drawMark(painter, QPDFModule::MarkBeginLeft, m_texts.size());
    m_texts.append(actualText(glyphs.text, glyphs.rightToLeft, glyphs.opensRightToLeft));
}

void PDFFinisher::ReplacementMarks::end(QPainter& painter)
{
    drawMark(painter, QPDFModule::MarkEndLeft, m_texts.size() - 1);
}

QStringList PDFFinisher::ReplacementMarks::takeTexts()
{
    return std::exchange(m_texts, QStringList());
}

namespace {

// A character that is neither a letter of either direction nor a blank nor a mark: a separator,
// a digit's sign or other punctuation, whose direction extraction takes from its neighbours.
bool isNeutralSign(QChar c)
{
    if (c.isSurrogate())
        return false;
    switch (c.direction()) {
    case QChar::DirEN:
    case QChar::DirES:
    case QChar::DirET:
    case QChar::DirAN:
    case QChar::DirCS:
    case QChar::DirON:
        return true;
    default:
        return false;
    }
}

// A letter of a right-to-left script, or the right-to-left mark.
bool isRightToLeftLetter(QChar c)
{
    return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
}

} // namespace

QString PDFFinisher::actualText(const QString& text, bool rightToLeft, bool opensRightToLeft)
{
    if (!rightToLeft)
        return text;
    QString turned;
    turned.reserve(text.size() + 1);
    for (qsizetype at = text.size(); at > 0;) {
        qsizetype from = at - 1;
        if (from > 0 && text.at(from).isLowSurrogate() && text.at(from - 1).isHighSurrogate())
            --from;
        turned.append(QStringView(text).mid(from, at - from));
        at = from;
    }
    // Extraction takes a line's characters from the left up to its first right-to-left letter as
    // a left-to-right stretch: when no such letter stands left of the run, the mark of its last
    // letter (written before it) came back at the start of the line, away from its letter. A
    // right-to-left mark before it opens the right-to-left stretch there; it names no character
    // and comes back after the letter. Runs further right lie inside that stretch already.
    if (opensRightToLeft) {
        for (qsizetype at = 0; at < turned.size(); ++at) {
            const QChar::Direction direction = turned.at(at).direction();
            if (direction == QChar::DirR || direction == QChar::DirAL)
                break;
            const QChar::Category category = turned.at(at).category();
            if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing
                || category == QChar::Mark_SpacingCombining) {
                turned.insert(at, QChar(0x200F));
                break;
            }
        }
    }
    // Extraction takes a separator or other punctuation (":" or ",") that stands right of a blank
    // or of another such sign for the start of a left-to-right stretch, which runs on leftwards
    // to the next right-to-left letter and comes back in page order: "قال: هذا" read "قال :هذا".
    // A right-to-left mark left of the sign ends that stretch at the sign itself, so the sign
    // comes back in its place; the mark names no character. At the run's left end the neighbour
    // is another run's (a blank drawn in another face), unless nothing right-to-left stands left
    // of the run: the sign then ends the line's right-to-left text and needs no mark.
    for (qsizetype at = 0; at < turned.size(); ++at) {
        if (!isNeutralSign(turned.at(at)))
            continue;
        if (at == 0 ? opensRightToLeft : isRightToLeftLetter(turned.at(at - 1)))
            continue;
        turned.insert(at, QChar(0x200F));
        ++at;
    }
    return turned;
}

QString PDFFinisher::extractedText(char16_t target)
{
    const bool presentationForm
        = (target >= 0xFB50 && target <= 0xFDFF) || (target >= 0xFE70 && target <= 0xFEFF);
    if (!presentationForm)
        return QString(QChar(extractedCharacter(target)));
    QString letters = QString(QChar(target)).normalized(QString::NormalizationForm_KC);
    // The isolated forms of the vowel marks decompose to a blank or a tatweel and the mark; the
    // glyph stands for the mark.
    if (letters.size() > 1)
        letters.removeIf([](QChar c) { return c == u' ' || c == QChar(0x0640); });
    if (letters.isEmpty())
        return QString(QChar(target));
    // A ligature's glyph lies on the page where its letters do, right to left; extraction
    // reverses a right-to-left line glyph by glyph, character by character, so its letters are
    // named in the order of the page to come back in the order of the text.
    std::reverse(letters.begin(), letters.end());
    return letters;
}

QByteArray PDFFinisher::subsetTag(QByteArrayView fontProgram)
{
    const QByteArray digest = QCryptographicHash::hash(fontProgram, QCryptographicHash::Sha256);
    QByteArray tag;
    for (int i = 0; i < 6; ++i)
        tag += char('A' + quint8(digest.at(i)) % 26);
    return tag;
}

PDFFinisher::LinkFields PDFFinisher::linkFields(const PDFLinkAnnotation& annotation)
{
    const QRectF bounds = annotation.bounds.normalized();
    LinkFields fields;
    // Top and bottom as QRectF names them: with y upwards, top() is the lower edge.
    fields.rect = { bounds.left(), bounds.top(), bounds.right(), bounds.bottom() };
    if (annotation.url && isSafeLinkURL(*annotation.url))
        fields.uri = annotation.url->toEncoded();
    return fields;
}

bool PDFFinisher::isSafeLinkURL(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return false;
}

PDFFinisher::Run::Run() = default;
PDFFinisher::Run::~Run() = default;
PDFFinisher::Run::Run(Run&&) noexcept = default;
PDFFinisher::Run& PDFFinisher::Run::operator=(Run&&) noexcept = default;

namespace {

Error finishingError(const QString& reason)
{
    return Error(TWPDFDocument::errorDomain(), TWPDFDocument::FinishingFailed,
        QCoreApplication::translate("PDFFinisher", "The PDF could not be finished: %1").arg(reason));
}

Error wrongPageCountError()
{
    return Error(TWPDFDocument::errorDomain(), TWPDFDocument::FinishingFailed,
        QCoreApplication::translate("PDFFinisher", "The drawn PDF has the wrong number of pages."));
}

Error includedPDFError(const PDFPageReference& reference)
{
    return Error(TWPDFDocument::errorDomain(), TWPDFDocument::IncludedPDFUnreadable,
        QCoreApplication::translate("PDFFinisher", "Page %1 of the included PDF “%2” could not be read.")
            .arg(reference.pageIndex + 1)
            .arg(QFileInfo(reference.filePath).fileName()));
}

Error errorOf(const QPDFModule::Failure& failure)
{
    switch (failure.kind) {
    case QPDFModule::Failure::WrongPageCount:
        return wrongPageCountError();
    case QPDFModule::Failure::IncludedPDF:
        return includedPDFError(failure.reference);
    case QPDFModule::Failure::Finishing:
        break;
    }
    return finishingError(failure.reason);
}

// The module's function `symbol`, loaded the first time it is needed; null when the module is
// not installed.
template <typename Function> Function moduleFunction(const char* symbol)
{
    return reinterpret_cast<Function>(Modules::function(QString::fromUtf16(QPDFModule::FileName), symbol));
}

QPDFModule::ReleaseRun releaseRun()
{
    static const auto function = moduleFunction<QPDFModule::ReleaseRun>("tarnwick_qpdf_release_run");
    return function;
}

const QPDFModule::Helpers& helpers()
{
    static const QPDFModule::Helpers functions { &PDFFinisher::extractedText, &PDFFinisher::linkFields,
        &PDFFinisher::subsetTag };
    return functions;
}

Error missingModuleError()
{
    return finishingError(QCoreApplication::translate("PDFFinisher", "%1 is not installed.")
                              .arg(QString::fromUtf16(QPDFModule::FileName)));
}

} // namespace

PDFFinisher::Run PDFFinisher::prepareRun(QByteArray pdf, const QList<PageFinish>& pages)
{
    Run run;
    static const auto prepare = moduleFunction<QPDFModule::PrepareRun>("tarnwick_qpdf_prepare_run");
    const QPDFModule::ReleaseRun release = releaseRun();
    if (!prepare || !release) {
        run.m_error = missingModuleError();
        return run;
    }
    QString ideographs;
    for (const PageFinish& finish : pages)
        ideographs += finish.ideographs;
    QPDFModule::Failure failure;
    void* prepared = prepare(pdf, pages, drawnIdeographs(ideographs), helpers(), &failure);
    if (!prepared) {
        run.m_error = errorOf(failure);
        return run;
    }
    run.m_prepared = std::unique_ptr<void, void (*)(void*)>(prepared, release);
    return run;
}

std::optional<QByteArray> PDFFinisher::finish(
    std::vector<Run> runs, const QList<PageFinish>& pages, const QString& creator, Error* error)
{
    for (const Run& run : runs) {
        if (run.m_error || !run.m_prepared) {
            if (error)
                *error = run.m_error ? *run.m_error : finishingError(QString());
            return std::nullopt;
        }
    }
    static const auto finishRuns = moduleFunction<QPDFModule::Finish>("tarnwick_qpdf_finish");
    if (!finishRuns) {
        if (error)
            *error = missingModuleError();
        return std::nullopt;
    }
    std::vector<void*> prepared;
    prepared.reserve(runs.size());
    for (Run& run : runs)
        prepared.push_back(run.m_prepared.release());
    QByteArray file;
    QPDFModule::Failure failure;
    if (!finishRuns(prepared, pages, creator, &file, &failure)) {
        if (error)
            *error = errorOf(failure);
        return std::nullopt;
    }
    return file;
}

} // namespace tw
