/*
 * Turns the document's text into numbered ranges, and those ranges into positions beside the lines
 * on screen. Change signals restart a timer; when it fires, updateLineRanges() empties
 * m_lineRanges and hands a snapshot to a queue that runs one parse at a time, and the completion
 * block posts the result back to the main queue. There the generation check decides whether it is
 * stored and lineRangesChanged() is emitted. Nothing here calls updateLinePositions(): the user of
 * the class must do so to fill m_lineNumbers.
 */
#include "text/model/LineNumberController.h"

#include "Parsers/ParsedDocument.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/MainQueue.h"
#include "platform/OperationQueue.h"
#include "platform/UserDefaults.h"

#include <algorithm>

namespace tw {

LineNumberController::LineNumberController(
    Document* document, LineNumberTextGeometry* textView, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_textView(textView)
    , m_parsingQueue(std::make_unique<OperationQueue>())
{
    m_parsingQueue->setMaxConcurrentOperationCount(1);
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultUpdateDelay);
    connect(&m_timer, &QTimer::timeout, this, &LineNumberController::updateLineRanges);
    // Called directly and not through the timer, so the first ranges do not wait for the delay;
    // with a null document it returns at once.
    updateLineRanges();
    if (!document)
        return;
    // The handler reads through m_document, which turns null when the document is destroyed. The
    // connection is kept so that clearDocument() can drop it and leave the timer's own connection
    // in place.
    m_bindings.append(connect(document, &Document::documentDidUpdateChanged, this,
        [this] { setDocumentDidUpdate(m_document ? m_document->documentDidUpdate() : 0); }));
    m_bindings.append(connect(document, &Document::stylesheetNameChanged, this,
        [this] { setStylesheetName(m_document ? m_document->stylesheetName() : QString()); }));
}

LineNumberController::~LineNumberController()
{
    clearDocument();
    // Cancels what waits and lets a running parse finish; its result finds no controller.
    m_parsingQueue->cancelAllOperations();
}

Document* LineNumberController::document() const
{
    return m_document;
}

void LineNumberController::clearDocument()
{
    for (const QMetaObject::Connection& binding : std::as_const(m_bindings))
        disconnect(binding);
    m_bindings.clear();
    m_document = nullptr;
    m_timer.stop();
}

void LineNumberController::setDocumentDidUpdate(quint32 token)
{
    m_documentDidUpdate = token;
    scheduleUpdate();
}

void LineNumberController::setStylesheetName(const QString& name)
{
    m_stylesheetName = name;
    scheduleUpdate();
}

void LineNumberController::scheduleUpdate()
{
    // Starting a running timer begins its interval anew: with 250 ms, changes at 0, 100 and 200 ms
    // lead to one update at about 450 ms.
    m_timer.start();
}

ParsedDocumentType LineNumberController::parseTypeFor(TemplateType type)
{
    switch (type) {
    case TemplateType::Screenplay:
    case TemplateType::Stageplay:
    case TemplateType::MultiCam:
    case TemplateType::GraphicNovel:
        return ParsedDocumentType::fountain;
    case TemplateType::PlainText:
        return ParsedDocumentType::raw;
    default:
        return ParsedDocumentType::markdown;
    }
}

void LineNumberController::updateLineRanges()
{
    if (!m_document)
        return;
    m_lineRanges.clear();
    m_parsingQueue->cancelAllOperations();
    // Raised before the early returns below, so that even an update that starts no parse makes the
    // result of an earlier one stale.
    const quint64 generation = ++m_generation;
    // Hidden numbers need no parse; the emptied list stays until the next change.
    if (!UserDefaults::standard().boolForKey(Global::UserDefaults::showLineNumbers()))
        return;
    const std::shared_ptr<TextStorage> storage = m_document->textStorage();
    if (!storage)
        return;
    // The snapshot is taken here, on the main thread, so the parse never reads text that the
    // editor is changing; it is made one string on the parse's thread.
    auto result = std::make_shared<std::optional<QList<LineRange>>>();
    auto operation
        = Operation::create([text = storage->snapshot(), type = parseTypeFor(m_document->templateType()),
                                url = m_document->fileURL(), result](Operation& self) {
              const Snapshot snapshot { text.toString(), type, url };
              *result = parse(snapshot, [&self] { return self.isCancelled(); });
          });
    // The operation holds its completion block, so a shared pointer captured there would keep the
    // operation alive through itself.
    const std::weak_ptr<Operation> weakOperation = operation;
    const QPointer<LineNumberController> controller = this;
    operation->setCompletionBlock([weakOperation, result, controller, generation] {
        const std::shared_ptr<Operation> finished = weakOperation.lock();
        if (!finished || finished->isCancelled() || !result->has_value())
            return;
        // The worker only carries the QPointer along; it is tested and followed on the main queue.
        // If update 5 starts after parse 4 has posted, the test finds 4 against 5 and drops the
        // ranges.
        MainQueue::post([controller, generation, ranges = std::move(**result)] {
            if (!controller || controller->m_generation != generation)
                return;
            controller->m_lineRanges = ranges;
            controller->m_lineNumbers.clear();
            Q_EMIT controller->lineRangesChanged();
        });
    });
    ++m_parseCount;
    m_parsingQueue->addOperation(operation);
}

// Cancellation is looked at between the steps and once per element, but not inside parsed.parse(),
// which runs to its end once begun. An empty list means that nothing is numbered, whereas none
// means that the work was given up.
std::optional<QList<LineNumberController::LineRange>> LineNumberController::parse(
    const Snapshot& snapshot, const std::function<bool()>& cancelled)
{
    auto isCancelled = [&cancelled] { return cancelled && cancelled(); };
    if (isCancelled())
        return std::nullopt;
    ParsedDocument parsed;
    parsed.type = snapshot.type;
    parsed.parentFileURL = snapshot.parentFileURL;
    const AttributedString text(snapshot.text);
    if (isCancelled())
        return std::nullopt;
    parsed.parse(text);
    if (isCancelled())
        return std::nullopt;
    QList<LineRange> ranges;
    for (const ElementPtr& element : std::as_const(parsed.elements)) {
        if (isCancelled())
            return std::nullopt;
        if (element->itemNumber)
            ranges.append(LineRange { element->range, *element->itemNumber });
    }
    return ranges;
}

void LineNumberController::updateLinePositions()
{
    if (!m_textView)
        return;
    const Range visible = m_textView->visibleRange();
    QList<LineNumber> numbers;
    for (const LineRange& entry : std::as_const(m_lineRanges)) {
        // Tests the start alone, end excluded: with 50 characters visible from 100, starts 100 to
        // 149 qualify and 150 does not. An element that began at 90 gets no number even if it
        // reaches into view.
        const qsizetype offset = entry.range.location - visible.location;
        if (offset < 0 || offset >= visible.length)
            continue;
        if (const std::optional<double> top = m_textView->topOfRange(entry.range))
            numbers.append(LineNumber { entry.number, *top });
    }
    m_lineNumbers = std::move(numbers);
}

double LineNumberController::widthFor(const QList<LineNumber>& numbers, double minimumWidth,
    const std::function<double(const QString&)>& measure)
{
    // Numbers rise in text order, so the last has the most digits: 8, 9, 10 measure as "99". An
    // empty list counts as 0 and measures one "9"; a measure of 14 with a minimum of 20 gives 20 +
    // 8 = 28.
    const qint64 last = numbers.isEmpty() ? 0 : numbers.constLast().lineNumber;
    const QString nines(QString::number(last).size(), u'9');
    return std::max(measure(nines), minimumWidth) + PaddingX;
}

} // namespace tw
