/*
 * Checks that the buttons of the application's alerts can be answered from the keyboard. A list of
 * alerts supplies the plain titles, and a table names the marked text expected for each button.
 * For each row the test opens the alert as a real message box on a window, finds the button by its
 * marked text, presses its Alt-letter and compares the answer with the one the plain title maps
 * to. One window serves all rows, so each box must be gone before the next opens.
 */
#include "app/DocumentSaving.h"
#include "app/model/LaunchRoad.h"
#include "platform/widgets/AlertPresenter.h"
#include "platform/widgets/Window.h"
#include "window/DocumentContainerViewController.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace tw;
using namespace Qt::StringLiterals;

namespace AlertMnemonicsTests {

// The label in alert ties a row of the expected table to its titles; it is never shown to the
// user.
struct AlertButtons {
    const char* alert;
    QStringList titles;
};

// Every question the application asks, with its buttons in the order it gives them.
QList<AlertButtons> applicationAlerts()
{
    using Folder = DocumentContainerViewController;
    // The position of a title decides its response code, so the order here matters as much as the
    // words. The empty list stands for an alert that names no buttons and gets "OK".
    return {
        { "close an untitled document",
            { DocumentSaving::saveButtonTitle(), DocumentSaving::dontSaveButtonTitle(),
                DocumentSaving::cancelButtonTitle() } },
        { "outside change",
            { DocumentSaving::keepThisVersionButtonTitle(),
                DocumentSaving::loadVersionOnDiskButtonTitle() } },
        { "revert", { DocumentSaving::revertButtonTitle(), DocumentSaving::cancelButtonTitle() } },
        { "close after a failed save",
            { DocumentSaving::cancelButtonTitle(), DocumentSaving::closeAnywayButtonTitle() } },
        { "folder: failed save",
            { Folder::saveAsButtonTitle(), Folder::dontSaveButtonTitle(), Folder::cancelButtonTitle() } },
        { "folder: outside change",
            { Folder::keepThisVersionButtonTitle(), Folder::loadVersionOnDiskButtonTitle() } },
        { "quit during a sprint", { LaunchRoad::quitNowButtonTitle(), LaunchRoad::cancelButtonTitle() } },
        { "include or asset outside the document", { u"Convert to .tarnwick"_s, u"Cancel"_s } },
        { "a running task", { u"Cancel"_s } },
        { "a message", {} },
    };
}

// Each button of each alert shows an Alt-letter of its own, and that key answers as a click on
// it would; the alert's titles, which callers match, stay plain.
TEST(AlertMnemonicsTest, EveryAlertButtonAnswersItsAltLetter)
{
    // The letter is not always the first. "Convert to .tarnwick" and "Cancel" both start with C,
    // so Cancel keeps it and the other answers to T; "Close Without Saving" takes W for the same
    // reason.
    const struct {
        const char* alert;
        const char* shown;
    } cases[] = {
        { "close an untitled document", "&Save…" },
        { "close an untitled document", "&Don't Save" },
        { "close an untitled document", "&Cancel" },
        { "outside change", "Keep This &Version" },
        { "outside change", "&Load Version on Disk" },
        { "revert", "&Revert" },
        { "revert", "&Cancel" },
        { "close after a failed save", "&Cancel" },
        { "close after a failed save", "Close &Without Saving" },
        { "folder: failed save", "&Save As…" },
        { "folder: failed save", "&Don't Save" },
        { "folder: failed save", "&Cancel" },
        { "folder: outside change", "Keep This &Version" },
        { "folder: outside change", "&Load Version on Disk" },
        { "quit during a sprint", "&Quit Now" },
        { "quit during a sprint", "&Cancel" },
        { "include or asset outside the document", "Convert &to .tarnwick" },
        { "include or asset outside the document", "&Cancel" },
        { "a running task", "&Cancel" },
        { "a message", "&OK" },
    };
    const QList<AlertButtons> alerts = applicationAlerts();
    Window window;
    window.resize(500, 400);
    window.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.alert) + ": " + c.shown);
        const auto found = std::find_if(alerts.cbegin(), alerts.cend(),
            [&c](const AlertButtons& alert) { return qstrcmp(alert.alert, c.alert) == 0; });
        ASSERT_NE(found, alerts.cend());
        Alert alert;
        alert.messageText = u"A question."_s;
        alert.buttonTitles = found->titles;

        // Without an answerer set, the presenter opens a real box, which the key press needs.
        AlertPresenter presenter;
        std::optional<int> answer;
        presenter.beginSheet(alert, &window, [&answer](int response) { answer = response; });
        QMessageBox* box = window.findChild<QMessageBox*>();
        ASSERT_TRUE(box);
        QStringList shown;
        QAbstractButton* button = nullptr;
        for (QAbstractButton* each : box->buttons()) {
            shown.append(each->text());
            if (each->text() == QString::fromUtf8(c.shown))
                button = each;
        }
        ASSERT_TRUE(button) << shown.join(u" | ").toStdString();
        // Removing the mark gives back the plain title that responses are looked up by. For
        // "&Cancel" in the untitled-document alert that is the third title, two above the first
        // button's code.
        const int expected = alert.responseForButton(QString::fromUtf8(c.shown).remove(u'&'));
        // An unknown title yields -1, which would otherwise become the expected answer.
        ASSERT_GE(expected, Alert::firstButtonReturn);

        // Qt delivers mnemonics as shortcuts of the active window, so a key sent before the box is
        // active could be lost.
        ASSERT_TRUE(TestSupport::waitFor([box] { return QApplication::activeWindow() == box; }));
        // The key is derived from the text on the button, so the letter pressed is the letter
        // shown.
        const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
        ASSERT_EQ(mnemonic.count(), 1);
        EXPECT_EQ(mnemonic[0].keyboardModifiers(), Qt::KeyboardModifiers(Qt::AltModifier));
        QTest::keyClick(box, mnemonic[0].key(), mnemonic[0].keyboardModifiers());
        ASSERT_TRUE(TestSupport::waitFor([&answer] { return answer.has_value(); }));
        EXPECT_EQ(*answer, expected);
        // The closed box may outlive its answer for a moment. Were it still a child of the window,
        // findChild() in the next round could return it in place of the new box.
        EXPECT_TRUE(TestSupport::waitFor([&window] { return !window.findChild<QMessageBox*>(); }));
    }
}

} // namespace AlertMnemonicsTests
