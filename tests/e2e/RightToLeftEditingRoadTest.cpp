#include "LaunchedApplication.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "app/MainWindowController.h"
#include "common/Global.h"
#include "common/UserDefaultsHandler.h"
#include "documents/Document.h"
#include "editor/EditorViewController.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"
#include "text/InsertionPoint.h"
#include "text/TWTextView.h"
#include "text/model/TextEngine.h"
#include "window/HideableToolbarView.h"
#include "window/MainContainerViewController.h"
#include "window/MainSplitViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <cmath>

using namespace tw;
using namespace Qt::StringLiterals;

namespace RightToLeftEditingRoadTests {

namespace {

// A screenplay opened in the real main window, its editor shown in the screenplay face (the
// "Editor Font" preference; the first-run default is the interface font).
class OpenedScript {
    // First: the application below keeps its caches in this folder.
    QTemporaryDir m_folder;
    QString m_path;

public:
    explicit OpenedScript(const QString& text)
    {
        HideableToolbarView::setAnimationDurationScale(0);
        InsertionPoint::setFadeDuration(0);
        UserDefaults::standard().set(Global::UserDefaults::editorFont(),
            UserDefaultsHandler::fontData(QFont(u"Ledgerline Mono"_s, 14)));
        m_path = m_folder.filePath(u"scene.fountain"_s);
        TestSupport::writeFile(m_path, text.toUtf8());
    }

    ~OpenedScript() { UserDefaults::standard().removeObject(Global::UserDefaults::editorFont()); }

    LaunchedApplication application { m_folder.filePath(u"caches"_s) };
    QPointer<Document> document;
    QPointer<Window> window;
    TWTextView* view = nullptr;

    // Opens the file; false (with a test failure) when the editor does not come up.
    bool open()
    {
        const QList<DocumentBase*> opened = application.delegate.openFiles({ m_path }, true);
        if (opened.size() != 1)
            return false;
        const ShownDocument shown = ShownDocument::of(opened.first());
        document = shown.document;
        window = shown.window;
        view = shown.view;
        return view != nullptr;
    }

    // The paragraph of the editor's text that reads `text`, laid out.
    QTextBlock laidOutBlock(const QString& text) const
    {
        for (QTextBlock block = view->document()->firstBlock(); block.isValid(); block = block.next()) {
            if (block.text() == text) {
                TestSupport::waitFor([&] { return block.layout() && block.layout()->lineCount() > 0; });
                return block;
            }
        }
        return QTextBlock();
    }

    void close()
    {
        if (!document)
            return;
        Error error;
        EXPECT_TRUE(document->save(&error)) << error.localizedDescription.toStdString();
        EXPECT_TRUE(window->performClose());
        EXPECT_TRUE(TestSupport::waitFor([&] { return !document; }, 3000));
    }
};

// Types `text` into `view` one character a key, as a keyboard of its script sends it (the
// test library's own typing knows only ASCII keys).
void type(QWidget* view, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Where the last character of `block` ends on its first line, against the line's left edge and
// its right end.
struct Ends {
    bool atLeft;
    bool atRight;
};

Ends lastCharacterEnds(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return { false, false };
    const QTextLine line = layout->lineAt(0);
    const qreal end = line.cursorToX(block.length() - 1);
    return { qAbs(end - line.x()) < 0.5, qAbs(end - (line.x() + line.naturalTextWidth())) < 0.5 };
}

// A glyph of a laid-out paragraph: the middle of its ink and what it is in which face.
struct InkedGlyph {
    qreal middle;
    quint32 glyph;
    QRawFont face;
};

// The inked glyphs of the first line of `block`.
std::vector<InkedGlyph> inkedGlyphs(const QTextBlock& block)
{
    std::vector<InkedGlyph> glyphs;
    // Asked of the line: a paragraph's layout inside a document holds no text of its own, so its
    // glyphRuns() over "the whole text" gives none.
    for (const QGlyphRun& run : block.layout()->lineAt(0).glyphRuns()) {
        const QRawFont face = run.rawFont();
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i) {
            const quint32 glyph = run.glyphIndexes().at(i);
            const QRectF ink = face.boundingRect(glyph);
            if (!ink.isEmpty())
                glyphs.push_back({ run.positions().at(i).x() + ink.center().x(), glyph, face });
        }
    }
    return glyphs;
}

} // namespace

// In the real editor, a paragraph that starts with a right-to-left letter runs right to left (its
// full stop at its left end), typed or opened, and one that starts in Latin still runs left to
// right; both keep the left edge of their column.
TEST(RightToLeftEditingRoadTest, AnAllHebrewLineEndsAtItsLeft)
{
    OpenedScript script(u"INT. ROOM - DAY\n\nשלום עולם.\n\nHello שלום.\n"_s);
    ASSERT_TRUE(script.open());
    const QTextBlock hebrew = script.laidOutBlock(u"שלום עולם."_s);
    const QTextBlock mixed = script.laidOutBlock(u"Hello שלום."_s);
    ASSERT_TRUE(hebrew.isValid() && mixed.isValid());
    EXPECT_EQ(hebrew.layout()->textOption().textDirection(), Qt::RightToLeft);
    EXPECT_TRUE(lastCharacterEnds(hebrew).atLeft);
    EXPECT_EQ(mixed.layout()->textOption().textDirection(), Qt::LeftToRight);
    EXPECT_TRUE(lastCharacterEnds(mixed).atRight);
    EXPECT_NEAR(hebrew.layout()->lineAt(0).x(), mixed.layout()->lineAt(0).x(), 0.5);

    // A line typed at the end runs the way its first letter does, from the first key on.
    TWTextView* view = script.view;
    script.window->activateWindow();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
    QTest::keyClick(view, Qt::Key_Return);
    type(view, u"עוד שורה."_s);
    const QTextBlock typed = view->document()->lastBlock();
    ASSERT_EQ(typed.text(), u"עוד שורה."_s);
    ASSERT_TRUE(TestSupport::waitFor([&] { return typed.layout() && typed.layout()->lineCount() > 0; }));
    EXPECT_EQ(typed.layout()->textOption().textDirection(), Qt::RightToLeft);
    EXPECT_TRUE(lastCharacterEnds(typed).atLeft);
    script.close();
}

// In the editor's monospaced screenplay face a letter and its combining marks take one cell, the
// mark drawn over its letter (a mark the face lacks drawn with its letter in one face), opened or
// typed; Arabic is joined; the action lines around keep their cells.
TEST(RightToLeftEditingRoadTest, MarksSitOnTheirLettersAndArabicIsJoined)
{
    const QString marked = u"Cafe\u0301 q\u0301x."_s;
    const QString arabic = u"\u0633\u0637\u0631 \u062C\u062F\u064A\u062F."_s;
    OpenedScript script(u"INT. ROOM - DAY\n\n"_s + marked + u"\n\n"_s + arabic + u"\n\nPlain words.\n"_s);
    ASSERT_TRUE(script.open());

    // Every cluster (a letter with its marks) is one cell; the marks' ink lies in their letter's
    // cell, so q's cell holds two glyphs.
    const auto checkCells = [](const QTextBlock& block) {
        SCOPED_TRACE(block.text().toStdString());
        const QTextLine line = block.layout()->lineAt(0);
        const qreal cell = line.cursorToX(1) - line.cursorToX(0);
        ASSERT_GT(cell, 5);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, block.text());
        qsizetype start = 0;
        int count = 0;
        for (qsizetype end = clusters.toNextBoundary(); end > 0;
             start = end, end = clusters.toNextBoundary()) {
            EXPECT_NEAR(line.cursorToX(int(end)) - line.cursorToX(int(start)), cell, 1.05) << "at " << start;
            ++count;
        }
        EXPECT_NEAR(line.naturalTextWidth(), count * cell, count * 0.2);
        std::map<int, int> glyphsInCell;
        for (const InkedGlyph& glyph : inkedGlyphs(block))
            ++glyphsInCell[int(std::floor((glyph.middle - line.x()) / cell))];
        const int q = int(block.text().indexOf(u'q')) - 1; // "e" and its mark are one cell before it
        EXPECT_EQ(glyphsInCell[q], 2);
        for (const auto& [at, glyphs] : glyphsInCell) {
            EXPECT_GE(at, 0);
            EXPECT_LT(at, count);
            if (at != q) {
                EXPECT_EQ(glyphs, 1) << "cell " << at;
            }
        }
    };
    const QTextBlock opened = script.laidOutBlock(marked);
    ASSERT_TRUE(opened.isValid());
    checkCells(opened);

    // The Arabic letters take their joined forms, and the line runs right to left.
    const QTextBlock joined = script.laidOutBlock(arabic);
    ASSERT_TRUE(joined.isValid());
    EXPECT_EQ(joined.layout()->textOption().textDirection(), Qt::RightToLeft);
    EXPECT_TRUE(lastCharacterEnds(joined).atLeft);
    const std::vector<InkedGlyph> arabicGlyphs = inkedGlyphs(joined);
    ASSERT_FALSE(arabicGlyphs.empty());
    for (const QChar letter : arabic) {
        if (letter.script() != QChar::Script_Arabic)
            continue;
        for (const InkedGlyph& glyph : arabicGlyphs) {
            EXPECT_NE(glyph.glyph, glyph.face.glyphIndexesForString(QString(letter)).value(0))
                << "isolated form of U+" << std::hex << int(letter.unicode());
        }
    }

    // A plain action line keeps the unshaped monospaced cells.
    const QTextBlock plain = script.laidOutBlock(u"Plain words."_s);
    ASSERT_TRUE(plain.isValid());
    for (const QTextLayout::FormatRange& range : plain.layout()->formats())
        EXPECT_TRUE(range.format.font().styleStrategy() & QFont::PreferNoShaping);

    // Typed: the mark joins its letter from the key that brings it.
    TWTextView* view = script.view;
    script.window->activateWindow();
    view->setFocus();
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    view->setTextCursor(cursor);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Return);
    type(view, marked);
    const QTextBlock typed = view->document()->lastBlock();
    ASSERT_EQ(typed.text(), marked);
    ASSERT_TRUE(TestSupport::waitFor([&] {
        return typed.layout() && typed.layout()->lineCount() > 0 && !typed.layout()->formats().isEmpty()
            && !(typed.layout()->formats().first().format.font().styleStrategy() & QFont::PreferNoShaping);
    }));
    checkCells(typed);
    script.close();
}

} // namespace RightToLeftEditingRoadTests
