/*
 * Checks that scene numbers are put at the end of headings and taken off again, first as a plain
 * function from text to text, then as a task that works on a queue and writes its result into a
 * live editor. The function tests also cover included screenplays, progress reports and
 * cancelling. The task tests depend on order: the work ends on the queue, its result waits for the
 * main thread's event loop, and a cancel or an edit can come between the two.
 */
#include "editor/model/SceneNumbering.h"
#include "Parsers/IncludeResolver.h"
#include "Parsers/IncludedDocument.h"
#include "documents/Document.h"
#include "editor/model/SceneNumberingTask.h"
#include "platform/OperationQueue.h"
#include "text/model/TextEngine.h"

#include "text/model/EngineEditor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SceneNumberingTests {

// Passes empty progress and cancel functions, so both are optional. A missing result becomes a
// marker text, which makes the comparison fail with a readable message.
QString run(SceneNumbering::Kind kind, const QString& text)
{
    SceneNumbering::Snapshot snapshot;
    snapshot.text = text;
    const std::optional<QString> result = SceneNumbering::run(kind, snapshot, {}, {});
    return result.value_or(u"<cancelled>"_s);
}

// `numbered` is the result of adding and also the input for removing. `removed` can therefore
// differ from `text`: a heading that came in with "#7#" ends up without a number.
struct NumberCase {
    const char* name;
    QString text;
    QString numbered;
    QString removed;
};

// Each text numbered, and numbered text un-numbered again.
TEST(SceneNumbering, NumbersAreAppendedReplacedAndRemovedAtTheEndOfHeadingsOnly)
{
    // An old number is replaced together with the blanks before it: "INT. B", four blanks and
    // "#2#" become "INT. B #3#" with one blank. Only a closed number at the very end counts, so
    // the "#4" in "INT. ROOM #4 - DAY" is left alone.
    const NumberCase cases[] = {
        { "three unnumbered headings", u"INT. HOUSE - DAY\n\nAction.\n\nEXT. YARD\n\nINT. CAR"_s,
            u"INT. HOUSE - DAY #1#\n\nAction.\n\nEXT. YARD #2#\n\nINT. CAR #3#"_s,
            u"INT. HOUSE - DAY\n\nAction.\n\nEXT. YARD\n\nINT. CAR"_s },
        { "renumbered after a scene was inserted", u"INT. A #1#\n\nINT. NEW\n\nINT. B    #2#"_s,
            u"INT. A #1#\n\nINT. NEW #2#\n\nINT. B #3#"_s, u"INT. A\n\nINT. NEW\n\nINT. B"_s },
        { "a sign inside the heading is no number", u"INT. ROOM #4 - DAY"_s, u"INT. ROOM #4 - DAY #1#"_s,
            u"INT. ROOM #4 - DAY"_s },
        { "a sign before the number stays with the text", u"INT. ROOM #4 - DAY #7#\n\nEXT. B #A12#"_s,
            u"INT. ROOM #4 - DAY #1#\n\nEXT. B #2#"_s, u"INT. ROOM #4 - DAY\n\nEXT. B"_s },
        { "two numbers: the last is the scene's", u"INT. A #9# #3#"_s, u"INT. A #9# #1#"_s, u"INT. A #9#"_s },
        { "no headings", u"Just action.\n\nMORE"_s, u"Just action.\n\nMORE"_s, u"Just action.\n\nMORE"_s },
    };
    // The last check feeds numbered text back in: the old numbers must be replaced by the same
    // ones, not followed by a second set.
    for (const NumberCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(run(SceneNumbering::Kind::add, test.text), test.numbered);
        EXPECT_EQ(run(SceneNumbering::Kind::remove, test.numbered), test.removed);
        EXPECT_EQ(run(SceneNumbering::Kind::add, test.numbered), test.numbered) << "numbering is stable";
    }
}

// Answers every include with one fixed screenplay.
class FixedIncludes final : public IncludeResolver {
public:
    bool startAccessing(const QUrl&) const override { return true; }
    bool isPDF(const QUrl&) const override { return false; }
    std::optional<IncludedDocument> read(const QUrl&) const override
    {
        IncludedDocument document;
        // One heading has a number and one has none, to show that both are counted whatever the
        // included text says.
        document.text = u"INT. INCLUDED ONE #1#\n\nINT. INCLUDED TWO\n"_s;
        return document;
    }
};

// Counting runs through the include while writing does not. "INT. A" is 1, the two included
// headings use up 2 and 3, and "INT. B" goes from its old 2 to 4.
TEST(SceneNumbering, IncludedHeadingsAreCountedButTheDirectiveIsNeverWritten)
{
    // The installed resolver is shared by the whole process, so it is kept here and put back
    // before the checks; otherwise later tests would read their includes from the fixed
    // screenplay.
    const std::shared_ptr<const IncludeResolver> previous = IncludeResolver::installed();
    IncludeResolver::install(std::make_shared<FixedIncludes>());
    const QString directive = u"{{include: https://example.org/part.fountain}}"_s;
    const QString text = u"INT. A\n\n"_s + directive + u"\n\nINT. B #2#"_s;
    const QString numbered = run(SceneNumbering::Kind::add, text);
    const QString removed = run(SceneNumbering::Kind::remove, numbered);
    IncludeResolver::install(previous);

    EXPECT_EQ(numbered, u"INT. A #1#\n\n"_s + directive + u"\n\nINT. B #4#"_s);
    EXPECT_EQ(removed, u"INT. A\n\n"_s + directive + u"\n\nINT. B"_s);
}

TEST(SceneNumbering, ProgressComesAtItsStepsAndCancellingReturnsNothing)
{
    QList<double> steps;
    const auto record = [&steps](double fraction) { steps.append(fraction); };
    SceneNumbering::Snapshot snapshot;
    snapshot.text = u"INT. A\n\nINT. B\n\nINT. C"_s;
    ASSERT_TRUE(SceneNumbering::run(SceneNumbering::Kind::add, snapshot, record, {}));
    // The list is compared with its order and its repeats, so the second 0.3 is part of what is
    // expected.
    EXPECT_EQ(steps, QList<double>({ 0.1, 0.3, 0.3, 0.6 }));

    // A long scan reports at every 100th element.
    ElementList elements;
    // Plain action elements get no number, so the reports below come from the scan alone.
    for (int i = 0; i < 250; ++i)
        elements.append(Element::create(ElementType::action, u"x"_s, Range(0, 1)));
    steps.clear();
    ASSERT_TRUE(SceneNumbering::numbered(u"x"_s, elements, record, {}));
    // Reports fall on elements 0, 100 and 200 of 250, about 0.3, 0.42 and 0.54. Doubles are
    // compared exactly here, so the expected values are written as expressions and not as rounded
    // numbers.
    EXPECT_EQ(steps, QList<double>({ 0.3, 0.3 + 0.3 * 100 / 250, 0.3 + 0.3 * 200 / 250 }));
    steps.clear();
    ASSERT_TRUE(SceneNumbering::withoutNumbers(u"x"_s, elements, record, {}));
    // Removing spreads its scan over the remaining 0.7 where adding uses 0.3, so the same elements
    // give about 0.58 and 0.86.
    EXPECT_EQ(steps, QList<double>({ 0.3, 0.3 + 0.7 * 100 / 250, 0.3 + 0.7 * 200 / 250 }));

    // Cancelled at any of its tests, the work gives no text.
    for (int allowed = 0; allowed < 6; ++allowed) {
        int asked = 0;
        // Answers no `allowed` times and yes from then on. With 0 the first question cancels; with
        // 5 the sixth does, so the test also needs the work to ask at least six times.
        const auto cancelled = [&asked, allowed] { return asked++ >= allowed; };
        EXPECT_FALSE(SceneNumbering::run(SceneNumbering::Kind::add, snapshot, {}, cancelled)) << allowed;
    }
}

// The task on a real engine and queue.
struct TaskFixture {
    explicit TaskFixture(const QString& text)
        : editor(text, Range(3, 0))
    {
        editor.document->setMode(DocumentMode::fountain);
    }
    // The task is given the fixture's engine, document and queue. The tests declare it after the
    // fixture, so it is destroyed before them.
    std::unique_ptr<SceneNumberingTask> task(SceneNumbering::Kind kind = SceneNumbering::Kind::add)
    {
        return std::make_unique<SceneNumberingTask>(kind, *editor.engine, *editor.document, queue);
    }
    // Lets the work end and its result reach the main thread's queue, without delivering it.
    void workDone() { ASSERT_TRUE(queue.waitUntilAllOperationsAreFinished(5000)); }

    EngineEditor editor;
    // Declared after the editor and therefore destroyed before it, while the document the work was
    // started for still exists.
    OperationQueue queue;
};

TEST(SceneNumberingTask, TheResultReplacesTheTextAsOneUndoStep)
{
    const QString text = u"INT. A\n\nAction.\n\nINT. B #7#"_s;
    TaskFixture fixture(text);
    auto task = fixture.task();
    EXPECT_EQ(task->title(), u"Adding Scene Numbers"_s);
    // Connected before the start so that the signal cannot be missed.
    QSignalSpy finished(task.get(), &SceneNumberingTask::finished);
    task->start();
    // Waiting on the spy runs the event loop, which the result needs to reach the editor; blocking
    // on the queue alone would not deliver it.
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.first().first().toBool());
    EXPECT_EQ(fixture.editor.text(), u"INT. A #1#\n\nAction.\n\nINT. B #2#"_s);
    EXPECT_EQ(task->progress(), 1.0);
    EXPECT_EQ(fixture.editor.steps(), 1);
    fixture.editor.undo();
    EXPECT_EQ(fixture.editor.text(), text);

    // This task is created for its title and is not started.
    auto removal = fixture.task(SceneNumbering::Kind::remove);
    EXPECT_EQ(removal->title(), u"Removing Scene Numbers"_s);
}

TEST(SceneNumberingTask, CancelOrANewerTextLeavesTheTextAsItIs)
{
    const QString text = u"INT. A\n\nINT. B"_s;
    enum class Interruption { cancelAtOnce, cancelAfterTheWork, editAfterTheWork };
    for (Interruption interruption :
        { Interruption::cancelAtOnce, Interruption::cancelAfterTheWork, Interruption::editAfterTheWork }) {
        SCOPED_TRACE(int(interruption));
        TaskFixture fixture(text);
        auto task = fixture.task();
        QSignalSpy finished(task.get(), &SceneNumberingTask::finished);
        task->start();
        if (interruption == Interruption::cancelAtOnce)
            task->cancel();
        // From here the work is over but its result is undelivered, which is the gap the two later
        // interruptions aim at.
        fixture.workDone();
        if (interruption == Interruption::cancelAfterTheWork)
            task->cancel();
        QString expected = text;
        if (interruption == Interruption::editAfterTheWork) {
            fixture.editor.engine->replaceCharacters(Range(0, 0), u"X"_s);
            expected = u"X"_s + text;
        }
        // Taken after the edit, which may add an undo step of its own; what counts is that
        // delivery adds none.
        const int stepsBefore = fixture.editor.steps();
        // The second round picks up events that were posted while the first was being delivered.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(fixture.editor.text(), expected);
        EXPECT_EQ(fixture.editor.steps(), stepsBefore);
        // The two endings differ: a task overtaken by an edit reports `finished` once with false,
        // while a cancelled one does not report at all.
        if (interruption == Interruption::editAfterTheWork) {
            ASSERT_EQ(finished.size(), 1);
            EXPECT_FALSE(finished.first().first().toBool());
        } else {
            EXPECT_TRUE(finished.isEmpty());
        }
    }
}

} // namespace SceneNumberingTests
