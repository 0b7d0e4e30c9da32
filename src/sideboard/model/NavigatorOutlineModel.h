#pragma once

#include "Parsers/TWDOutlineObject.h"
#include "documents/ChunkedText.h"
#include "documents/NavigationOptions.h"
#include "platform/OperationQueue.h"
#include "platform/Range.h"
#include "platform/TimerScheduler.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace tw {

class Document;
class IncrementalOutline;
class TWDScriptOutliner;

// The navigator's list without a widget: it builds the outline of a document in the background,
// narrows it by the search text, keeps the rows the table shows and marks the row at the editor's
// selection as active.
//
// Rows: items() is empty (nothing to show) or a blank item (kind none) followed by the outline
// items whose text contains the search string, in text order; a row number is therefore one more
// than the item's position in the narrowed list.
//
// Builds: everything a build reads (the text, the selection, the filters, the document's mode and
// the mark-up setting) is copied on the main thread on the event-loop turn after the request; the
// scan runs on a queue of its own and its result comes back to the main thread. Only the newest
// build changes the list: a cancelling request (updateOutline) drops every build requested before
// it, and a result older than the one on screen is never shown. A build re-reads only what the
// text storage reported as changed since the text the last build read (the outline keeps the
// matches of the rest); a storage change it could not follow makes the next build read all.
//
// Highlights: a selection change waits 0.25 s (a newer one restarts the wait), then the row of the
// last item starting before the end of the selection is found over a copy of the rows and marked
// active on the main thread, unless highlighting is suppressed.
//
// Main thread only, apart from the work it queues.
class NavigatorOutlineModel : public QObject {
    Q_OBJECT

public:
    static constexpr double highlightDelay = 0.25;

    // `timers` runs the highlight delay; it must outlive the model.
    explicit NavigatorOutlineModel(TimerScheduler* timers, QObject* parent = nullptr);
    ~NavigatorOutlineModel() override;

    // The document is held weakly. Binding follows its text updates (a cancelling rebuild with
    // highlighting suppressed until the outline shows), its selection (a highlight) and its filter
    // changes (a rebuild that cancels nothing); unbind() stops following.
    Document* document() const;
    void bind(Document* document);
    void unbind();

    // Cancels every build not yet shown, then requests a new one.
    void updateOutline();
    // Requests a build without cancelling the others.
    void outlineDocument();
    // Cancels everything queued and pending (the window is closing).
    void cancelAll();

    // While suspended (the list is not on screen) build requests are only noted and highlights
    // are not searched; resuming runs one cancelling build if any was requested meanwhile, and a
    // highlight of the current selection.
    bool isSuspended() const { return m_suspended; }
    void setSuspended(bool suspended);

    // The last complete outline, before the search narrows it.
    const QList<TWDOutlineObject>& allItems() const { return m_allItems; }
    // The rows of the table (see the class comment).
    const QList<TWDOutlineObject>& items() const { return m_items; }

    QString searchString() const { return m_searchString; }
    // Stores the search text and narrows the rows again.
    void setSearchString(const QString& search);
    // Re-applies the search to allItems().
    void updateItems();

    bool suppressHighlighting() const { return m_suppressHighlighting; }
    void setSuppressHighlighting(bool suppress) { m_suppressHighlighting = suppress; }
    // The row last marked active by a highlight; -1 before the first one and after the rows change.
    int foundItemIndex() const { return m_foundItemIndex; }
    // Whether a highlight is under way: its delay runs or its search has not finished. A search
    // that found a row has handed it to the main queue by the time it finishes.
    bool isHighlightPending() const;
    // Clears the active flag of every row.
    void clearHighlighting();

    // Restarts the highlight delay.
    void highlightSelectedRange();
    // Queues the search for the row at the current selection unless suppressed.
    void addHighlightOperation();

    // The text of the export command: none for no rows, else each listed item's raw text followed
    // by a blank line.
    std::optional<QString> exportString() const;

    // The items that pass `search`: all of them when the search is empty or only spaces and
    // tabs, otherwise those whose display text contains the untrimmed search, ignoring case.
    static QList<TWDOutlineObject> filteredItems(const QList<TWDOutlineObject>& items, const QString& search);

    // The row of the last item whose location lies before the end of `range`; none when no item
    // does (no items, or a range ending at 0). Every item's active flag is cleared.
    static std::optional<int> indexOfItemClosestToRange(QList<TWDOutlineObject>& items, Range range);
    // The same search over item locations alone, for a copy taken off the main thread.
    static std::optional<int> indexOfLocationClosestToRange(const QList<qsizetype>& locations, Range range);

    // What a build copies from a document on the main thread.
    struct BuildInput {
        // A snapshot, made one string on the build's thread.
        ChunkedText text;
        Range selectedRange;
        NavigationOptions filters;
        bool sceneHeadingsAllowed = true; // Fountain documents only
        bool stripMarkup = false;
    };
    static BuildInput inputFromDocument(const Document& document);
    // Sets the scanner's flags from the input: the document's filters, scene headings only in
    // Fountain documents, mark-up stripping from the setting.
    static void configureOutliner(TWDScriptOutliner& outliner, const BuildInput& input);

    // Builds requested so far (for tests and diagnostics).
    quint64 buildsRequested() const { return m_nextBuild - 1; }
    // Characters the last finished build read again (for tests and diagnostics).
    qsizetype charactersRescanned() const;

Q_SIGNALS:
    // The rows were replaced; the table reloads. hasItems tells the outline from the placeholder.
    void itemsChanged(bool hasItems);
    // A build's outline was shown; `selectedItemIndex` is the scanner's row near the selection,
    // which the table scrolls into view.
    void outlineShown(quint64 selectedItemIndex);
    // The row marked active by a highlight changed; the table reloads and scrolls to it.
    void activeRowChanged(int row);

private:
    // The outline kept between builds, shared with the build operations.
    struct Follower;

    void startBuild(quint64 build);
    void textChanged(int position, int charsRemoved, int charsAdded);
    void showOutline(quint64 build, const QList<TWDOutlineObject>& items, quint64 selectedItemIndex);
    void replaceItems(QList<TWDOutlineObject> items);
    void highlightRow(quint64 request, int row);

    TimerScheduler* m_timers;
    QPointer<Document> m_document;
    QList<QMetaObject::Connection> m_connections;

    QList<TWDOutlineObject> m_allItems;
    QList<TWDOutlineObject> m_items;
    QString m_searchString;
    bool m_suppressHighlighting = false;
    int m_foundItemIndex = -1;
    bool m_suspended = false;
    bool m_buildRequestedWhileSuspended = false;

    // Builds are numbered in request order. Those below m_firstAccepted were cancelled by a later
    // request; m_lastShown is the newest one on screen.
    quint64 m_nextBuild = 1;
    quint64 m_firstAccepted = 1;
    quint64 m_lastShown = 0;
    quint64 m_nextHighlight = 1;
    quint64 m_lastHighlight = 0;
    TimerScheduler::Handle m_highlightTimer = 0;

    // What changed since the text the last build read: the first m_unchangedPrefix and the last
    // m_unchangedSuffix characters of the m_trackedSize characters now there are as they were.
    bool m_changeKnown = false;
    qsizetype m_trackedSize = 0;
    qsizetype m_unchangedPrefix = 0;
    qsizetype m_unchangedSuffix = 0;
    std::shared_ptr<Follower> m_follower;

    // Declared last: destroyed first, so no queued work outlives the fields it reports to.
    std::unique_ptr<OperationQueue> m_highlightQueue;
    std::unique_ptr<OperationQueue> m_queue;
};

} // namespace tw
