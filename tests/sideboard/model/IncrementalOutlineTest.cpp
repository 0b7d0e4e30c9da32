/*
 * Checks that an outline kept up to date edit by edit equals one scanned from scratch. An Edit
 * from the table is turned by applied() into a new text and the position and length it touched;
 * the test derives the unchanged tail from these and passes it to follow(), which updates the
 * IncrementalOutline. fullScan() reads the same text with a fresh TWDScriptOutliner as the
 * reference, and expectEqual() compares the two. An outline has to see a full change first, then
 * each later text in order, since a change describes the step from the text it last saw. The last
 * two tests also bound how many characters are read again.
 */
#include "sideboard/model/IncrementalOutline.h"
#include "Parsers/TWDScriptOutliner.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tw;

namespace IncrementalOutlineTests {

// Sections, synopses, scenes, notes, links and a boneyard that hides a heading and a note.
const QString script = QStringLiteral("Title: The Harbour\n"
                                      "\n"
                                      "# Act One\n"
                                      "= The tide turns\n"
                                      "\n"
                                      "INT. BOATHOUSE - NIGHT\n"
                                      "\n"
                                      "Mara coils a rope. [[is the rope wet?]]\n"
                                      "\n"
                                      "/* INT. CUT SCENE - DAY\n"
                                      "[[hidden note]] */\n"
                                      "\n"
                                      "## The storm\n"
                                      "EXT. PIER - CONTINUOUS\n"
                                      "See [the chart](chart.png) and ![a map](map.png).\n"
                                      "{{include: parts/storm.fountain}}\n"
                                      "\n"
                                      ".FLASHBACK\n"
                                      "\n"
                                      "The last line.");

// One change to a script. The place is a function of the text, not a number, because the same
// table is also applied to texts that earlier edits have already altered.
struct Edit {
    const char* name;
    // Where the edit starts in the text it is made on.
    std::function<qsizetype(const QString&)> at;
    // How many characters go from the start of the edit; -1 means all that follow. It gives way to
    // `through` when that text is found.
    qsizetype removed;
    QString inserted;
    // When set, the edit removes up to the end of this text (after the edit's start) instead.
    QString through = QString();
};

// The position just behind the marker's first occurrence. A missing marker gives its size less
// one, since indexOf returns -1; applied() clamps what comes out.
qsizetype after(const QString& text, const QString& marker)
{
    return text.indexOf(marker) + marker.size();
}

// The table is built on the first call and shared afterwards. Its order matters to the pass that
// chains the edits: the last two replace and then delete everything, so an entry placed after them
// would there start from an empty text.
const std::vector<Edit>& edits()
{
    static const std::vector<Edit> table = {
        { "a letter typed in action", [](const QString& t) { return after(t, u"Mara coils"_qs); }, 0,
            u"x"_qs },
        { "a letter typed in a heading", [](const QString& t) { return after(t, u"INT. BOAT"_qs); }, 0,
            u"S"_qs },
        { "Return in the middle of a heading", [](const QString& t) { return after(t, u"EXT. PI"_qs); }, 0,
            u"\n"_qs },
        { "a pasted scene", [](const QString& t) { return t.indexOf(u"## The storm"_qs); }, 0,
            u"INT. CABIN - DAY\n\nA lamp. [[fix]]\n\n"_qs },
        { "a delete across a section boundary", [](const QString& t) { return t.indexOf(u"rope wet"_qs); }, 0,
            QString(), u"## The"_qs },
        { "a delete across a scene boundary", [](const QString& t) { return t.indexOf(u"the chart"_qs); }, 0,
            u" and "_qs, u".FLASH"_qs },
        { "an edit that makes a scene heading", [](const QString& t) { return after(t, u"\n\nMara"_qs) - 4; },
            0, u"EXT. "_qs },
        { "an edit that removes a section heading", [](const QString& t) { return t.indexOf(u"## The"_qs); },
            2, QString() },
        { "an edit that makes a section from a synopsis",
            [](const QString& t) { return t.indexOf(u"= The"_qs); }, 1, u"#"_qs },
        { "closing the boneyard early", [](const QString& t) { return t.indexOf(u"/* INT"_qs) + 3; }, 0,
            u"*/ "_qs },
        { "removing the boneyard's opening", [](const QString& t) { return t.indexOf(u"/* INT"_qs); }, 2,
            QString() },
        { "removing its closing, which leaves the opening unpaired",
            [](const QString& t) { return t.indexOf(u"*/"_qs); }, 2, QString() },
        { "a boneyard typed around a note", [](const QString& t) { return t.indexOf(u"Mara coils"_qs); }, 0,
            u"/*"_qs },
        { "a marker made of a slash and a star across the edit",
            [](const QString& t) { return after(t, u"a map](map.png)"_qs); }, 0, u"/"_qs },
        { "an edit inside the boneyard", [](const QString& t) { return after(t, u"CUT SCENE"_qs); }, 0,
            u" [[more]]"_qs },
        { "an edit on the first paragraph", [](const QString&) { return qsizetype(0); }, 0,
            u"# Prologue\n"_qs },
        { "an edit on the last paragraph", [](const QString& t) { return t.size(); }, 0, u"\n\nINT. END"_qs },
        { "the last paragraph deleted", [](const QString& t) { return t.lastIndexOf(u'\n'); }, -1,
            QString() },
        { "a note closed by typing", [](const QString& t) { return after(t, u"rope wet?]"_qs) - 1; }, 1,
            QString() },
        { "CR LF line ends pasted", [](const QString& t) { return t.indexOf(u".FLASH"_qs); }, 0,
            u"int. shed - day\r\n\r\n"_qs },
        { "everything replaced", [](const QString&) { return qsizetype(0); }, -1, u"INT. NEW - DAY\n"_qs },
        { "everything deleted", [](const QString&) { return qsizetype(0); }, -1, QString() },
    };
    return table;
}

// Applies `edit` to `text`; a removed count of -1 removes to the end.
QString applied(const QString& text, const Edit& edit, qsizetype& position, qsizetype& removed)
{
    // In the chained pass an earlier edit may have removed the marker an edit looks for. The -1
    // from indexOf then becomes 0, and the edit is still made, at the start of the text.
    position = std::clamp<qsizetype>(edit.at(text), 0, text.size());
    // A count that runs past the end is cut to what is left, so the removed length is exact and
    // the tail computed from it cannot be negative.
    removed = edit.removed < 0 ? text.size() - position : std::min(edit.removed, text.size() - position);
    // "a delete across a section boundary" starts at "rope wet" and removes up to and including
    // "## The", so the deletion takes in the boneyard between them. When the end text is not
    // found, the count from above stands.
    if (!edit.through.isEmpty()) {
        const qsizetype end = text.indexOf(edit.through, position);
        if (end >= 0)
            removed = end + edit.through.size() - position;
    }
    QString result = text;
    result.replace(position, removed, edit.inserted);
    return result;
}

// Both the reference scan and the followed outline get their settings here, so a difference in the
// results cannot come from different flags or selections.
void configure(TWDScriptOutliner& outliner, Range selection, bool stripMarkup)
{
    outliner.stripMarkup = stripMarkup;
    outliner.setSelectedRange(selection);
}

// The reference result. An empty text is never handed to the outliner; its items and selected
// index are then those of an outliner without a string.
IncrementalOutline::Result fullScan(const QString& text, Range selection, bool stripMarkup)
{
    TWDScriptOutliner outliner;
    configure(outliner, selection, stripMarkup);
    if (!text.isEmpty())
        outliner.setAttributedString(AttributedString(text));
    return { outliner.items(), outliner.selectedItemIndex() };
}

// Passes the outline the new text's size and a function that reads pieces of it, so the outline
// chooses how much to read. The outliner made here gets no text: it only carries the flags and the
// selection.
IncrementalOutline::Result follow(IncrementalOutline& outline, const QString& text,
    IncrementalOutline::Change change, Range selection, bool stripMarkup)
{
    TWDScriptOutliner flags;
    configure(flags, selection, stripMarkup);
    return outline.update(
        text.size(), [&text](qsizetype position, qsizetype length) { return text.mid(position, length); },
        change, flags);
}

void expectEqual(
    const IncrementalOutline::Result& followed, const IncrementalOutline::Result& full, const char* name)
{
    // The loop indexes both lists, so a difference in size has to stop here. ASSERT leaves this
    // helper only; the calling test goes on to its next edit.
    ASSERT_EQ(followed.items.size(), full.items.size()) << name;
    for (qsizetype i = 0; i < full.items.size(); ++i) {
        const TWDOutlineObject& a = followed.items.at(i);
        const TWDOutlineObject& b = full.items.at(i);
        EXPECT_EQ(a, b) << name << ": item " << i << " '" << a.text.toStdString() << "' at "
                        << a.range.location << " level " << a.level << " active " << a.active << " against '"
                        << b.text.toStdString() << "' at " << b.range.location << " level " << b.level
                        << " active " << b.active;
    }
    EXPECT_EQ(followed.selectedItemIndex, full.selectedItemIndex) << name;
}

// Every edit of the table, made on the script alone and then one after another on the same
// outline, with the cursor at the edit: the followed outline equals a full scan of the new text.
TEST(IncrementalOutlineTest, EveryEditGivesWhatAFullScanGives)
{
    for (const bool stripMarkup : { true, false }) {
        for (const Edit& edit : edits()) {
            // A new outline for each edit, first brought to the unedited script, so that a failure
            // belongs to the edit named in it and not to an earlier one.
            IncrementalOutline outline;
            expectEqual(follow(outline, script, IncrementalOutline::fullChange(), Range(0, 0), stripMarkup),
                fullScan(script, Range(0, 0), stripMarkup), "the script");
            qsizetype position = 0;
            qsizetype removed = 0;
            const QString text = applied(script, edit, position, removed);
            // The cursor goes behind the inserted text, where typing leaves it. For "# Prologue\n"
            // put at 0 that is 11.
            const Range caret(position + edit.inserted.size(), 0);
            // The length of the tail that is the same in the old and the new text, so it is
            // counted on the old one. For the edit at 0 that removes nothing it is the whole
            // script; for an edit at the end it is 0.
            const qsizetype suffix = script.size() - position - removed;
            expectEqual(follow(outline, text, IncrementalOutline::unchangedOutside(position, suffix), caret,
                            stripMarkup),
                fullScan(text, caret, stripMarkup), edit.name);
        }
    }

    // One outline now lives through all the edits, so state left wrong by one of them would show
    // up in a later comparison.
    IncrementalOutline outline;
    QString text = script;
    follow(outline, text, IncrementalOutline::fullChange(), Range::notFound(), true);
    for (const Edit& edit : edits()) {
        qsizetype position = 0;
        qsizetype removed = 0;
        const QString next = applied(text, edit, position, removed);
        // Must be computed before `text` takes the new value, because `removed` was counted in the
        // old text.
        const qsizetype suffix = text.size() - position - removed;
        text = next;
        // Here the cursor stays at the start of the edit, while the first pass put it behind the
        // insertion, so both ends are tried for the selected item.
        const Range caret(position, 0);
        expectEqual(
            follow(outline, text, IncrementalOutline::unchangedOutside(position, suffix), caret, true),
            fullScan(text, caret, true), edit.name);
    }
}

// A change reported as smaller than it was would go unseen, but one reported as larger only costs
// time; a flag change reads everything again.
TEST(IncrementalOutlineTest, AnOverstatedChangeOrNewFlagsStillMatchAFullScan)
{
    IncrementalOutline outline;
    follow(outline, script, IncrementalOutline::fullChange(), Range(0, 0), true);
    QString text = script;
    text.insert(after(script, u"Mara coils"_qs), u"!"_qs);
    // One character was inserted in the action line, but the change claims just the first 3 and
    // the last 2 characters as untouched.
    expectEqual(follow(outline, text, IncrementalOutline::unchangedOutside(3, 2), Range(0, 0), true),
        fullScan(text, Range(0, 0), true), "overstated");

    TWDScriptOutliner flags;
    flags.showNotes = false;
    flags.showSceneHeaders = false;
    // The whole text is reported as unchanged, with a prefix of its full size and no tail, so
    // whatever is read again is due to the flags.
    const IncrementalOutline::Result followed = outline.update(
        text.size(), [&text](qsizetype position, qsizetype length) { return text.mid(position, length); },
        IncrementalOutline::unchangedOutside(text.size(), 0), flags);
    // Built by hand because fullScan() has no way to turn notes or scene headers off.
    TWDScriptOutliner full;
    full.showNotes = false;
    full.showSceneHeaders = false;
    full.setAttributedString(AttributedString(text));
    expectEqual(followed, { full.items(), full.selectedItemIndex() }, "new flags");
    // Everything but the boneyard is read again.
    EXPECT_EQ(
        outline.charactersRescanned(), text.size() - (text.indexOf(u"*/"_qs) + 2 - text.indexOf(u"/*"_qs)));
}

// A key in a long script reads its own paragraph again, not the script.
TEST(IncrementalOutlineTest, AKeyReadsOnlyItsParagraph)
{
    QString text;
    for (int scene = 0; scene < 400; ++scene)
        text += u"INT. ROOM %1 - DAY\n\nSomeone crosses the room and waits by the window.\n\n"_qs.arg(scene);
    IncrementalOutline outline;
    follow(outline, text, IncrementalOutline::fullChange(), Range::notFound(), true);
    // "INT. ROOM " is 10 characters long, so 11 further is between the 2 and the first 0 of 200,
    // and the inserted 7 makes it 2700.
    const qsizetype at = text.indexOf(u"INT. ROOM 200 "_qs) + 11;
    // Taken before the insertion, while the text still has its old size.
    const qsizetype suffix = text.size() - at;
    text.insert(at, u'7');
    const IncrementalOutline::Result followed
        = follow(outline, text, IncrementalOutline::unchangedOutside(at, suffix), Range::notFound(), true);
    // The edited heading is 20 characters, 21 with its line break, so 30 allows for little more
    // than that paragraph. The count covers the latest update alone; the full read before it was
    // far larger.
    EXPECT_LE(outline.charactersRescanned(), 30);
    expectEqual(followed, fullScan(text, Range::notFound(), true), "a key");
    // Each scene gives one item, its heading, so scene 200 is item 200.
    EXPECT_EQ(followed.items.at(200).text, u"INT. ROOM 2700 - DAY"_qs);
}

} // namespace IncrementalOutlineTests
