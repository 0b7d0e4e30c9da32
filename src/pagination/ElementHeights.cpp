#include "pagination/ElementHeights.h"

#include "pagination/LayoutThreads.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <utility>

namespace tw {

using Alignment = ParagraphStyle::Alignment;

namespace {

// Characters laid out by measuring, on every thread, since the process began.
std::atomic<qint64> charactersLaidOutSoFar { 0 };

void countLaidOut(qsizetype characters)
{
    charactersLaidOutSoFar.fetch_add(characters, std::memory_order_relaxed);
}

ElementType kindOf(const PaginatedElement& element)
{
    return element.element ? element.element->type : ElementType::action;
}

bool isKind(const PaginatedElementPtr& element, ElementType type)
{
    return element && element->element && element->element->type == type;
}

bool isCharacterCue(const PaginatedElement& element)
{
    const ElementType kind = kindOf(element);
    return element.element
        && (kind == ElementType::characterCue || kind == ElementType::dualDialogueCharacterCue);
}

// The height an element takes in a sum: the space above it plus its measured height.
qreal heightOf(const PaginatedElement& element)
{
    return element.frame.y() + element.frame.height();
}

bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar(0x2029);
}

// Whether every line of `text` is as high as its paragraph style fixes (one minimum and
// maximum line height) and its paragraphs add no space around them; pictures raise their
// lines, so text holding one is not.
bool hasUniformLines(const AttributedString& text)
{
    if (text.string().contains(QChar(0xFFFC)))
        return false;
    for (const AttributedString::Run& run : text.runs()) {
        const std::optional<ParagraphStyle> style = run.attributes.paragraphStyle();
        const bool fixed = style && style->minimumLineHeight() > 0
            && style->minimumLineHeight() == style->maximumLineHeight() && style->paragraphSpacing() == 0
            && style->paragraphSpacingBefore() == 0;
        if (!fixed)
            return false;
    }
    return true;
}

// Texts of this length or more are kept only among the last measured: hashing and comparing
// them costs about as much as the lookup saves.
constexpr qsizetype LongTextLength = 512;
// How many texts are kept as measured last.
constexpr qsizetype RecentCount = 4;

// Whether a line ends its paragraph (with the separator it holds; a CR LF pair counts once).
// The line's range lies `shift` characters further on than in `string`.
bool endsParagraph(const QString& string, const TextMeasurer::Line& line, qsizetype shift = 0)
{
    const qsizetype end = line.range.end() - shift;
    return line.range.length > 0 && end > 0 && end <= string.size()
        && isParagraphSeparator(string.at(end - 1));
}

// The space the paragraph style at `index` sets above its paragraph, without making a default
// style (which allocates) where there is none.
qreal spacingBeforeAt(const AttributedString& text, qsizetype index)
{
    const std::optional<ParagraphStyle> style
        = text.attributesAt(std::min(index, text.length() - 1)).paragraphStyle();
    return style ? style->paragraphSpacingBefore() : ParagraphStyle().paragraphSpacingBefore();
}

std::vector<qsizetype> paragraphFirstLines(const QString& string, const QList<TextMeasurer::Line>& lines)
{
    std::vector<qsizetype> first;
    first.reserve(size_t(lines.size()));
    qsizetype current = 0;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        first.push_back(current);
        if (endsParagraph(string, lines.at(index)))
            current = index + 1;
    }
    return first;
}

ParagraphStyle paragraphStyleAt(const AttributedString& text, qsizetype index)
{
    // An empty final line takes its style from the separator before it.
    return text.attributesAt(std::min(index, text.length() - 1)).paragraphStyle().value_or(ParagraphStyle());
}

// Whether the characters of `string` are all of the scripts below Hebrew and none is a tab:
// such text has no right-to-left runs whose order could depend on what follows, and no
// character whose shape or width depends on its line's other characters.
bool isSimpleText(QStringView string)
{
    return std::all_of(
        string.cbegin(), string.cend(), [](QChar c) { return c.unicode() < 0x0590 && c.unicode() != u'\t'; });
}

// Whether every character of `string` comes before the combining marks and none is a tab: text
// laid out without shaping, one glyph a character, whose lines break alike wherever its
// paragraph begins.
bool isUnshapedText(QStringView string)
{
    return std::all_of(
        string.cbegin(), string.cend(), [](QChar c) { return c.unicode() < 0x0300 && c.unicode() != u'\t'; });
}

// A blank after which a line may break, or a paragraph separator.
bool isBreakingBlank(QChar c)
{
    return c == u' ' || isParagraphSeparator(c);
}

} // namespace

ElementHeights::ElementHeights(const PaginationContext& context, std::function<bool()> pageHasElements)
    : m_context(context)
    , m_pageHasElements(std::move(pageHasElements))
{
}

ElementHeights::MeasuredTextPtr ElementHeights::recentlyMeasured(
    const AttributedString& text, qreal width) const
{
    for (const MeasuredTextPtr& entry : m_recent) {
        // The same characters in memory make the string comparison below immediate.
        if (entry->width == width && entry->text.string().constData() == text.string().constData()
            && entry->text == text)
            return entry;
    }
    return nullptr;
}

void ElementHeights::SharedLayouts::adopt(Batch batch)
{
    LayoutTable earlier;
    {
        const std::lock_guard lock(m_mutex);
        earlier = std::exchange(m_table, std::move(batch.m_table));
    }
    // The layouts no longer kept are freed here, outside the lock.
}

void ElementHeights::SharedLayouts::clear()
{
    adopt(Batch());
}

bool ElementHeights::SharedLayouts::isEmpty() const
{
    const std::lock_guard lock(m_mutex);
    return m_table.isEmpty();
}

ElementHeights::LayoutTable ElementHeights::SharedLayouts::snapshot() const
{
    const std::lock_guard lock(m_mutex);
    return m_table;
}

ElementHeights::MeasuredTextPtr ElementHeights::LayoutTable::find(
    const AttributedString& text, qreal width) const
{
    if (added) {
        if (MeasuredTextPtr entry = findIn(*added, text, width))
            return entry;
    }
    return settled ? findIn(*settled, text, width) : nullptr;
}

bool ElementHeights::LayoutTable::holds(const MeasuredTextPtr& entry) const
{
    const auto inside = [&entry](const MeasuredTexts* texts) {
        if (!texts)
            return false;
        const auto bucket = texts->constFind(entry->text.string());
        return bucket != texts->cend() && holdsAlike(*bucket, entry);
    };
    return inside(added.get()) || inside(settled.get());
}

bool ElementHeights::holdsAlike(const QList<MeasuredTextPtr>& bucket, const MeasuredTextPtr& entry)
{
    return std::any_of(bucket.cbegin(), bucket.cend(), [&entry](const MeasuredTextPtr& kept) {
        return kept == entry || (kept->width == entry->width && kept->text == entry->text);
    });
}

ElementHeights::SharedLayouts::Batch ElementHeights::usedLayouts() const
{
    completeUsedLayouts();
    SharedLayouts::Batch batch;
    if (m_offered) {
        batch.m_table = *m_offered;
    } else {
        batch.m_table.settled = std::make_shared<const MeasuredTexts>(m_used);
        batch.m_table.characters = m_usedCharacters;
    }
    return batch;
}

void ElementHeights::completeUsedLayouts() const
{
    // What is computed on first use is computed now, on this run's thread, so that the entries
    // are only read from here on, by whichever thread finds them. The earlier runs' entries
    // were completed by their own runs.
    if (m_usedLayoutsComplete)
        return;
    for (const QList<MeasuredTextPtr>& bucket : m_used) {
        for (const MeasuredTextPtr& entry : bucket) {
            entry->boundingHeight();
            entry->drawing();
        }
    }
    m_usedLayoutsComplete = true;
}

void ElementHeights::keepEarlierLayouts()
{
    completeUsedLayouts();
    if (m_usedCharacters + m_shared.characters <= SharedLayouts::LimitCharacters) {
        // Both fit: the earlier runs' texts as they are, with this run's own added. An entry
        // equal to one kept lays out alike. After a key only the texts it changed are new, so
        // the large table stays shared and only the small one is copied.
        LayoutTable offered = m_shared;
        MeasuredTexts added = m_shared.added ? *m_shared.added : MeasuredTexts();
        qsizetype addedEntries = 0;
        for (const QList<MeasuredTextPtr>& bucket : std::as_const(added))
            addedEntries += bucket.size();
        for (const QList<MeasuredTextPtr>& bucket : std::as_const(m_used)) {
            for (const MeasuredTextPtr& entry : bucket) {
                if (m_shared.holds(entry))
                    continue;
                QList<MeasuredTextPtr>& kept = added[entry->text.string()];
                if (!holdsAlike(kept, entry)) {
                    kept.append(entry);
                    ++addedEntries;
                    offered.characters += entry->text.length();
                }
            }
        }
        const qsizetype settledEntries = offered.settled ? offered.settled->size() : 0;
        if (addedEntries > std::max<qsizetype>(MergedAddedEntries, settledEntries / 8)) {
            MeasuredTexts merged = offered.settled ? *offered.settled : MeasuredTexts();
            for (auto bucket = added.cbegin(); bucket != added.cend(); ++bucket)
                merged[bucket.key()].append(bucket.value());
            offered.settled = std::make_shared<const MeasuredTexts>(std::move(merged));
            offered.added.reset();
        } else {
            offered.added = std::make_shared<const MeasuredTexts>(std::move(added));
        }
        m_offered = std::move(offered);
        return;
    }
    const auto keepSome = [this](const MeasuredTexts* texts) {
        if (!texts)
            return true;
        for (auto bucket = texts->cbegin(); bucket != texts->cend(); ++bucket) {
            for (const MeasuredTextPtr& entry : bucket.value()) {
                if (m_usedCharacters + entry->text.length() > SharedLayouts::LimitCharacters)
                    return false;
                QList<MeasuredTextPtr>& used = m_used[bucket.key()];
                if (!holdsAlike(used, entry)) {
                    used.append(entry);
                    m_usedCharacters += entry->text.length();
                }
            }
        }
        return true;
    };
    if (keepSome(m_shared.added.get()))
        keepSome(m_shared.settled.get());
}

ElementHeights::MeasuredTextPtr ElementHeights::findIn(
    const MeasuredTexts& texts, const AttributedString& text, qreal width)
{
    const auto found = texts.constFind(text.string());
    if (found == texts.cend())
        return nullptr;
    for (const MeasuredTextPtr& entry : *found) {
        if (entry->width == width && entry->text == text)
            return entry;
    }
    return nullptr;
}

const ElementHeights::MeasuredText& ElementHeights::remember(MeasuredTextPtr entry)
{
    const MeasuredText& result = *entry;
    // Only a text laid out whole on its own is offered to later runs: its lines are those of
    // the text alone, whatever it was cut from.
    if (entry->isWholeStore() && m_usedCharacters + entry->text.length() <= SharedLayouts::LimitCharacters) {
        QList<MeasuredTextPtr>& bucket = m_used[entry->text.string()];
        if (!bucket.contains(entry)) {
            bucket.append(entry);
            m_usedCharacters += entry->text.length();
            m_usedLayoutsComplete = false;
        }
    }
    if (entry->text.length() < LongTextLength) {
        QList<MeasuredTextPtr>& bucket = m_measuredTexts[entry->text.string()];
        if (!bucket.contains(entry))
            bucket.append(entry);
    }
    m_recent.removeOne(entry);
    m_recent.prepend(std::move(entry));
    if (m_recent.size() > RecentCount)
        m_recent.removeLast();
    return result;
}

const ElementHeights::MeasuredText& ElementHeights::measured(const AttributedString& text, qreal width)
{
    if (MeasuredTextPtr recent = recentlyMeasured(text, width))
        return remember(std::move(recent));
    if (text.length() < LongTextLength) {
        if (MeasuredTextPtr known = findIn(m_measuredTexts, text, width))
            return remember(std::move(known));
    }
    if (!m_foundEarlier.isEmpty()) {
        const auto found = m_foundEarlier.constFind(text.string());
        if (found != m_foundEarlier.cend()) {
            for (const FoundText& known : *found) {
                if (known.entry->width == width && known.text == text)
                    return remember(known.entry);
            }
        }
    }
    if (!m_shared.isEmpty()) {
        if (MeasuredTextPtr earlier = m_shared.find(text, width))
            return remember(std::move(earlier));
    }
    if (!m_inAdvance.isEmpty()) {
        // A text laid out in advance stays there for every element that asks for it, however
        // often each asks: a long text is not kept among the measured ones, and one taken
        // away on the first ask would be laid out again here, on the thread that fills pages.
        const auto found = m_inAdvance.constFind(text.string());
        if (found != m_inAdvance.cend()) {
            for (const size_t jobIndex : *found) {
                const AdvanceJob& job = m_jobs[jobIndex];
                if (job.width == width && job.text == text)
                    return remember(takeAdvanceJob(jobIndex));
            }
        }
    }
    return remember(measure(text, width, m_fonts));
}

bool ElementHeights::runAdvanceJob(AdvanceJob& job, TextDrawing::Fonts& fonts)
{
    int expected = AdvanceJob::Pending;
    if (!job.state.compare_exchange_strong(expected, AdvanceJob::Taken, std::memory_order_acq_rel))
        return false;
    job.result = measure(job.text, job.width, fonts);
    job.state.store(AdvanceJob::Done, std::memory_order_release);
    job.state.notify_one();
    return true;
}

ElementHeights::MeasuredTextPtr ElementHeights::takeAdvanceJob(size_t index)
{
    AdvanceJob& job = m_jobs[index];
    runAdvanceJob(job, m_fonts);
    // A helper is laying it out. Meanwhile this thread lays out texts no helper has started
    // (the filling asks for them soon); with none left it sleeps until the helper is done.
    // Jobs before m_firstPending have been seen taken, and are never pending again.
    size_t& ahead = m_firstPending;
    ahead = std::max(ahead, index + 1);
    while (job.state.load(std::memory_order_acquire) != AdvanceJob::Done) {
        while (
            ahead < m_jobCount && m_jobs[ahead].state.load(std::memory_order_relaxed) != AdvanceJob::Pending)
            ++ahead;
        if (ahead < m_jobCount) {
            runAdvanceJob(m_jobs[ahead], m_fonts);
            continue;
        }
        job.state.wait(AdvanceJob::Taken, std::memory_order_acquire);
    }
    return job.result;
}

void ElementHeights::measureInAdvance(
    const QList<PaginatedGroup>& groups, const std::function<void()>& fill, const Progress* progress)
{
    // Below this many characters, starting threads costs more than it saves.
    constexpr qsizetype MinimumCharacters = 20000;
    constexpr qsizetype LongestInAdvance = 4096;
    struct Job {
        AttributedString text;
        qreal width = 0;
        // How many elements ask for a long text: without the helpers each would lay it out.
        qsizetype uses = 1;
    };
    // Each string and width is laid out once. Short texts recur (blank lines, cues,
    // transitions), and the rest find them among the measured texts; a long text that recurs is
    // found among the jobs by every element that asks for it, since long texts are not kept.
    struct Jobs {
        std::vector<Job> jobs;
        QHash<std::pair<QString, qreal>, size_t> jobForText;
        // The characters the jobs lay out, a long text once per use.
        qsizetype characters = 0;
        // Texts laid out by an earlier run, by string.
        std::vector<std::pair<QString, FoundText>> found;
        bool cancelled = false;

        // Takes on `text` at `width`, which `uses` elements ask for, unless an equal job is
        // there already. Copies the text only for a new job.
        void add(const AttributedString& text, qreal width, qsizetype uses)
        {
            const qsizetype length = text.length();
            const auto known = jobForText.constFind(std::pair<QString, qreal> { text.string(), width });
            if (known != jobForText.cend()) {
                // A short text is laid out once whatever its attributes: in others it is left
                // to the page filling, which finds the first among the measured texts.
                if (length < LongTextLength)
                    return;
                Job& first = jobs[*known];
                // Without the helpers each use of a long text is laid out again (long texts are
                // not kept once taken), so each counts towards the work they would take on.
                if (first.text == text) {
                    first.uses += uses;
                    characters += uses * length;
                    return;
                }
            } else {
                jobForText.insert(std::pair<QString, qreal> { text.string(), width }, jobs.size());
            }
            characters += uses * length;
            jobs.push_back(Job { text, width, uses });
        }
    };
    // The jobs of groups [first, end), in document order.
    const auto collect = [this, &groups, progress](qsizetype first, qsizetype end, Jobs& into) {
        for (qsizetype index = first; index < end; ++index) {
            if (progress && progress->isCancelled()) {
                into.cancelled = true;
                return;
            }
            for (const PaginatedElementPtr& element : groups.at(index)) {
                if (!element || !element->element || element->attributedString.isEmpty())
                    continue;
                // Only what heightWithProportionalFont() measures as the element's own text.
                const ElementType kind = element->element->type;
                if (kind == ElementType::directive || kind == ElementType::tableRow
                    || kind == ElementType::inlineImage || kind == ElementType::termList)
                    continue;
                const AttributedString& text = element->attributedString;
                // Long blocks are few; laid out where they are asked for, on the calling thread,
                // they keep the helpers' memory small.
                if (text.length() >= LongestInAdvance)
                    continue;
                // Laid out by an earlier run: kept with the element's own text, which measuring
                // it then finds by comparing the text with itself (the same characters and runs).
                if (!m_shared.isEmpty()) {
                    if (MeasuredTextPtr earlier = m_shared.find(text, element->frame.width())) {
                        into.found.emplace_back(text.string(), FoundText { text, std::move(earlier) });
                        continue;
                    }
                }
                into.add(text, element->frame.width(), 1);
            }
        }
    };
    // A long document's elements are looked over in shares side by side, whose jobs are then
    // taken on in document order: the same jobs as one look over them all.
    constexpr qsizetype GroupsPerShare = 512;
    const int shares
        = int(std::clamp<qsizetype>(groups.size() / GroupsPerShare, 1, LayoutThreads::threadCount()));
    std::vector<Jobs> collected(static_cast<std::size_t>(shares));
    if (shares == 1) {
        collect(0, groups.size(), collected.front());
    } else {
        LayoutThreads::run(shares, [&](int share) {
            collect(groups.size() * share / shares, groups.size() * (share + 1) / shares,
                collected[size_t(share)]);
        });
    }
    Jobs all = std::move(collected.front());
    for (size_t share = 1; share < collected.size(); ++share) {
        all.cancelled = all.cancelled || collected[share].cancelled;
        for (auto& found : collected[share].found)
            all.found.push_back(std::move(found));
        for (const Job& job : collected[share].jobs)
            all.add(job.text, job.width, job.uses);
    }
    collected.clear();
    if (all.cancelled) {
        fill();
        return;
    }
    for (auto& [string, found] : all.found)
        m_foundEarlier[string].append(std::move(found));
    std::vector<Job>& jobs = all.jobs;
    const qsizetype characters = all.characters;
    if (characters < MinimumCharacters) {
        fill();
        return;
    }

    // Indices into the jobs of an earlier call would point into the new ones.
    m_inAdvance.clear();
    m_jobs = std::make_unique<AdvanceJob[]>(jobs.size());
    m_jobCount = jobs.size();
    m_firstPending = 0;
    for (size_t index = 0; index < jobs.size(); ++index) {
        m_jobs[index].text = std::move(jobs[index].text);
        m_jobs[index].width = jobs[index].width;
        m_inAdvance[m_jobs[index].text.string()].append(index);
    }

    // The calling thread fills the pages; helpers only where there is more than one text.
    const int threads
        = int(std::clamp<qsizetype>(std::min<qsizetype>(LayoutThreads::threadCount(), qsizetype(jobs.size())),
            1, LayoutThreads::MaximumThreads));
    std::atomic<size_t> next { 0 };
    std::atomic<bool> filled { false };
    AdvanceJob* const advance = m_jobs.get();
    const size_t count = jobs.size();
    LayoutThreads::run(threads, [&](int thread) {
        if (thread == 0) {
            fill();
            filled.store(true, std::memory_order_relaxed);
            return;
        }
        // Fonts belong to the thread that resolves them.
        TextDrawing::Fonts fonts;
        for (size_t index = next++; index < count && !filled.load(std::memory_order_relaxed);
             index = next++) {
            runAdvanceJob(advance[index], fonts);
        }
    });
}

std::shared_ptr<const ElementHeights::LineStore> ElementHeights::makeStore(
    const AttributedString& text, QList<TextMeasurer::Line> lines, TextDrawing::LineList drawing)
{
    auto store = std::make_shared<LineStore>();
    if (!drawing.empty())
        store->drawing = std::make_shared<const TextDrawing::LineList>(std::move(drawing));
    store->paragraphFirstLine = paragraphFirstLines(text.string(), lines);
    store->spacingBefore.assign(size_t(lines.size()), 0);
    for (qsizetype index = 1; index < lines.size(); ++index) {
        if (store->paragraphFirstLine.at(size_t(index)) == index)
            store->spacingBefore[size_t(index)] = spacingBeforeAt(text, lines.at(index).range.location);
    }
    store->lines = std::move(lines);
    return store;
}

ElementHeights::MeasuredTextPtr ElementHeights::measure(
    const AttributedString& text, qreal width, TextDrawing::Fonts& fonts)
{
    auto entry = std::make_shared<MeasuredText>();
    entry->text = text;
    entry->width = width;
    TextDrawing::LineList drawing;
    QList<TextMeasurer::Line> lines = TextMeasurer::lines(text, width, 0, &drawing, &fonts);
    countLaidOut(text.length());
    entry->store = makeStore(text, std::move(lines), std::move(drawing));
    entry->uniformLines = hasUniformLines(text);
    return entry;
}

void ElementHeights::MeasuredText::forEachLine(
    const std::function<bool(const TextMeasurer::Line&)>& visit) const
{
    for (const TextMeasurer::Line& line : own) {
        if (!visit(line))
            return;
    }
    if (!store)
        return;
    const QList<TextMeasurer::Line>& shared = store->lines;
    if (isWholeStore()) {
        for (const TextMeasurer::Line& line : shared) {
            if (!visit(line))
                return;
        }
        return;
    }
    // Positions are summed from the top in the order a layout of this text sums them, so they
    // come out exactly as that layout's would; baselines keep their distance from the top.
    qreal y = own.isEmpty() ? 0 : own.last().rect.bottom();
    for (qsizetype index = first; index < shared.size(); ++index) {
        const TextMeasurer::Line& line = shared.at(index);
        if (index != first || !own.isEmpty())
            y += store->spacingBefore.at(size_t(index));
        TextMeasurer::Line placed = line;
        placed.range.location -= offset;
        placed.rect.moveTop(y);
        placed.baseline = y + (line.baseline - line.rect.top());
        if (!visit(placed))
            return;
        y += line.rect.height();
    }
}

qreal ElementHeights::MeasuredText::boundingHeight() const
{
    if (!height) {
        if (isWholeStore() || !store || first >= store->lines.size()) {
            const QList<TextMeasurer::Line>& list = isWholeStore() ? store->lines : own;
            height = list.isEmpty() ? 0 : list.last().rect.bottom();
        } else {
            qreal bottom = 0;
            forEachLine([&bottom](const TextMeasurer::Line& line) {
                bottom = line.rect.bottom();
                return true;
            });
            height = bottom;
        }
    }
    return *height;
}

const QList<TextMeasurer::Line>& ElementHeights::MeasuredText::allLines() const
{
    if (isWholeStore())
        return store->lines;
    if (!lines) {
        QList<TextMeasurer::Line> list;
        forEachLine([&list](const TextMeasurer::Line& line) {
            list.append(line);
            return true;
        });
        lines = std::move(list);
    }
    return *lines;
}

std::shared_ptr<const TextDrawing> ElementHeights::MeasuredText::drawing() const
{
    if (drawn)
        return *drawn;
    drawn = std::shared_ptr<const TextDrawing>();
    if ((!own.isEmpty() && !ownDrawing) || (store && first < store->lines.size() && !store->drawing))
        return nullptr;
    auto result = std::make_shared<TextDrawing>(text, width);
    for (qsizetype index = 0; index < own.size(); ++index)
        result->appendLine(ownDrawing, std::size_t(index), 0);
    if (store && store->drawing) {
        // The lines of the store move down from where they were laid out to where this text
        // places them.
        qsizetype index = isWholeStore() ? 0 : first;
        qsizetype skipped = 0;
        forEachLine([&](const TextMeasurer::Line& line) {
            if (skipped++ < own.size())
                return true;
            result->appendLine(
                store->drawing, std::size_t(index), line.rect.top() - store->lines.at(index).rect.top());
            ++index;
            return true;
        });
    }
    drawn = result;
    return result;
}

std::shared_ptr<const TextDrawing> ElementHeights::MeasuredText::leadingDrawing(
    const AttributedString& leading, qsizetype end) const
{
    const qsizetype storeFirst = isWholeStore() ? 0 : first;
    auto result = std::make_shared<TextDrawing>(leading, width);
    qsizetype index = 0;
    bool complete = false;
    forEachLine([&](const TextMeasurer::Line& line) {
        if (line.range.end() > end)
            return false;
        if (index < own.size()) {
            if (!ownDrawing || std::size_t(index) >= ownDrawing->size())
                return false;
            result->appendLine(ownDrawing, std::size_t(index), 0);
        } else {
            const qsizetype storeIndex = storeFirst + index - own.size();
            if (!store->drawing || std::size_t(storeIndex) >= store->drawing->size())
                return false;
            result->appendLine(store->drawing, std::size_t(storeIndex),
                line.rect.top() - store->lines.at(storeIndex).rect.top());
        }
        ++index;
        complete = line.range.end() == end;
        return !complete;
    });
    if (!complete)
        return nullptr;
    return result;
}

std::shared_ptr<const TextDrawing> ElementHeights::leadingPartDrawing(
    const AttributedString& whole, qreal width, const AttributedString& leading)
{
    const QString& string = whole.string();
    const qsizetype end = leading.length();
    if (end <= 0 || end >= whole.length())
        return nullptr;
    // Laid out alone, the part breaks its lines where the whole text did when no word runs
    // across the cut. A part that ends with a paragraph separator has one more line, which is
    // empty and draws nothing, and the line before it keeps the space below its paragraph.
    const QChar last = string.at(end - 1);
    if (!(isBreakingBlank(last) || isBreakingBlank(string.at(end))))
        return nullptr;
    const QStringView part = QStringView(string).first(end);
    if (part != QStringView(leading.string()) || !isSimpleText(part) || !leading.hasAttributesOf(whole, 0))
        return nullptr;
    // A CR LF pair is one separator; a part never ends between its characters.
    if (last == u'\r' && string.at(end) == u'\n')
        return nullptr;
    // The last line ends the part's last paragraph: only a line set flush left stands there as
    // it stood inside the paragraph (a justified one would no longer be stretched).
    const ParagraphStyle style = paragraphStyleAt(whole, end - 1);
    if ((style.alignment() != Alignment::Left && style.alignment() != Alignment::Natural)
        || style.baseWritingDirection() == ParagraphStyle::WritingDirection::RightToLeft)
        return nullptr;
    // A part cut between sentences leaves out the line end after it. Its last line ends the
    // text alone, without the space below a paragraph, so it is taken only from a paragraph
    // that adds none.
    qsizetype reach = end;
    if (isParagraphSeparator(string.at(end)) && !isParagraphSeparator(last) && style.paragraphSpacing() == 0)
        reach += string.at(end) == u'\r' && end + 1 < string.size() && string.at(end + 1) == u'\n' ? 2 : 1;
    return measured(whole, width).leadingDrawing(leading, reach);
}

void ElementHeights::measureLeadingPart(
    const AttributedString& whole, qreal width, const AttributedString& leading)
{
    if (recentlyMeasured(leading, width))
        return;
    if (MeasuredTextPtr entry = leadingPartOf(measured(whole, width), leading, m_fonts))
        remember(std::move(entry));
}

ElementHeights::MeasuredTextPtr ElementHeights::leadingPartOf(
    const MeasuredText& whole, const AttributedString& leading, TextDrawing::Fonts& fonts)
{
    const AttributedString& text = whole.text;
    const QString& string = text.string();
    const qsizetype end = leading.length();
    // Only a text measured on its own and drawn from its record: what is kept must be what a
    // layout of the part would keep, drawing included.
    if (!whole.isWholeStore() || !whole.store->drawing || end <= 0 || end >= text.length())
        return nullptr;
    // The lines before the last one break as in the whole text when no word runs across the
    // cut: the part ends after a blank, or the whole text has a blank or separator right after
    // it. A part ending in a separator would have one more, empty line.
    const QChar last = string.at(end - 1);
    if (isParagraphSeparator(last) || !(isBreakingBlank(last) || isBreakingBlank(string.at(end))))
        return nullptr;
    if (QStringView(string).first(end) != QStringView(leading.string())
        || !isSimpleText(QStringView(string).first(end)) || !leading.hasAttributesOf(text, 0))
        return nullptr;

    const std::shared_ptr<const LineStore>& store = whole.store;
    const QList<TextMeasurer::Line>& lines = store->lines;
    // The line holding the part's last character; the lines before it are kept as they are.
    const qsizetype lastLine
        = std::upper_bound(lines.cbegin(), lines.cend(), end - 1,
              [](qsizetype at, const TextMeasurer::Line& line) { return at < line.range.location; })
        - lines.cbegin() - 1;
    if (lastLine <= 0 || store->drawing->size() != size_t(lines.size()))
        return nullptr;
    const qsizetype lineStart = lines.at(lastLine).range.location;
    // Laid out alone, the last line is the first of its paragraph: it breaks and stands as in
    // the part only when it begins its paragraph, or the paragraph sets its first line like its
    // others and keeps one style up to it.
    const qsizetype paragraphFirst = store->paragraphFirstLine.at(size_t(lastLine));
    if (paragraphFirst != lastLine) {
        const ParagraphStyle style = paragraphStyleAt(text, lineStart);
        if (style.firstLineHeadIndent() != style.headIndent()
            || !(style == paragraphStyleAt(text, lines.at(paragraphFirst).range.location)))
            return nullptr;
    }

    TextDrawing::LineList tailDrawing;
    QList<TextMeasurer::Line> tail
        = TextMeasurer::lines(leading.attributedSubstring(Range(lineStart, end - lineStart)), whole.width, 0,
            &tailDrawing, &fonts, lines.at(lastLine).rect.top());
    countLaidOut(end - lineStart);
    if (tail.size() != 1 || tailDrawing.size() != 1)
        return nullptr;
    tail.first().range.location += lineStart;

    QList<TextMeasurer::Line> partLines = lines.first(lastLine);
    partLines.append(tail.first());
    TextDrawing::LineList drawing(store->drawing->cbegin(), store->drawing->cbegin() + lastLine);
    drawing.push_back(std::move(tailDrawing.front()));

    auto entry = std::make_shared<MeasuredText>();
    entry->text = leading;
    entry->width = whole.width;
    entry->store = makeStore(leading, std::move(partLines), std::move(drawing));
    entry->uniformLines = hasUniformLines(leading);
    return entry;
}

const ElementHeights::MeasuredText& ElementHeights::measuredContinuedText(
    const AttributedString& whole, qreal width, qsizetype offset, const AttributedString& continued)
{
    if (MeasuredTextPtr recent = recentlyMeasured(continued, width))
        return remember(std::move(recent));
    // A rebuild cuts the blocks of the pages it fills again where the build before it cut them,
    // and a part laid out whole was kept by that build: it is taken as a text of its own is.
    // Short parts are kept by text in every run.
    if (continued.length() < LongTextLength) {
        if (MeasuredTextPtr known = findIn(m_measuredTexts, continued, width))
            return remember(std::move(known));
    }
    if (!m_shared.isEmpty()) {
        if (MeasuredTextPtr earlier = m_shared.find(continued, width))
            return remember(std::move(earlier));
    }
    const MeasuredText& source = measured(whole, width);
    auto entry = std::make_shared<MeasuredText>();
    entry->text = continued;
    entry->width = width;
    if (sharedLinesOfContinuedText(source, offset, continued, *entry, m_fonts)) {
        entry->uniformLines = source.uniformLines || hasUniformLines(continued);
        return remember(std::move(entry));
    }
    return remember(measure(continued, width, m_fonts));
}

bool ElementHeights::sharedLinesOfContinuedText(const MeasuredText& whole, qsizetype offset,
    const AttributedString& continued, MeasuredText& result, TextDrawing::Fonts& fonts)
{
    const AttributedString& text = whole.text;
    const QString& string = text.string();
    if (offset <= 0 || continued.isEmpty() || offset + continued.length() != text.length() || !whole.store
        || !continued.hasAttributesOf(text, offset))
        return false;
    const std::shared_ptr<const LineStore>& store = whole.store;
    const QList<TextMeasurer::Line>& lines = store->lines;
    // Lines and positions below are in the store's terms; `text` position p is store position
    // p + whole.offset.
    const qsizetype shift = whole.offset;
    const qsizetype cut = offset + shift;
    const qsizetype ownLength = whole.own.isEmpty() ? 0 : whole.own.last().range.end();

    // The first store line of the text that starts at or after the cut.
    qsizetype next = whole.first;
    bool atLineStart = false;
    bool sharesCutLine = false;
    if (offset >= ownLength) {
        next = std::lower_bound(lines.cbegin() + whole.first, lines.cend(), cut,
                   [](const TextMeasurer::Line& line, qsizetype at) { return line.range.location < at; })
            - lines.cbegin();
        atLineStart = next < lines.size() && lines.at(next).range.location == cut;
        // A cut line inside a paragraph becomes a first line: it breaks and stands as before
        // only when the first line of the paragraph is set like its other lines and the
        // paragraph keeps one style.
        sharesCutLine = atLineStart;
        const qsizetype paragraphFirst = atLineStart ? store->paragraphFirstLine.at(size_t(next)) : next;
        if (atLineStart && paragraphFirst != next) {
            const ParagraphStyle style = paragraphStyleAt(text, offset);
            const qsizetype paragraphStart
                = std::max<qsizetype>(lines.at(paragraphFirst).range.location - shift, 0);
            sharesCutLine = style.firstLineHeadIndent() == style.headIndent()
                && style == paragraphStyleAt(text, paragraphStart);
        }
    }

    result.own.clear();
    result.ownDrawing.reset();
    result.ownEndsParagraph = true;
    result.store = store;
    result.offset = cut;
    if (sharesCutLine) {
        result.first = next;
        return true;
    }

    // The rest of the cut paragraph is laid out on its own; paragraphs are laid out each on
    // their own, so the ones after it keep their lines. Inside the paragraph, once a line of
    // the rest starts where a line of `whole` other than the paragraph's first starts, the two
    // layouts are in step: that line and every one after it has the same text to its right,
    // the same indent and width, so it breaks and draws the same, and is taken from the store.
    qsizetype separatorEnd = -1;
    qsizetype following = -1; // the store line that starts the next paragraph
    // Store lines a line of the rest may fall into step with: [syncFrom, syncTo).
    qsizetype syncFrom = 0;
    qsizetype syncTo = 0;
    if (offset < ownLength) {
        // The cut is in the paragraph this text laid out for itself, which ends its own lines
        // unless they fell into step with the store's inside it.
        if (!whole.ownEndsParagraph)
            return false;
        separatorEnd = ownLength;
        following = whole.first;
        if (following >= lines.size())
            return false;
    } else {
        qsizetype last = atLineStart ? next : next - 1;
        if (last < whole.first)
            return false;
        const qsizetype cutLine = last;
        while (last < lines.size() && !endsParagraph(string, lines.at(last), shift))
            ++last;
        if (last >= lines.size())
            last = lines.size() - 1;
        following = last + 1;
        separatorEnd = lines.at(last).range.end() - shift;
        // Only a paragraph laid out whole within this text's share of the store, in one style,
        // in characters every face draws one by one without shaping, and short enough to be
        // one item of the platform's layout (which shapes long runs in pieces).
        constexpr qsizetype LongestParagraphInStep = 4000;
        const qsizetype paragraphFirst = store->paragraphFirstLine.at(size_t(cutLine));
        const qsizetype paragraphStart = lines.at(paragraphFirst).range.location - shift;
        const QStringView paragraph = QStringView(string).mid(
            std::max<qsizetype>(paragraphStart, 0), separatorEnd - std::max<qsizetype>(paragraphStart, 0));
        if (paragraphFirst >= whole.first && paragraphStart >= 0 && paragraph.size() < LongestParagraphInStep
            && isUnshapedText(paragraph)
            && paragraphStyleAt(text, offset) == paragraphStyleAt(text, paragraphStart)) {
            syncFrom = cutLine + 1;
            syncTo = last + 1;
        }
        if (following >= lines.size() && syncFrom >= syncTo)
            return false;
    }
    const bool lastParagraph = following >= lines.size();
    qsizetype separatorLength = 0;
    if (!lastParagraph)
        separatorLength = separatorEnd >= 2 && string.at(separatorEnd - 1) == u'\n'
                && string.at(separatorEnd - 2) == u'\r'
            ? 2
            : 1;
    const qsizetype restLength = lastParagraph ? continued.length() : separatorEnd - separatorLength - offset;
    if (restLength <= 0)
        return false;

    // The store line a line of the rest starting at `at` falls into step with, if any.
    qsizetype inStep = -1;
    std::function<bool(qsizetype)> stopBefore;
    if (syncFrom < syncTo) {
        stopBefore = [&](qsizetype at) {
            const qsizetype storeAt = at + cut;
            const auto found = std::lower_bound(lines.cbegin() + syncFrom, lines.cbegin() + syncTo, storeAt,
                [](const TextMeasurer::Line& line, qsizetype position) {
                    return line.range.location < position;
                });
            if (found == lines.cbegin() + syncTo || found->range.location != storeAt)
                return false;
            inStep = found - lines.cbegin();
            return true;
        };
    }
    TextDrawing::LineList restDrawing;
    bool stopped = false;
    QList<TextMeasurer::Line> rest = TextMeasurer::linesUntil(
        lastParagraph ? continued : continued.attributedSubstring(Range(0, restLength)), whole.width,
        &restDrawing, &fonts, stopBefore, &stopped);
    if (rest.isEmpty())
        return false;
    countLaidOut(rest.last().range.end());
    if (lastParagraph && !stopped) {
        // Never in step: this is the layout of the continued text alone, kept as one of its
        // own, which later runs may be offered.
        result.store = makeStore(continued, std::move(rest), std::move(restDrawing));
        result.first = 0;
        result.offset = 0;
        return true;
    }
    if (!restDrawing.empty())
        result.ownDrawing = std::make_shared<const TextDrawing::LineList>(std::move(restDrawing));
    if (stopped) {
        result.own = std::move(rest);
        result.ownEndsParagraph = false;
        result.first = inStep;
        return true;
    }
    // Laid out alone the paragraph is the last one: its separator and the space below a
    // paragraph that is followed by another are added as a layout of the whole part adds them.
    TextMeasurer::Line& final = rest.last();
    final.range.length += separatorLength;
    final.rect.setHeight(final.rect.height() + paragraphStyleAt(continued, 0).paragraphSpacing());
    result.own = std::move(rest);
    result.first = following;
    return true;
}

const QList<TextMeasurer::Line>& ElementHeights::textLines(const AttributedString& text, qreal width)
{
    return measured(text, width).allLines();
}

qreal ElementHeights::textHeight(const AttributedString& text, qreal width)
{
    // The bounding height is the bottom of the last line (nothing for no text).
    if (text.isEmpty())
        return 0;
    return measured(text, width).boundingHeight();
}

qreal ElementHeights::leadingPartHeight(const AttributedString& text, qreal width, qsizetype end)
{
    // When each line's height is fixed by its paragraph style and paragraphs add no space
    // around them, the lines of a leading part break as the whole text's do (paragraphs are
    // laid out each on its own, and a cut paragraph keeps the breaks before the cut), so the
    // part is as high as the whole text down to the line holding its last character. A part
    // that ends with a paragraph separator has one more, empty line, as high as the style of
    // that separator fixes.
    const MeasuredText& whole = measured(text, width);
    if (!whole.uniformLines)
        return text.attributedSubstring(Range(0, end)).boundingHeight(width);
    if (end <= 0)
        return 0;
    // The bottom of the last line that starts before `end` (or of the first line).
    std::optional<qreal> bottom;
    if (whole.isWholeStore()) {
        const QList<TextMeasurer::Line>& lines = whole.store->lines;
        if (lines.isEmpty())
            return 0;
        const auto after = std::lower_bound(lines.cbegin(), lines.cend(), end,
            [](const TextMeasurer::Line& line, qsizetype at) { return line.range.location < at; });
        bottom = (after == lines.cbegin() ? *after : *(after - 1)).rect.bottom();
    } else {
        whole.forEachLine([&bottom, end](const TextMeasurer::Line& line) {
            if (bottom && line.range.location >= end)
                return false;
            bottom = line.rect.bottom();
            return true;
        });
        if (!bottom)
            return 0;
    }
    if (!isParagraphSeparator(text.string().at(end - 1)))
        return *bottom;
    const ParagraphStyle style = text.attributesAt(end - 1).paragraphStyle().value_or(ParagraphStyle());
    return *bottom + (style.maximumLineHeight() + style.lineSpacing());
}

qsizetype ElementHeights::fittingLength(const AttributedString& text, qreal width, qreal height)
{
    if (text.isEmpty() || height <= 0)
        return 0;
    // As the text measurer's own answer: a line fits when its bottom is within a millionth of a
    // point of the height.
    constexpr qreal fitTolerance = 1e-6;
    qsizetype length = 0;
    measured(text, width).forEachLine([&length, height](const TextMeasurer::Line& line) {
        if (line.rect.bottom() > height + fitTolerance)
            return false;
        length = line.range.end();
        return true;
    });
    return length;
}

qreal ElementHeights::heightWithProportionalFont(PaginatedElement& element, qreal maxWidth)
{
    if (element.attributedString.length() < 1)
        return 0;
    if (kindOf(element) == ElementType::inlineImage)
        return element.element->imageSize.height();
    if (kindOf(element) == ElementType::termList)
        return heightForTermList(element);
    const MeasuredText& text = measured(element.attributedString, maxWidth);
    const qreal height = text.boundingHeight();
    // A text several pages tall is cut, and its pieces are measured and recorded each on its
    // own: recording the lines of what remains of it on every page it crosses would cost its
    // length times its pages. Drawn whole after all, it is laid out then.
    constexpr qreal recordedPages = 4;
    const PageMetrics& metrics = m_context.metrics();
    if (height
        <= recordedPages * (metrics.pageSize.height() - metrics.margins.top() - metrics.margins.bottom()))
        element.textDrawing = text.drawing();
    else
        element.textDrawing.reset();
    return height;
}

qreal ElementHeights::elementHeight(PaginatedElement& element, qreal addPadding)
{
    const ElementType kind = kindOf(element);
    if (kind == ElementType::tableRow)
        return elementHeightForTableRow(element);

    const qreal height = heightWithProportionalFont(element, element.frame.width());
    element.frame.setHeight(height + addPadding);
    if (kind == ElementType::sceneHeader && m_pageHasElements()
        && m_context.metrics().doubleSpaceSceneHeaders)
        element.frame.moveTop(element.frame.y() + m_context.metrics().font.pointSize());
    if (kind == ElementType::inlineImage && element.element) {
        const qreal maximum = m_context.metrics().widthForElementType(ElementType::inlineImage, 0);
        const qreal imageWidth = element.element->imageSize.width();
        if (imageWidth > maximum) {
            element.frame.setWidth(maximum);
            element.frame.setHeight(height * (maximum / imageWidth) + addPadding);
        } else {
            element.frame.setWidth(imageWidth);
            element.frame.moveLeft((maximum - imageWidth) * 0.5);
        }
    }
    return heightOf(element);
}

qint64 ElementHeights::charactersLaidOut()
{
    return charactersLaidOutSoFar.load(std::memory_order_relaxed);
}

qreal ElementHeights::asideElementHeight(PaginatedElement& element, qreal addPadding)
{
    const QList<MeasuredTextPtr> recent = m_recent;
    const qreal height = elementHeight(element, addPadding);
    m_recent = recent;
    return height;
}

qreal ElementHeights::heightForTermList(PaginatedElement& element)
{
    const qreal width = m_context.metrics().widthForElementType(kindOf(element), 0);
    const auto formatted = [&](const QString& text, Alignment alignment) {
        const Element part(ElementType::termList, text, Range(0, 0));
        AttributedString result = m_context.formatter().defaultAttributedString(part, false);
        ParagraphStyle style = m_context.formatter().defaultParagraphStyle(false);
        style.setFirstLineHeadIndent(0);
        style.setAlignment(alignment);
        setParagraphStyleOverWhole(result, style);
        return result;
    };
    element.termAttributedString = formatted(element.element->term, Alignment::Right);
    element.definitionAttributedString = formatted(element.element->definition, Alignment::Left);
    return std::max(textHeight(element.termAttributedString, width),
        textHeight(element.definitionAttributedString, width));
}

qreal ElementHeights::elementHeightForTableRow(PaginatedElement& element)
{
    const Element& row = *element.element;
    const qsizetype count = row.rowValues.size();
    const qreal tableWidth = m_context.metrics().widthForElementType(ElementType::tableRow, 0);
    const qreal cellWidth = count > 0 ? tableWidth / qreal(count) : tableWidth;
    const qreal padding = m_context.metrics().tableCellPadding;
    const qreal textWidth = cellWidth - padding;

    QList<AttributedString> cells;
    cells.reserve(count);
    qreal rowHeight = 0;
    for (const QString& value : row.rowValues) {
        AttributedString cell
            = m_context.formatter().attributedStringForTableRowString(value, row.isHeaderRow);
        rowHeight = std::max(rowHeight, textHeight(cell, textWidth) + 2 * padding);
        cells.append(std::move(cell));
    }
    // Measuring again lays the cells out afresh.
    element.tableRowCells.clear();
    for (qsizetype index = 0; index < cells.size(); ++index) {
        element.tableRowCells.append(PaginatedTableRowCell {
            QRectF(qreal(index) * cellWidth + padding, -padding, textWidth, rowHeight), cells.at(index) });
    }
    element.attributedString = AttributedString();
    element.frame.setHeight(rowHeight);
    return rowHeight;
}

Padding ElementHeights::paddingForSectionHeader(const PaginatedElement& element) const
{
    return m_context.metrics().sectionHeaderPadding.value(element.element->level, Padding {});
}

qreal ElementHeights::groupHeight(const PaginatedGroup& group)
{
    const qreal fontSize = m_context.metrics().font.pointSize();
    qreal total = 0;
    for (const PaginatedElementPtr& element : group) {
        if (!element || !element->element)
            continue;
        switch (element->element->type) {
        case ElementType::directive:
            break;
        case ElementType::sectionHeader: {
            const Padding padding = paddingForSectionHeader(*element);
            const qreal top = fontSize * padding.top;
            const qreal previous = m_previousSectionHeaderBottomPadding;
            element->frame.moveTop(element->frame.y() + (previous <= top ? top - previous : top));
            total += elementHeight(*element, fontSize * padding.bottom);
            break;
        }
        case ElementType::toc:
            total += elementHeight(*element, fontSize);
            break;
        default: {
            const qreal height = elementHeight(*element, 0);
            total += height;
            m_previousSectionHeaderBottomPadding
                = element->element->isTypeOf({ ElementType::paragraphBreak, ElementType::lineBreak }) ? height
                                                                                                      : 0;
            break;
        }
        }
    }
    return total;
}

ElementHeights::GroupFit ElementHeights::heightOfGroupBeforePageBreak(
    const PaginatedGroup& group, qreal remainingHeight)
{
    if (group.isEmpty())
        return {};
    qreal total = heightOf(*group.first());
    if (!(remainingHeight >= total))
        return {};
    for (qsizetype index = 1; index < group.size(); ++index) {
        const qreal height = heightOf(*group.at(index));
        if (remainingHeight >= total + height)
            total += height;
        else
            return GroupFit { total, index };
    }
    return GroupFit { total, group.size() };
}

bool ElementHeights::groupContainsDialogue(const PaginatedGroup& group)
{
    return std::any_of(group.cbegin(), group.cend(),
        [](const PaginatedElementPtr& element) { return element && isCharacterCue(*element); });
}

bool ElementHeights::groupContainsDualDialogue(const PaginatedGroup& group)
{
    return std::any_of(group.cbegin(), group.cend(), [](const PaginatedElementPtr& element) {
        return isKind(element, ElementType::dualDialogueCharacterCue);
    });
}

PaginatedElementPtr ElementHeights::firstCharacterCueInGroup(const PaginatedGroup& group)
{
    for (const PaginatedElementPtr& element : group) {
        if (element && isCharacterCue(*element))
            return element;
    }
    return nullptr;
}

} // namespace tw
