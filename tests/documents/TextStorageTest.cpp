#include "documents/TextStorage.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tw;

namespace TextStorageTests {

// The text as the document holds it now, read whole.
QString wholeText(const TextStorage& storage)
{
    QString text = storage.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void insertAt(TextStorage& storage, int position, const QString& text)
{
    QTextCursor cursor(&storage);
    cursor.setPosition(position);
    cursor.insertText(text);
}

void removeRange(TextStorage& storage, int from, int to)
{
    QTextCursor cursor(&storage);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Every kind of edit leaves string() equal to the text read whole; each step runs on the text the
// steps before it left, with string() asked after every step (so the kept text is patched). The
// document reports where a change lies only once it has a layout (an editor's view makes one),
// so the steps run both without and with it.
TEST(TextStorageTest, TheKeptTextFollowsEveryKindOfEdit)
{
    for (const bool withLayout : { false, true }) {
        SCOPED_TRACE(withLayout ? "with a layout" : "without a layout");
        TextStorage storage;
        if (withLayout)
            storage.documentLayout();
        storage.setString(u"INT. HOUSE - DAY\n\nMARA\nHello.\n"_qs);
        const QString nonBreaking = QString(QChar(0x00A0));
        struct Step {
            const char* name;
            std::function<void(TextStorage&)> edit;
        };
        const Step steps[] = {
            { "type a letter mid-line", [](TextStorage& s) { insertAt(s, 5, u"x"_qs); } },
            { "type at the very end",
                [](TextStorage& s) { insertAt(s, int(s.characterCount() - 1), u"!"_qs); } },
            { "Return mid-paragraph", [](TextStorage& s) { insertAt(s, 3, u"\n"_qs); } },
            { "paste several lines", [](TextStorage& s) { insertAt(s, 10, u"A\nB\n\nC"_qs); } },
            { "delete across paragraphs", [](TextStorage& s) { removeRange(s, 2, 14); } },
            { "delete up to the end",
                [](TextStorage& s) { removeRange(s, 4, int(s.characterCount() - 1)); } },
            { "non-breaking space kept", [&](TextStorage& s) { insertAt(s, 1, nonBreaking + u"y"_qs); } },
            { "same-length replacement",
                [](TextStorage& s) {
                    QTextCursor cursor(&s);
                    cursor.setPosition(0);
                    cursor.setPosition(2, QTextCursor::KeepAnchor);
                    cursor.insertText(u"ZW"_qs);
                } },
            { "format change only",
                [](TextStorage& s) {
                    QTextCursor cursor(&s);
                    cursor.select(QTextCursor::Document);
                    QTextCharFormat bold;
                    bold.setFontWeight(QFont::Bold);
                    cursor.mergeCharFormat(bold);
                } },
            { "edit block of several changes",
                [](TextStorage& s) {
                    QTextCursor cursor(&s);
                    cursor.beginEditBlock();
                    cursor.setPosition(0);
                    cursor.insertText(u"EXT. "_qs);
                    cursor.setPosition(1);
                    cursor.setPosition(3, QTextCursor::KeepAnchor);
                    cursor.removeSelectedText();
                    cursor.endEditBlock();
                } },
            { "undo", [](TextStorage& s) { s.undo(); } },
            { "redo", [](TextStorage& s) { s.redo(); } },
            { "text replaced whole", [](TextStorage& s) { s.setString(u"FADE IN:\n\nnew text"_qs); } },
            { "long paste", [](TextStorage& s) { insertAt(s, 4, QString(100000, u'q') + u'\n'); } },
            { "everything removed", [](TextStorage& s) { removeRange(s, 0, int(s.characterCount() - 1)); } },
            { "typing into an empty text", [](TextStorage& s) { insertAt(s, 0, u"a"_qs); } },
        };
        for (const Step& step : steps) {
            ASSERT_EQ(storage.string(), wholeText(storage)) << "before: " << step.name;
            step.edit(storage);
            EXPECT_EQ(storage.string(), wholeText(storage)) << step.name;
            EXPECT_EQ(storage.snapshot().toString(), wholeText(storage)) << step.name;
        }
    }
}

// A snapshot taken before an edit keeps the text it was taken of.
TEST(TextStorageTest, ASnapshotKeepsItsTextAcrossLaterEdits)
{
    TextStorage storage;
    storage.setString(u"one\ntwo"_qs);
    const QString before = storage.string();
    insertAt(storage, 3, u" more"_qs);
    EXPECT_EQ(before, u"one\ntwo"_qs);
    EXPECT_EQ(storage.string(), u"one more\ntwo"_qs);
    // Unchanged text is handed out without a copy.
    const QString first = storage.string();
    EXPECT_EQ(first.constData(), storage.string().constData());
}

// In a long text the snapshots handed to background work keep their text while keys, a Return
// and a deletion over many kilobytes change the storage, and the storage's own kept text
// follows the edits without being read whole again.
TEST(TextStorageTest, SnapshotsOfALongTextKeepTheirTextWhileItIsEdited)
{
    TextStorage storage;
    storage.documentLayout();
    QString text;
    for (int line = 0; line < 4000; ++line)
        text += u"Line %1 of the long text.\n"_qs.arg(line);
    storage.setString(text);
    const ChunkedText before = storage.snapshot();
    ASSERT_EQ(before.toString(), text);
    insertAt(storage, 50000, u"k"_qs);
    const ChunkedText afterKey = storage.snapshot();
    insertAt(storage, 20, u"\n"_qs);
    removeRange(storage, 1000, 60000);
    insertAt(storage, int(storage.characterCount() - 1), u"end"_qs);
    EXPECT_EQ(before.toString(), text);
    QString keyed = text;
    keyed.insert(50000, u'k');
    EXPECT_EQ(afterKey.toString(), keyed);
    EXPECT_EQ(storage.snapshot().toString(), wholeText(storage));
    EXPECT_EQ(storage.string(), wholeText(storage));
}

} // namespace TextStorageTests

// A long text let go by its last holder is taken apart from its end, at most a piece of
// paragraphs per turn of the event loop, then deleted; one still held elsewhere or a short one
// is left to its holders as any shared text.
TEST(TextStorageTest, ALongTextLetGoByItsLastHolderGoesPieceByPiece)
{
    struct Case {
        const char* name;
        int paragraphs;
        bool heldElsewhere;
        bool inPieces;
    };
    const int piece = TextStorage::ReleasePieceParagraphs;
    const Case cases[] = {
        { "long, last holder", 3 * piece + 17, false, true },
        { "long, held elsewhere", 3 * piece + 17, true, false },
        { "short", piece, false, false },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QStringList lines;
        for (int line = 0; line < test.paragraphs; ++line)
            lines.append(QStringLiteral("Line %1 of the text.").arg(line));
        auto storage = std::make_shared<TextStorage>();
        storage->setString(lines.join(u'\n'));
        ASSERT_EQ(storage->blockCount(), test.paragraphs);
        // A layout as a view leaves it: every paragraph laid out.
        for (QTextBlock block = storage->firstBlock(); block.isValid(); block = block.next())
            storage->documentLayout()->blockBoundingRect(block);
        const QPointer<TextStorage> watched(storage.get());
        std::shared_ptr<TextStorage> other = test.heldElsewhere ? storage : nullptr;

        TextStorage::releaseInPieces(std::move(storage));
        if (!test.inPieces) {
            EXPECT_EQ(watched.isNull(), !test.heldElsewhere);
            continue;
        }
        ASSERT_FALSE(watched.isNull()) << "nothing is taken apart before the next turn";
        EXPECT_EQ(watched->blockCount(), test.paragraphs);
        int turns = 0;
        int before = test.paragraphs;
        while (!watched.isNull() && turns < 100) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++turns;
            if (!watched.isNull()) {
                EXPECT_GE(watched->blockCount(), before - piece);
                EXPECT_TRUE(watched->toRawText().startsWith(QStringLiteral("Line 0 of the text.")));
                before = watched->blockCount();
            }
        }
        EXPECT_TRUE(watched.isNull()) << "gone after " << turns << " turns";
        EXPECT_GE(turns, 3);
    }
}
