/*
 * Turns document signals into the navigator's rows. A build takes a snapshot on the main thread,
 * outlines it on m_queue and posts the result back, where the search string filters it. Build
 * numbers rise with each request, which lets m_firstAccepted and m_lastShown refuse cancelled or
 * overtaken results. Between builds textChanged() narrows down what was edited, so the shared
 * Follower need not scan everything again. Highlighting the selection's row runs on its own queue
 * after a delay.
 */
#include "sideboard/model/NavigatorOutlineModel.h"

#include "Parsers/TWDScriptOutliner.h"
#include "common/Global.h"
#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "sideboard/model/IncrementalOutline.h"

#include <deque>
#include <utility>

namespace tw {

// Shared with the build operations, so one still running when the model goes keeps the outline
// alive. The lock covers every field: the main thread appends changes while operations consume
// them.
struct NavigatorOutlineModel::Follower {
    std::mutex lock;
    IncrementalOutline outline;
    // The build whose text the outline holds.
    quint64 build = 0;
    // The change each build that took a text made since the build before it that took one.
    std::deque<std::pair<quint64, IncrementalOutline::Change>> changes;
};

NavigatorOutlineModel::NavigatorOutlineModel(TimerScheduler* timers, QObject* parent)
    : QObject(parent)
    , m_timers(timers)
    , m_follower(std::make_shared<Follower>())
    , m_highlightQueue(std::make_unique<OperationQueue>())
    , m_queue(std::make_unique<OperationQueue>())
{
}

NavigatorOutlineModel::~NavigatorOutlineModel()
{
    unbind();
    cancelAll();
}

Document* NavigatorOutlineModel::document() const
{
    return m_document.data();
}

// Only connects: no build is requested and the shown rows stay. Old connections go first, so
// binding the same document again, as the storage handler does, delivers no signal twice.
void NavigatorOutlineModel::bind(Document* document)
{
    unbind();
    m_document = document;
    // Changes made while unbound went unseen.
    m_changeKnown = false;
    if (!document)
        return;
    // A document handed another storage is followed afresh.
    m_connections.append(
        connect(document, &Document::textStorageChanged, this, [this] { bind(m_document); }));
    if (const std::shared_ptr<TextStorage> storage = document->textStorage())
        m_connections.append(connect(
            storage.get(), &QTextDocument::contentsChange, this, &NavigatorOutlineModel::textChanged));
    // Older builds are cancelled and highlighting is held back until the new outline is shown,
    // since the present rows carry positions in the old text. The filter signal below adds a build
    // without either.
    m_connections.append(connect(document, &Document::documentDidUpdateChanged, this, [this] {
        m_suppressHighlighting = true;
        updateOutline();
    }));
    m_connections.append(connect(
        document, &Document::selectedRangeChanged, this, &NavigatorOutlineModel::highlightSelectedRange));
    m_connections.append(connect(
        document, &Document::navigatorItemsDidChangeChanged, this, &NavigatorOutlineModel::outlineDocument));
}

// Tracks what stayed the same at both ends since the last build's text; it starts no build. With
// 100 characters tracked, replacing 5 at 40 by 8 gives prefix 40, suffix 55, size 103; inserting 1
// at 10 then gives prefix 10, suffix still 55, size 104.
void NavigatorOutlineModel::textChanged(int position, int charsRemoved, int charsAdded)
{
    if (!m_changeKnown)
        return;
    // A report that does not fit the text as followed so far (the storage reports its closing
    // paragraph separator at times) makes the next build read everything.
    if (position < 0 || charsRemoved < 0 || charsAdded < 0 || position + charsRemoved > m_trackedSize) {
        m_changeKnown = false;
        return;
    }
    m_unchangedPrefix = std::min<qsizetype>(m_unchangedPrefix, position);
    m_unchangedSuffix = std::min<qsizetype>(m_unchangedSuffix, m_trackedSize - position - charsRemoved);
    m_trackedSize += charsAdded - charsRemoved;
}

qsizetype NavigatorOutlineModel::charactersRescanned() const
{
    std::lock_guard guard(m_follower->lock);
    return m_follower->outline.charactersRescanned();
}

void NavigatorOutlineModel::unbind()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

// Starts over: with m_nextBuild at 7, builds up to 6 fall below m_firstAccepted and are refused by
// startBuild() and showOutline(), while the request made here becomes build 7.
void NavigatorOutlineModel::updateOutline()
{
    m_queue->cancelAllOperations();
    // Builds already finished and on their way to the main thread are dropped as well.
    m_firstAccepted = m_nextBuild;
    outlineDocument();
}

void NavigatorOutlineModel::outlineDocument()
{
    if (m_suspended) {
        m_buildRequestedWhileSuspended = true;
        return;
    }
    // Numbered at the request, not at the start, so a later updateOutline() can also drop a build
    // still waiting in the main queue.
    const quint64 build = m_nextBuild++;
    QPointer<NavigatorOutlineModel> self(this);
    MainQueue::post([self, build] {
        if (self)
            self->startBuild(build);
    });
}

void NavigatorOutlineModel::cancelAll()
{
    m_firstAccepted = m_nextBuild;
    m_queue->cancelAllOperations();
    m_highlightQueue->cancelAllOperations();
    if (m_highlightTimer) {
        m_timers->cancel(m_highlightTimer);
        m_highlightTimer = 0;
    }
}

// Suspending stops the pending highlight but lets a running build finish and show its rows.
// Resuming makes one build however many were requested, or else renews the highlight, as the
// selection may have moved.
void NavigatorOutlineModel::setSuspended(bool suspended)
{
    if (m_suspended == suspended)
        return;
    m_suspended = suspended;
    if (suspended) {
        if (m_highlightTimer) {
            m_timers->cancel(m_highlightTimer);
            m_highlightTimer = 0;
        }
        return;
    }
    if (std::exchange(m_buildRequestedWhileSuspended, false))
        updateOutline();
    else
        highlightSelectedRange();
}

// Gathers on the main thread all that an operation needs, so the worker touches neither the
// document nor the preferences.
NavigatorOutlineModel::BuildInput NavigatorOutlineModel::inputFromDocument(const Document& document)
{
    BuildInput input;
    if (const std::shared_ptr<TextStorage> storage = document.textStorage())
        input.text = storage->snapshot();
    input.selectedRange = document.selectedRange();
    input.filters = document.navigatorFilters();
    input.sceneHeadingsAllowed = document.mode() == DocumentMode::fountain;
    input.stripMarkup = !UserDefaults::standard().boolForKey(Global::UserDefaults::showMarkupInNavigator());
    return input;
}

// Apart from the selection, these settings form the key IncrementalOutline compares, so changing
// one makes the next update a full scan.
void NavigatorOutlineModel::configureOutliner(TWDScriptOutliner& outliner, const BuildInput& input)
{
    outliner.stripMarkup = input.stripMarkup;
    outliner.setSelectedRange(input.selectedRange);
    outliner.showNotes = input.filters.notes;
    outliner.showSynopses = input.filters.synopses;
    outliner.showSectionHeaders = input.filters.sectionHeaders;
    outliner.showLinks = input.filters.links;
    outliner.showReferenceLinks = input.filters.referenceLinks;
    outliner.showImages = input.filters.images;
    outliner.showIncludedFiles = input.filters.includedFiles;
    outliner.showSceneHeaders = input.sceneHeadingsAllowed && input.filters.sceneHeaders;
}

void NavigatorOutlineModel::startBuild(quint64 build)
{
    if (build < m_firstAccepted)
        return;
    if (m_suspended) {
        m_buildRequestedWhileSuspended = true;
        return;
    }
    const Document* document = m_document.data();
    // Without a document or text storage the list keeps what it shows.
    if (!document || !document->textStorage())
        return;
    BuildInput input = inputFromDocument(*document);
    // What changed since the text the previous build read; from here on, changes count from
    // this text.
    const qsizetype size = input.text.size();
    // A tracked length that differs from the snapshot's means an edit went unreported; prefix and
    // suffix then prove nothing and the whole text is read.
    const IncrementalOutline::Change change = m_changeKnown && m_trackedSize == size
        ? IncrementalOutline::unchangedOutside(m_unchangedPrefix, m_unchangedSuffix)
        : IncrementalOutline::fullChange();
    m_changeKnown = true;
    m_trackedSize = size;
    // Both at the full size mean no change yet; textChanged() lowers them. IncrementalOutline
    // clamps the overlap.
    m_unchangedPrefix = size;
    m_unchangedSuffix = size;
    {
        std::lock_guard guard(m_follower->lock);
        // Stays queued if the operation is cancelled before it runs; the next build then adds this
        // change to its own.
        m_follower->changes.emplace_back(build, change);
    }

    QPointer<NavigatorOutlineModel> self(this);
    auto operation
        = Operation::create([self, build, follower = m_follower, input = std::move(input)](Operation& op) {
              if (op.isCancelled())
                  return;
              TWDScriptOutliner outliner;
              configureOutliner(outliner, input);
              if (op.isCancelled())
                  return;
              IncrementalOutline::Result outline;
              {
                  std::lock_guard guard(follower->lock);
                  // A newer build has already read a newer text; this one's result would not be shown.
                  if (follower->build > build)
                      return;
                  // The changes of the builds in between (cancelled before they ran) add up.
                  IncrementalOutline::Change since { 0, 0, false };
                  bool first = true;
                  while (!follower->changes.empty() && follower->changes.front().first <= build) {
                      const IncrementalOutline::Change& next = follower->changes.front().second;
                      since.full = since.full || next.full;
                      // The smallest prefix and suffix cover all the edits: (40, 55) followed by
                      // (70, 30) gives (40, 30).
                      since.prefix = first ? next.prefix : std::min(since.prefix, next.prefix);
                      since.suffix = first ? next.suffix : std::min(since.suffix, next.suffix);
                      first = false;
                      follower->changes.pop_front();
                  }
                  if (first)
                      since = IncrementalOutline::fullChange();
                  const ChunkedText& text = input.text;
                  outline = follower->outline.update(
                      text.size(),
                      [&text](qsizetype position, qsizetype length) { return text.mid(position, length); },
                      since, outliner);
                  // Recorded even if the result is dropped below: the outline now holds this text,
                  // and later changes count from it.
                  follower->build = build;
              }
              if (op.isCancelled())
                  return;
              QList<TWDOutlineObject> items = std::move(outline.items);
              const quint64 selected = outline.selectedItemIndex;
              // Keeps the operation alive until the posted task has run, so a cancel made in
              // between is still noticed.
              const std::shared_ptr<Operation> keep = op.shared_from_this();
              MainQueue::post([self, keep, build, items = std::move(items), selected] {
                  if (self && !keep->isCancelled())
                      self->showOutline(build, items, selected);
              });
          });
    m_queue->addOperation(operation);
}

// Refuses a result older than the one shown, so the rows never go back to an earlier text. An
// empty outline clears the list, without the blank first row updateItems() adds.
void NavigatorOutlineModel::showOutline(
    quint64 build, const QList<TWDOutlineObject>& items, quint64 selectedItemIndex)
{
    if (build < m_firstAccepted || build < m_lastShown)
        return;
    m_lastShown = build;
    m_allItems = items;
    if (m_allItems.isEmpty())
        replaceItems({});
    else
        updateItems();
    // The index counts in the unfiltered outline, without the blank first row, and can equal the
    // number of items when the last match gave no item.
    Q_EMIT outlineShown(selectedItemIndex);
    m_suppressHighlighting = false;
    highlightSelectedRange();
}

void NavigatorOutlineModel::setSearchString(const QString& search)
{
    m_searchString = search;
    updateItems();
}

QList<TWDOutlineObject> NavigatorOutlineModel::filteredItems(
    const QList<TWDOutlineObject>& items, const QString& search)
{
    // Skipping spaces and tabs only decides whether the search is blank, which keeps every item;
    // matching uses the string as given.
    qsizetype first = 0;
    qsizetype last = search.size();
    while (first < last && (search.at(first) == u' ' || search.at(first) == u'\t'))
        ++first;
    while (last > first && (search.at(last - 1) == u' ' || search.at(last - 1) == u'\t'))
        --last;
    if (first == last)
        return items;
    QList<TWDOutlineObject> kept;
    for (const TWDOutlineObject& item : items) {
        if (item.text.contains(search, Qt::CaseInsensitive))
            kept.append(item);
    }
    return kept;
}

// An empty object comes before the matches, so the first match is row 1 and a search without
// matches still leaves one row.
void NavigatorOutlineModel::updateItems()
{
    QList<TWDOutlineObject> rows;
    rows.append(TWDOutlineObject());
    rows.append(filteredItems(m_allItems, m_searchString));
    replaceItems(std::move(rows));
}

void NavigatorOutlineModel::replaceItems(QList<TWDOutlineObject> items)
{
    m_items = std::move(items);
    // The rows are new: the remembered active row no longer names one of them, and keeping it
    // would stop the next highlight from marking the same position again.
    m_foundItemIndex = -1;
    Q_EMIT itemsChanged(!m_items.isEmpty());
}

void NavigatorOutlineModel::clearHighlighting()
{
    for (TWDOutlineObject& item : m_items)
        item.active = false;
}

// Clears every active mark on the way. The last item starting before the range's end wins: with
// items at 0, 40 and 90 and a range ending at 50, that is index 1. None if no item starts before
// the end.
std::optional<int> NavigatorOutlineModel::indexOfItemClosestToRange(
    QList<TWDOutlineObject>& items, Range range)
{
    std::optional<int> found;
    const qsizetype end = range.end();
    for (int i = 0; i < items.size(); ++i) {
        items[i].active = false;
        if (items.at(i).range.location < end)
            found = i;
    }
    return found;
}

// The same choice made from bare locations, so the worker needs no rows and changes none.
std::optional<int> NavigatorOutlineModel::indexOfLocationClosestToRange(
    const QList<qsizetype>& locations, Range range)
{
    std::optional<int> found;
    const qsizetype end = range.end();
    for (int i = 0; i < locations.size(); ++i) {
        if (locations.at(i) < end)
            found = i;
    }
    return found;
}

// Each call cancels earlier searches and restarts the delay, so a quick run of selection changes
// ends in one search.
void NavigatorOutlineModel::highlightSelectedRange()
{
    if (m_suspended)
        return;
    m_highlightQueue->cancelAllOperations();
    m_highlightQueue->setMaxConcurrentOperationCount(1);
    if (m_highlightTimer)
        m_timers->cancel(m_highlightTimer);
    QPointer<NavigatorOutlineModel> self(this);
    m_highlightTimer = m_timers->schedule(highlightDelay, [self] {
        if (!self)
            return;
        self->m_highlightTimer = 0;
        self->addHighlightOperation();
    });
}

bool NavigatorOutlineModel::isHighlightPending() const
{
    return m_highlightTimer != 0 || m_highlightQueue->operationCount() > 0;
}

void NavigatorOutlineModel::addHighlightOperation()
{
    if (m_suppressHighlighting || !m_document)
        return;
    // Read when the delay is over, so the search uses the latest selection.
    const Range selection = m_document->selectedRange();
    if (selection.isNotFound())
        return;
    // The rows are copied here, on the main thread, which alone changes them.
    QList<qsizetype> locations;
    locations.reserve(m_items.size());
    for (const TWDOutlineObject& item : std::as_const(m_items))
        locations.append(item.range.location);
    const quint64 request = m_nextHighlight++;
    QPointer<NavigatorOutlineModel> self(this);
    auto operation
        = Operation::create([self, request, selection, locations = std::move(locations)](Operation& op) {
              if (op.isCancelled())
                  return;
              const std::optional<int> row = indexOfLocationClosestToRange(locations, selection);
              if (!row || op.isCancelled())
                  return;
              const std::shared_ptr<Operation> keep = op.shared_from_this();
              MainQueue::post([self, keep, request, row = *row] {
                  if (self && !keep->isCancelled())
                      self->highlightRow(request, row);
              });
          });
    m_highlightQueue->addOperation(operation);
}

// Results older than the last one applied are dropped, and a row already remembered sends no
// second activeRowChanged().
void NavigatorOutlineModel::highlightRow(quint64 request, int row)
{
    if (request < m_lastHighlight || row == m_foundItemIndex)
        return;
    m_lastHighlight = request;
    if (row < m_items.size()) {
        clearHighlighting();
        m_items[row].active = true;
        m_foundItemIndex = row;
        Q_EMIT activeRowChanged(row);
        return;
    }
    // The rows changed after the search: only remembered.
    m_foundItemIndex = row;
}

// Exports the rows as shown, so a search limits the result. Each entry is followed by a blank
// line, the last one too: "A\n\nB\n\n". None means there are no rows; rows of type none alone give
// an empty string.
std::optional<QString> NavigatorOutlineModel::exportString() const
{
    if (m_items.isEmpty())
        return std::nullopt;
    QString text;
    for (const TWDOutlineObject& item : m_items) {
        if (item.type == TWDOutlineObjectType::none)
            continue;
        text += item.rawText;
        text += u"\n\n";
    }
    return text;
}

} // namespace tw
