#pragma once

#include "Parsers/Element.h"
#include "platform/AttributedString.h"
#include "platform/Range.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tw {

class FountainParser;

// The parse of a Fountain text kept paragraph by paragraph, so that the parse of the same
// document after an edit reads again only the paragraphs the edit changed.
//
// The text is cut only after a paragraph break where the parser starts afresh: outside
// comments and directives, past the title page and the paragraph after it. What enters a piece
// after such a cut is always the same, so a piece's elements depend on its text alone and are
// kept by it. The steps that join elements across paragraphs (included documents, dual
// dialogue, merged lines, numbering) run from the last cut before the edit that none of them
// reaches over to the first such cut after it: the finished elements before the one are the
// last parse's own, and those after the other its copies, moved and numbered on. A text with mark-up
// that the pieces could not read alike (images, link references) or with attributes is parsed
// whole. Since no piece depends on another, the pieces to read of a long text are read on
// several threads at once.
//
// Thread-safe; the parses of one document share one object.
class FountainParseCache {
public:
    // The parse of one piece of text, ranges counted from the piece's start, before the joining
    // steps. Never handed out: callers get copies.
    struct Piece {
        ElementList elements;
        // Read from the first piece only.
        QMap<QString, QStringList> titlePage;
        Range titlePageRange;
    };

    // Where a parse's elements after its edit are copies of the kept parse's, moved on in the
    // text: from `first` on (this parse's numbering) they are those of `kept` from `from` on,
    // each `shift` characters further on and its item number, if any, `renumber` higher.
    // Empty (`kept` empty) where the parse copied none.
    struct MovedTail {
        ElementList kept;
        qsizetype from = 0;
        qsizetype first = 0;
        qint64 shift = 0;
        qint64 renumber = 0;
    };

    // The pieces of one parse, in the order of the text, and the elements it handed out.
    class Batch {
    public:
        bool isEmpty() const { return m_pieces.empty(); }
        // Where that parse moved the kept parse's elements after its edit; adopt() lets go of it.
        const MovedTail& movedTail() const { return m_moved; }

    private:
        friend class FountainParseCache;
        struct Kept {
            qsizetype start = 0;
            qsizetype end = 0;
            std::shared_ptr<const Piece> piece;
        };
        // The text the pieces were cut from (line ends cleaned); shared, not copied.
        QString m_text;
        // Whether the text given to that parse needed no cleaning, and so is m_text.
        bool m_cleanInput = false;
        std::vector<Kept> m_pieces;
        // The finished elements of that parse, whose leading run a later parse hands out again
        // where the text before its edit is unchanged; empty where included documents joined
        // the elements. Nobody may change them: every step after the parse copies an element
        // before writing into it.
        ElementList m_elements;
        MovedTail m_moved;
    };

    // Of texts longer than this (some 1,700 pages) nothing is kept:
    // the kept elements cost about what the parse's own do, and a document keeps two such
    // parses (its build's and its completion lists'), which a very long script cannot afford.
    static constexpr qsizetype LimitCharacters = 2LL * 1024 * 1024;

    // The pieces a parse has to read are shared among threads (at most MaximumThreads, the
    // calling one included) once they hold twice this many characters, in parts of at least
    // this many (some 150 pages in all); fewer stay on the calling thread: below that, handing
    // parts over and waking threads on a busy machine costs more than it saves.
    static constexpr qsizetype ThreadedCharacters = 96LL * 1024;
    static constexpr int MaximumThreads = 8;

    // Gives exactly what parser.parse(text) gives (elements, title page and its range; the
    // parser's list of comments stays empty when pieces are reused), reading again only the
    // pieces the kept batch lacks: those before the first and after the last character where
    // the text differs from the kept one are taken by their place. The elements before the edit
    // are those the kept parse handed out, shared and not copied: whoever changes an element
    // after the parse copies it first. The pieces of this parse go to `made` (when given), to
    // be adopted once its result is known to be wanted; a parse that fell back to the whole
    // text or read a text over LimitCharacters leaves it empty. `parser` must be fresh and is
    // left as parse() would leave it for the results read after a parse.
    ElementList parse(FountainParser& parser, const AttributedString& text, Batch* made) const;

    // What parse() gives with nothing kept and nothing to keep, for a text read once (a
    // render, an export, a build without reuse). The elements are the parse's own, not copies.
    static ElementList parseOnce(FountainParser& parser, const AttributedString& text,
        qsizetype threadedCharacters = ThreadedCharacters);

    // The elements of parse(text) that `keep` accepts, with every field but the item number,
    // read a part of at least `partCharacters` at a time: a part's elements are finished and
    // sifted as soon as no joining step can reach them from the text after, so only the kept
    // elements of the whole text are held at once. For the completion lists of a long text,
    // which read a few kinds of element. A text that parse() reads whole (or that has
    // directives, which may include other documents) is parsed whole, then sifted.
    static ElementList parseSifting(FountainParser& parser, const AttributedString& text,
        const std::function<bool(const Element&)>& keep, qsizetype partCharacters = 256 * 1024);

    // Lowers the threshold of the threaded read, so that tests take that road with small texts.
    void setThreadedCharacters(qsizetype characters);

    // Keeps `batch` in place of everything kept before.
    void adopt(Batch batch);
    void clear();
    bool isEmpty() const;

    // Where the text (line ends cleaned) is cut into pieces: each piece's start after the first;
    // empty when it is parsed whole or is one piece. Exposed for tests.
    static QList<qsizetype> cuts(QStringView text);

private:
    // One piece of the text being parsed, and a run of pieces one parser reads at once.
    struct Slot;
    struct Part;

    static ElementList parseKeeping(FountainParser& parser, const AttributedString& text,
        const std::shared_ptr<const Batch>& kept, Batch* made, qsizetype threadedCharacters);
    // The stages of parseKeeping(): the pieces `kept` holds, the parts to read (one parser each;
    // several threads when `threaded`), reading them, dealing their elements out to the new
    // pieces, the elements in the order of the text, and the batch that keeps the pieces.
    // Where the text differs from the kept batch's: it has the kept text's first `before` and
    // last `after` characters, and is `shift` characters longer.
    struct Alike {
        qsizetype before = 0;
        qsizetype after = 0;
        qsizetype shift = 0;
    };
    static Alike alikeWith(const Batch& kept, const QString& string);
    // Takes the kept pieces whose text is unchanged; gives how many of the first slots lie
    // before the first changed character.
    static qsizetype takeKeptPieces(
        const Batch& kept, QList<Slot>& slots, const QString& string, Alike alike);
    // A cut where the kept finished elements can be handed out again: `slot` is the first slot
    // after the cut (slots.size() at the end of the text) and `elements` the number of kept
    // elements before it.
    struct Shared {
        qsizetype slot = 0;
        qsizetype elements = 0;
    };
    // The last cut before the first changed character where the elements before are shared;
    // {0, 0} when there is none.
    static Shared sharedPrefix(const Batch& kept, const QList<Slot>& slots, qsizetype unchangedSlots);
    // The first cut at or after `from` past the last changed character where the kept elements
    // after it can be handed out again, moved by the edit; {slots.size(), kept elements} when
    // there is none.
    static Shared sharedSuffix(const Batch& kept, const QList<Slot>& slots, qsizetype from, Alike alike);
    // Whether the finishing steps reach back over the end of `elements` from what follows.
    static bool joinsOverTheEnd(const ElementList& elements, qsizetype end);
    // Whether the first `before` of `elements` end at `cut` at the latest and no joining step
    // reaches back over it: the elements on either side are finished alike.
    static bool cutsCleanly(const ElementList& elements, qsizetype before, qsizetype cut);
    static std::vector<Part> partsToRead(
        const QList<Slot>& slots, FountainParser& parser, qsizetype threadedCharacters, bool& threaded);
    static void readParts(
        std::vector<Part>& parts, const QList<Slot>& slots, const QString& string, bool threaded);
    static void dealOutToPieces(std::vector<Part>& parts, QList<Slot>& slots);
    // Appends the elements of the slots from `first` to before `last` to `elements`, in the
    // order of the text, before the joining steps.
    static void appendInTextOrder(ElementList& elements, const QList<Slot>& slots,
        const std::vector<Part>& parts, qsizetype first, qsizetype last);
    // Appends the kept finished elements from `from` on, moved by `shift` and numbered on, and
    // says so.
    static MovedTail appendMovedSuffix(
        ElementList& elements, const ElementList& kept, qsizetype from, qsizetype shift);
    static Batch keptBatch(
        const QList<Slot>& slots, const QString& string, const ElementList& elements, bool shareable);
    std::shared_ptr<const Batch> snapshot() const;

    std::atomic<qsizetype> m_threadedCharacters { ThreadedCharacters };
    mutable std::mutex m_mutex;
    std::shared_ptr<const Batch> m_kept;
};

} // namespace tw
