#pragma once

#include "Parsers/ParsedDocumentType.h"
#include "documents/TemplateType.h"
#include "platform/Range.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class Document;
class OperationQueue;

// What the line numbers need of the text they stand beside; the editor's text view provides
// it. Coordinates are the ruler's (the text view's viewport, y down).
class LineNumberTextGeometry {
public:
    virtual ~LineNumberTextGeometry() = default;
    // The characters of the paragraphs now on screen.
    virtual Range visibleRange() const = 0;
    // Top of the first line of the text at `range`; none when it cannot be laid out.
    virtual std::optional<double> topOfRange(Range range) const = 0;
};

// The model of the editor's line numbers. Every parsed element but paragraph and line breaks,
// directives, notes and end notes carries an item number (1, 2, 3 ... in text order); the
// ruler prints it level with the element's first line.
//
// The numbered ranges come from a parse on a background queue, started `updateDelay` (0.25 s)
// after the last change of the document's text (its documentDidUpdate token) or stylesheet, so
// a burst of edits leads to one parse. Everything the parse reads (the text, the stylesheet's
// parse type, the document's file) is copied on the main thread when the update starts; the
// worker never touches the document. An update cancels the parse before it, and a cancelled or
// overtaken parse never installs its result. No parse runs while "ShowLineNumbers" is off; the
// list emptied by that update stays empty until the next change.
//
// Positions are computed on the main thread before each redraw, for the elements whose start
// is on screen. Main thread only, apart from the parse itself.
class LineNumberController : public QObject {
    Q_OBJECT

public:
    struct LineRange {
        Range range;
        qint64 number = 0;
        bool operator==(const LineRange&) const = default;
    };
    struct LineNumber {
        qint64 lineNumber = 0;
        double yPosition = 0;
        bool operator==(const LineNumber&) const = default;
    };
    // What one parse reads, taken on the main thread.
    struct Snapshot {
        QString text;
        ParsedDocumentType type = ParsedDocumentType::fountain;
        QUrl parentFileURL;
    };

    static constexpr int DefaultUpdateDelay = 250;
    // Extra width beside the widest number, in points.
    static constexpr double PaddingX = 8.0;

    // Starts a parse at once and follows the document's text and stylesheet. Neither is owned;
    // the document is held weakly, the text geometry must outlive the controller or be cleared.
    LineNumberController(Document* document, LineNumberTextGeometry* textView, QObject* parent = nullptr);
    ~LineNumberController() override;

    Document* document() const;
    // Clears the document and stops following it (teardown).
    void clearDocument();
    void setTextView(LineNumberTextGeometry* textView) { m_textView = textView; }

    const QList<LineRange>& lineRanges() const { return m_lineRanges; }
    const QList<LineNumber>& lineNumbers() const { return m_lineNumbers; }

    quint32 documentDidUpdate() const { return m_documentDidUpdate; }
    void setDocumentDidUpdate(quint32 token);
    const QString& stylesheetName() const { return m_stylesheetName; }
    void setStylesheetName(const QString& name);

    // Milliseconds between the last change and its update (tests shorten it).
    int updateDelay() const { return m_timer.interval(); }
    void setUpdateDelay(int milliseconds) { m_timer.setInterval(milliseconds); }
    bool isUpdatePending() const { return m_timer.isActive(); }
    // Parses started since the controller was made.
    int parseCount() const { return m_parseCount; }

    // Empties the ranges and starts a new parse of a snapshot of the document's text.
    void updateLineRanges();
    // Fills lineNumbers() with the numbers of the ranges whose start is on screen.
    void updateLinePositions();

    // The parse type a stylesheet's documents get: script stylesheets Fountain, "Plain Text"
    // raw (which numbers nothing), every other one Markdown.
    static ParsedDocumentType parseTypeFor(TemplateType type);
    // The numbered ranges of `snapshot`'s text; stops early (none) once `cancelled` answers true.
    static std::optional<QList<LineRange>> parse(
        const Snapshot& snapshot, const std::function<bool()>& cancelled = {});
    // The ruler's width for the numbers now shown: the width of as many "9" as the last number
    // has digits (measured by `measure`), at least `minimumWidth`, plus PaddingX.
    static double widthFor(const QList<LineNumber>& numbers, double minimumWidth,
        const std::function<double(const QString&)>& measure);

Q_SIGNALS:
    // A parse finished and its ranges were installed; the ruler redraws.
    void lineRangesChanged();

private:
    void scheduleUpdate();

    QPointer<Document> m_document;
    LineNumberTextGeometry* m_textView = nullptr;
    QList<LineRange> m_lineRanges;
    QList<LineNumber> m_lineNumbers;
    quint32 m_documentDidUpdate = 0;
    QString m_stylesheetName;
    QTimer m_timer;
    std::unique_ptr<OperationQueue> m_parsingQueue;
    // Identifies the newest parse: only its result is installed (a parse that finished just
    // before it was overtaken has already posted its result).
    quint64 m_generation = 0;
    QList<QMetaObject::Connection> m_bindings;
    int m_parseCount = 0;
};

} // namespace tw
