#pragma once

#include "Parsers/Element.h"
#include "Parsers/ParsedDocumentType.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace tw {

class Document;

// Adds, renumbers or removes the scene numbers of a screenplay's text: the number written at
// the end of a scene heading between two number signs ("INT. HOUSE - DAY #12#").
//
// The work runs on a copy of the text (a Snapshot made on the main thread) and may run on any
// thread; it parses the copy and returns the changed copy, or nothing when it was cancelled.
// Only a number at the very end of a heading is a scene number (as the parser reads it), so
// number signs inside a heading's text are never touched. The headings of included documents
// stand in the parse at their include directive: they are counted, so the document's own later
// headings keep the numbers they have in the whole screenplay, but nothing is ever written into
// the directive itself.
class SceneNumbering {
public:
    enum class Kind {
        add,
        remove,
    };

    // What the work reads, taken on the main thread.
    struct Snapshot {
        QString text;
        ParsedDocumentType type = ParsedDocumentType::fountain;
        QUrl parentFileURL;
        QMap<QString, QByteArray> includes;
    };
    static Snapshot snapshot(const Document& document, const QString& text);

    // Told fractions from 0 to 1 as the work goes on (on the working thread).
    using ProgressHandler = std::function<void(double fraction)>;
    // Asked between steps; true stops the work.
    using CancelTest = std::function<bool()>;

    // Parses the snapshot (progress 0.1 before, 0.3 after) and numbers or un-numbers it.
    static std::optional<QString> run(
        Kind kind, const Snapshot& snapshot, const ProgressHandler& progress, const CancelTest& cancelled);

    // `elements` are a parse of `text`. Numbers every scene heading 1, 2, 3 … in order: " #n#"
    // replaces a heading's scene number (and the spaces around it) or is appended to it. Reports
    // 0.3 + 0.3 × i ÷ E at every 100th element and 0.6 + 0.4 × k ÷ H at every 10th replacement.
    static std::optional<QString> numbered(const QString& text, const ElementList& elements,
        const ProgressHandler& progress = {}, const CancelTest& cancelled = {});
    // Takes every heading's scene number and the spaces before it away. Reports
    // 0.3 + 0.7 × i ÷ E at every 100th element visited (from the last).
    static std::optional<QString> withoutNumbers(const QString& text, const ElementList& elements,
        const ProgressHandler& progress = {}, const CancelTest& cancelled = {});

    // Where `heading` (a range of `text`) holds a scene number: the number, its signs and the
    // spaces around it; none when it ends in no such number.
    static std::optional<Range> numberRange(const QString& text, Range heading);
};

} // namespace tw
