#include "AnsweredApplicationTest.h"

#include "Parsers/MarkupMatcher.h"
#include "app/AppDelegate.h"
#include "platform/widgets/Window.h"
#include "platform/widgets/WindowController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace SheetKeysRoadTests {

class SheetKeysRoadTest : public AnsweredApplicationTest {
protected:
    // Presses `key` where the user's key would go: the focused control of the active window.
    static void press(QWidget* window, QKeyCombination key)
    {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }

    // Chooses the menu item and waits until its sheet is shown and takes the keys.
    static QPointer<Window> openSheet(const ShownDocument& shown, const QString& item)
    {
        if (!shown.choose(item))
            return nullptr;
        if (!TestSupport::waitFor([&] {
                Window* sheet = shown.window->attachedSheet();
                return sheet && sheet->isVisible() && QApplication::activeWindow() == sheet;
            }))
            return nullptr;
        return shown.window->attachedSheet();
    }
};

const struct {
    const char* name;
    QKeyCombination key;
} closeKeys[] = {
    { "Escape", QKeyCombination(Qt::Key_Escape) },
    { "Ctrl+W", QKeyCombination(Qt::ControlModifier, Qt::Key_W) },
};

// Escape and Ctrl+W answer every sheet as its Cancel button does: the sheet goes, the document
// keeps its text (the title page typed into the sheet is not inserted). They close the
// Preferences too, as a desktop dialog closes.
TEST_F(SheetKeysRoadTest, EscapeAndCtrlWCancelEverySheetAndClosePreferences)
{
    const QString path = write(u"hall.fountain"_s, "INT. HALL - DAY\n\nANNA\nWhere were you?\n\nBEN\nOut.\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    const QString before = shown.text();

    for (const char* item : { "Title Page…", "Show Sessions", "Compare…", "Gender Analysis" }) {
        for (const auto& key : closeKeys) {
            SCOPED_TRACE(std::string(item) + ", " + key.name);
            const QPointer<Window> sheet = openSheet(shown, QString::fromUtf8(item));
            ASSERT_TRUE(sheet);
            if (qstrcmp(item, "Title Page…") == 0)
                QTest::keyClicks(QApplication::focusWidget(), u"Not Inserted"_s);
            press(sheet, key.key);
            EXPECT_TRUE(TestSupport::waitFor(
                [&] { return !shown.window->attachedSheet() && (!sheet || !sheet->isVisible()); }));
            EXPECT_EQ(shown.text(), before);
            // The offscreen platform hands activation back to no window; a window manager would.
            shown.window->activateWindow();
        }
    }

    AppDelegate& delegate = application->delegate;
    for (const auto& key : closeKeys) {
        SCOPED_TRACE(std::string("Preferences, ") + key.name);
        delegate.openPreferences();
        const auto shownPreferences = [&]() -> Window* {
            WindowController* controller = delegate.preferencesWindowController();
            Window* window = controller ? controller->windowIfLoaded() : nullptr;
            return window && window->isVisible() ? window : nullptr;
        };
        ASSERT_TRUE(TestSupport::waitFor([&] { return shownPreferences() != nullptr; }));
        const QPointer<Window> preferences = shownPreferences();
        // Offscreen, a window shown again is not activated; the keys go to the active window.
        if (QApplication::activeWindow() != preferences)
            preferences->activateWindow();
        ASSERT_TRUE(TestSupport::waitFor([&] { return QApplication::activeWindow() == preferences; }));
        press(preferences, key.key);
        EXPECT_TRUE(TestSupport::waitFor([&] { return !preferences || !preferences->isVisible(); }));
        // A closed Preferences window lets its controller go; the next opening makes a new one.
        EXPECT_TRUE(TestSupport::waitFor([&] { return !delegate.preferencesWindowController(); }));
    }
}

// The small things the sheets, alerts and the help say, one road each.
TEST_F(SheetKeysRoadTest, SheetsAlertsAndTheHelpReadAsMeant)
{
    const struct {
        const char* name;
        std::function<void()> walk;
    } roads[] = {
        { "the sheet's buttons carry Alt-letters of their own",
            [&] {
                const ShownDocument shown = open(write(u"page.fountain"_s, "INT. ROOM - DAY\n"));
                ASSERT_TRUE(shown.view);
                const QPointer<Window> sheet = openSheet(shown, u"Title Page…"_s);
                ASSERT_TRUE(sheet);
                QStringList titles;
                for (const QAbstractButton* button : sheet->findChildren<QAbstractButton*>())
                    titles.append(button->text());
                titles.sort();
                EXPECT_EQ(titles, QStringList({ u"&Cancel"_s, u"&Insert"_s, u"Clear &All"_s }));
                // Alt+C is the Cancel button: the sheet goes, nothing is inserted.
                press(sheet, QKeyCombination(Qt::AltModifier, Qt::Key_C));
                EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.window->attachedSheet(); }));
                EXPECT_EQ(shown.text(), u"INT. ROOM - DAY\n"_s);
            } },
        { "the compare sheet is called after the application",
            [&] {
                const ShownDocument shown = open(write(u"compare.fountain"_s, "INT. ROOM - DAY\n"));
                ASSERT_TRUE(shown.view);
                const QPointer<Window> sheet = openSheet(shown, u"Compare…"_s);
                ASSERT_TRUE(sheet);
                EXPECT_EQ(sheet->windowTitle(), u"Tarnwick"_s);
                shown.window->endSheet(sheet);
            } },
        { "a failed save says why in whole sentences, naming the file once",
            [&] {
                const QString inside = folder.filePath(u"gone"_s);
                ASSERT_TRUE(QDir().mkpath(inside));
                const QString path = write(u"gone/vault.fountain"_s, "INT. VAULT - NIGHT\n");
                const ShownDocument shown = open(path);
                ASSERT_TRUE(shown.view);
                // The folder goes away under the open file: the write cannot start.
                ASSERT_TRUE(QDir().rename(inside, folder.filePath(u"moved"_s)));
                shown.typeAtEnd(u"Alarms."_s);
                clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
                ASSERT_TRUE(TestSupport::waitFor([&] { return !alerts.isEmpty(); }));
                const Alert& alert = alerts.last();
                const QString said = alert.messageText + u' ' + alert.informativeText;
                EXPECT_TRUE(alert.messageText.endsWith(u'.')) << said.toStdString();
                EXPECT_TRUE(alert.informativeText.endsWith(u'.')) << said.toStdString();
                EXPECT_LE(said.count(QDir::toNativeSeparators(path)), 1) << said.toStdString();
            } },
        { "the help shows its shortcuts as plain text and whole paragraphs",
            [&] {
                const QString help = folder.filePath(u"Getting Started with Tarnwick 2.tarnwick"_s);
                ASSERT_TRUE(QFile::copy(u":/help/Getting Started with Tarnwick 2.tarnwick"_s, help));
                const ShownDocument shown = open(help);
                ASSERT_TRUE(shown.view);
                const QString text = shown.text();
                // The shipped document is the text it is made from.
                const QString source = QString::fromUtf8(TestSupport::readFile(QStringLiteral(
                    TW_TEST_DATA_DIR "/../../resources/help/Getting Started with Tarnwick 2.md")));
                EXPECT_EQ(text.trimmed(), source.trimmed());
                // "Ctrl+1 to Ctrl+5" read as a highlight from one plus sign to the next.
                EXPECT_TRUE(MarkupMatcher::matches(MarkupMatcher::Kind::EditorHighlight, text).isEmpty());
                EXPECT_TRUE(MarkupMatcher::matches(MarkupMatcher::Kind::Highlight, text).isEmpty());
                // Each line is a paragraph here: only list items follow each other without a
                // blank line between them.
                const QStringList lines = text.split(u'\n');
                for (qsizetype i = 1; i < lines.size(); ++i) {
                    if (lines.at(i).isEmpty() || lines.at(i - 1).isEmpty())
                        continue;
                    EXPECT_TRUE(lines.at(i).startsWith(u"- "_s) && lines.at(i - 1).startsWith(u"- "_s))
                        << "a paragraph broken at: " << lines.at(i).toStdString();
                }
            } },
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        road.walk();
        closeAllDocuments();
        alerts.clear();
    }
}

} // namespace SheetKeysRoadTests
