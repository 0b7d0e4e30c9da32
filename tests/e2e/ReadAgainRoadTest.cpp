/*
 * Drives a running application through the ways an open document is read again from its file:
 * Revert to Saved, and a change made on disk by another writer. The helpers at the top write and
 * read a document of a given kind without the window, so the tests can compare what the window
 * shows with what the file holds. Two suites are parameterised over the document kinds; the
 * remaining tests use a plain Fountain file. A test queues the button titles it wants in `answers`
 * before the step that raises the question, and finds the alerts shown in `alerts`. Autosaves and
 * file checks run on a clock the tests advance by hand, while answers and file notifications need
 * real event loop turns through waitFor.
 */
#include "AnsweredApplicationTest.h"
#include "ShownDocument.h"

#include "app/AppDelegate.h"
#include "documents/Document.h"
#include "documents/DocumentTypes.h"
#include "documents/FountainDocument.h"
#include "documents/MarkdownDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "platform/DocumentBase.h"
#include "platform/DocumentController.h"

#include "support/ManualTimerScheduler.h"
#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <tuple>

using namespace tw;

namespace ReadAgainRoadTests {

// The kinds of document a window can show, each written and read back through its own class,
// so a package is compared by the text it holds.
enum class Kind { TarnwickBundle, TarnwickZip, TextBundle, Fountain, Markdown };

// The roads on which a shown document is read again.
enum class Road {
    // The numeric order of these values indexes the name table in caseName, so a new road must be
    // added at the same position there.
    Revert,
    OutsideChangeWhileClean,
    OutsideChangeLoadVersionOnDisk,
    OutsideChangeKeepThisVersion
};

// The bundle and the zip share the extension .tarnwick, so the name alone does not tell a package
// from a single file; writeDocument makes that difference through the type it passes.
QString fileName(Kind kind)
{
    switch (kind) {
    case Kind::TarnwickBundle:
        return QStringLiteral("bundle.tarnwick");
    case Kind::TarnwickZip:
        return QStringLiteral("zipped.tarnwick");
    case Kind::TextBundle:
        return QStringLiteral("package.textbundle");
    case Kind::Fountain:
        return QStringLiteral("script.fountain");
    case Kind::Markdown:
        return QStringLiteral("notes.md");
    }
    // Reached only by a value outside the enumeration. Leaving out a default case lets a compiler
    // warn when a new kind is not handled above.
    return QString();
}

// The type a file of the kind opens as.
QString openedType(Kind kind)
{
    switch (kind) {
    case Kind::TarnwickBundle:
    case Kind::TarnwickZip:
        return DocumentTypes::tarnwick();
    case Kind::TextBundle:
        return DocumentTypes::tarnwickPackage();
    case Kind::Fountain:
        return DocumentTypes::fountain();
    case Kind::Markdown:
        return DocumentTypes::markdown();
    }
    return QString();
}

// TarnwickBundle and TextBundle share one class, so they differ in these tests by file name and
// not by how they are written.
std::unique_ptr<Document> documentOf(Kind kind)
{
    switch (kind) {
    case Kind::TarnwickBundle:
    case Kind::TextBundle:
        return Document::make<TarnwickBundleDocument>();
    case Kind::TarnwickZip:
        return Document::make<TarnwickZipDocument>();
    case Kind::Fountain:
        return Document::make<FountainDocument>();
    case Kind::Markdown:
        return Document::make<MarkdownDocument>();
    }
    return nullptr;
}

// Writes `text` as another program would: a whole new file or package in place of the old.
void writeDocument(Kind kind, const QString& path, const QString& text)
{
    // Plain text kinds are just their UTF-8 bytes, so no document class is needed to write them.
    // The package and zip kinds go through their own class below, which knows their layout.
    if (kind == Kind::Fountain || kind == Kind::Markdown) {
        TestSupport::writeFile(path, text.toUtf8());
        return;
    }
    std::unique_ptr<Document> document = documentOf(kind);
    document->textStorage()->setString(text);
    // openedType cannot be used here: it gives the tarnwick type for a bundle as well, and that
    // type is what selects the zipped form when writing. Only TarnwickZip takes it; both package
    // kinds are written as tarnwickPackage.
    const QString type
        = kind == Kind::TarnwickZip ? DocumentTypes::tarnwick() : DocumentTypes::tarnwickPackage();
    Error error;
    // ASSERT needs a function returning void, and a failure leaves only this helper. The calling
    // test goes on, so it has to check the file itself if it depends on it.
    ASSERT_TRUE(document->writeToPath(path, type, &error)) << error.localizedDescription.toStdString();
    document->close();
}

// The text a fresh reader finds in the file.
QString readDocument(Kind kind, const QString& path)
{
    std::unique_ptr<Document> document = documentOf(kind);
    Error error;
    // A bundle is read with the package type it was written with, not with the type the
    // application opens it as.
    const QString type = kind == Kind::TarnwickBundle ? DocumentTypes::tarnwickPackage() : openedType(kind);
    // A failed read comes back as text that matches no expected version, so the caller's
    // comparison fails and prints the reason.
    if (!document->readFromPath(path, type, &error))
        return QStringLiteral("<unreadable: %1>").arg(error.localizedDescription);
    const QString text = document->textStorage()->string();
    document->close();
    return text;
}

// The line break at the end matters to the expected texts: typing at the end of the first version
// gives a last line of "Typed here." on its own.
const QString firstVersion = QStringLiteral("INT. HOUSE - DAY\n\nThe first version.\n");
const QString otherVersion = QStringLiteral("EXT. FIELD - NIGHT\n\nAnother program wrote this.\n");
const QString typed = QStringLiteral("Typed here.");

class ReadAgainRoadTest : public AnsweredApplicationTest,
                          public ::testing::WithParamInterface<std::tuple<Road, Kind>> {
protected:
    // The controller's watch reports the change; its look follows on the autosave clock.
    void noticeOutsideChange()
    {
        // The order counts: the watch reports in real time, and only then is a check pending that
        // advancing the clock can set off.
        ASSERT_TRUE(TestSupport::waitFor([] { return DocumentController::shared().hasPendingFileChecks(); }));
        clock().advance(DocumentController::fileCheckDelay);
    }
};

// Each road on each kind: the process lives, the window shows the text it should and the file
// holds the text it should.
TEST_P(ReadAgainRoadTest, TheWindowShowsTheTextReadAgainAndTheFileHoldsItsVersion)
{
    const auto [road, kind] = GetParam();
    const QString path = folder.filePath(fileName(kind));
    writeDocument(kind, path, firstVersion);
    // Stops the test here if writeDocument failed, and shows that the reader returns the written
    // text unchanged before later comparisons rely on it.
    ASSERT_EQ(readDocument(kind, path), firstVersion);
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    ASSERT_EQ(shown.text(), firstVersion);
    EXPECT_TRUE(DocumentController::shared().watchedPaths().contains(shown.document->filePath()))
        << "outside changes to this kind are noticed";

    // What the window and the file must hold after the road. They differ only for Keep This
    // Version, where the window has the first version plus the typed text and the file still has
    // the other program's text.
    QString shownText;
    QString fileText;
    switch (road) {
    case Road::Revert:
        shown.typeAtEnd(typed);
        ASSERT_EQ(shown.text(), firstVersion + typed);
        // Queued before the menu item is triggered, because the question takes its answer from
        // this list.
        answers = { QStringLiteral("Revert") };
        shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
        shownText = firstVersion;
        fileText = firstVersion;
        break;
    case Road::OutsideChangeWhileClean:
        // With no unsaved changes the other version is loaded without a question, so no answer is
        // queued and the wait on `answers` below passes at once.
        writeDocument(kind, path, otherVersion);
        noticeOutsideChange();
        shownText = otherVersion;
        fileText = otherVersion;
        break;
    case Road::OutsideChangeLoadVersionOnDisk:
        shown.typeAtEnd(typed);
        writeDocument(kind, path, otherVersion);
        // Set after the outside write but before the check runs, since the check is what raises
        // the question.
        answers = { QStringLiteral("Load Version on Disk") };
        noticeOutsideChange();
        shownText = otherVersion;
        fileText = otherVersion;
        break;
    case Road::OutsideChangeKeepThisVersion:
        shown.typeAtEnd(typed);
        writeDocument(kind, path, otherVersion);
        answers = { QStringLiteral("Keep This Version") };
        noticeOutsideChange();
        shownText = firstVersion + typed;
        fileText = otherVersion;
        break;
    }
    // An emptied list shows that the question was really asked and took its answer.
    EXPECT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    EXPECT_TRUE(TestSupport::waitFor([&] { return shown.text() == shownText; }))
        << shown.text().toStdString();
    // Lets work still queued run first, so the checks below also catch a text that was right for a
    // moment and then changed.
    QApplication::processEvents();
    ASSERT_TRUE(shown.document && shown.window && shown.window->isVisible());
    // A reading that put a new text storage in the document but left the view on the old one could
    // show the right words, yet later typing would not reach the document.
    ASSERT_TRUE(shown.view && shown.view->document() == shown.document->textStorage().get())
        << "the editor edits the document's own text";
    EXPECT_EQ(shown.text(), shownText);
    EXPECT_EQ(readDocument(kind, path), fileText);
    // Keeping this version leaves the window ahead of the file, so the document must still count
    // as edited; after the other roads both hold the same text.
    EXPECT_EQ(shown.document->isDocumentEdited(), road == Road::OutsideChangeKeepThisVersion);

    // The editor goes on editing the text it shows, and Save writes it.
    shown.typeAtEnd(QStringLiteral(" More."));
    EXPECT_EQ(shown.text(), shownText + QStringLiteral(" More."));
    // After Keep This Version this save replaces the other program's text. No answer is queued, so
    // Save has to finish without needing one.
    shown.menuItem(QStringLiteral("Save"))->trigger();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document->isDocumentEdited(); }));
    EXPECT_EQ(readDocument(kind, path), shownText + QStringLiteral(" More."));
    // An alert with a single button is taken as a failure report, while a question offers at least
    // two.
    for (const Alert& alert : std::as_const(alerts))
        EXPECT_TRUE(alert.buttonTitles.size() > 1) << "no failure: " << alert.messageText.toStdString();
}

// Builds the test name from the enumerators' positions: KeepThisVersion is 3 and TextBundle is 2,
// giving "KeepThisVersion_TextBundle". GoogleTest requires unique names without spaces or
// punctuation.
std::string caseName(const ::testing::TestParamInfo<std::tuple<Road, Kind>>& info)
{
    static const char* const roads[]
        = { "Revert", "OutsideChangeWhileClean", "LoadVersionOnDisk", "KeepThisVersion" };
    static const char* const kinds[]
        = { "TarnwickBundle", "TarnwickZip", "TextBundle", "Fountain", "Markdown" };
    return std::string(roads[int(std::get<0>(info.param))]) + "_" + kinds[int(std::get<1>(info.param))];
}

// Four roads times five kinds make twenty tests.
INSTANTIATE_TEST_SUITE_P(EveryRoadOnEveryKind, ReadAgainRoadTest,
    ::testing::Combine(::testing::Values(Road::Revert, Road::OutsideChangeWhileClean,
                           Road::OutsideChangeLoadVersionOnDisk, Road::OutsideChangeKeepThisVersion),
        ::testing::Values(
            Kind::TarnwickBundle, Kind::TarnwickZip, Kind::TextBundle, Kind::Fountain, Kind::Markdown)),
    caseName);

// Raw bytes, without a document class in between; enough for the Fountain files of the tests that
// use it.
QByteArray contents(const QString& path)
{
    return TestSupport::readFile(path);
}

using RevertAndAutosaveRoadTest = AnsweredApplicationTest;

// The revert question stays open (its answer not yet delivered) while the autosave clock runs
// past the pause and the steady-typing limit: nothing is written under it, and Revert gives the
// file's text back.
TEST_F(RevertAndAutosaveRoadTest, AnOpenRevertQuestionHoldsTheAutosaveBack)
{
    const QString path = folder.filePath(QStringLiteral("held.fountain"));
    write(path, "INT. ATTIC - DAY\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(QStringLiteral("Dust."));

    answers = { QStringLiteral("Revert") };
    shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
    // The alert is recorded as soon as the item is triggered, while its answer waits for the event
    // loop. That gap is the open question under which the clock is advanced.
    ASSERT_EQ(alerts.size(), 1);
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0 + 1);
    clock().advance(31);
    EXPECT_EQ(contents(path), "INT. ATTIC - DAY\n") << "nothing written while the question is open";

    // waitFor turns the event loop, which delivers the answer and lets the revert happen.
    EXPECT_TRUE(TestSupport::waitFor([&] { return shown.text() == u"INT. ATTIC - DAY\n"; }))
        << shown.text().toStdString();
    EXPECT_FALSE(shown.document->isDocumentEdited());
    EXPECT_EQ(contents(path), "INT. ATTIC - DAY\n");

    // Cancel leaves the changes to be written after the next pause.
    shown.typeAtEnd(QStringLiteral("Cobwebs."));
    answers = { QStringLiteral("Cancel") };
    shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
    // The question is open again, so the pause passes without a write, although the document has
    // unsaved text.
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0 + 1);
    EXPECT_EQ(contents(path), "INT. ATTIC - DAY\n");
    EXPECT_TRUE(TestSupport::waitFor([&] { return answers.isEmpty(); }));
    QApplication::processEvents();
    // The question is closed now, so one more full pause must bring the write that was held back.
    // "Dust." went with the earlier revert, so "Cobwebs." directly follows the first line.
    clock().advance(AppDelegate::autosaveDelayMilliseconds / 1000.0);
    EXPECT_TRUE(contents(path).startsWith("INT. ATTIC - DAY\nCobwebs.")) << contents(path).toStdString();
}

class RevertAfterAutosavesRoadTest : public AnsweredApplicationTest,
                                     public ::testing::WithParamInterface<Kind> { };

// Autosave writes the file in place, yet Revert goes back to what the writer saved, not to the
// last autosave, for files and packages alike; the saved version kept meanwhile is hidden from
// the reopening of untitled copies and gone once used.
TEST_P(RevertAfterAutosavesRoadTest, RevertAfterTwoAutosavesReturnsTheTextOfTheLastSave)
{
    const Kind kind = GetParam();
    const QString path = folder.filePath(fileName(kind));
    writeDocument(kind, path, QStringLiteral("INT. KITCHEN - DAY\n"));
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(QStringLiteral("Kettle."));
    shown.menuItem(QStringLiteral("Save"))->trigger();
    ASSERT_FALSE(shown.document->isDocumentEdited());
    const QString saved = QStringLiteral("INT. KITCHEN - DAY\nKettle.");
    ASSERT_EQ(readDocument(kind, path), saved);

    const double pause = AppDelegate::autosaveDelayMilliseconds / 1000.0;
    // Two rounds are needed: if the kept version were renewed before each autosave, it would hold
    // "Kettle. Steam." after the second one, and a single round would not show that.
    shown.typeAtEnd(QStringLiteral(" Steam."));
    clock().advance(pause);
    ASSERT_EQ(readDocument(kind, path), saved + QStringLiteral(" Steam."));
    shown.typeAtEnd(QStringLiteral(" Whistle."));
    clock().advance(pause);
    ASSERT_EQ(readDocument(kind, path), saved + QStringLiteral(" Steam. Whistle.")) << "two autosaves";
    // Remembered now because the document forgets the path once the revert has used it, and the
    // test must still check that the file is gone.
    const QString kept = shown.document->savedVersionPath();
    EXPECT_TRUE(
        kept.startsWith(autosaveFolder() + QLatin1Char('/') + DocumentBase::savedVersionsFolderName()));
    EXPECT_EQ(readDocument(kind, kept), saved);
    EXPECT_TRUE(DocumentController::shared().reopenAutosavedDocuments(false).isEmpty())
        << "a saved version is no untitled document";

    // Typed without advancing the clock, so the revert has to drop both autosaved text and text
    // not yet written.
    shown.typeAtEnd(QStringLiteral(" Spill."));
    answers = { QStringLiteral("Revert") };
    shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
    EXPECT_TRUE(TestSupport::waitFor([&] { return !shown.document->isDocumentEdited(); }));
    EXPECT_EQ(shown.text(), saved);
    // The autosaves had overwritten the file, so the revert must restore it on disk as well as in
    // the window.
    EXPECT_EQ(readDocument(kind, path), saved);
    EXPECT_TRUE(shown.document->savedVersionPath().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(kept));
    // Only the revert question: neither the save nor the autosaves raised an alert.
    EXPECT_EQ(alerts.size(), 1);
}

// Like caseName, relies on the table following the order of Kind; a separate function because this
// suite's parameter is a Kind alone.
std::string kindName(const ::testing::TestParamInfo<Kind>& info)
{
    static const char* const kinds[]
        = { "TarnwickBundle", "TarnwickZip", "TextBundle", "Fountain", "Markdown" };
    return kinds[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, RevertAfterAutosavesRoadTest,
    ::testing::Values(
        Kind::TarnwickBundle, Kind::TarnwickZip, Kind::TextBundle, Kind::Fountain, Kind::Markdown),
    kindName);

// A revert of a file deleted behind the window fails and says so; Save then writes the file
// again, as it would have without the revert.
TEST_F(RevertAndAutosaveRoadTest, SaveWritesADeletedFileAgainAfterItsRevertFailed)
{
    const QString path = folder.filePath(QStringLiteral("gone.fountain"));
    write(path, "INT. SHED - NIGHT\n");
    const ShownDocument shown = open(path);
    ASSERT_TRUE(shown.view);
    shown.typeAtEnd(QStringLiteral("Rain."));
    // Removed before the clock moves, so "Rain." exists only in the window when the revert fails.
    ASSERT_TRUE(QFile::remove(path));

    answers = { QStringLiteral("Revert") };
    shown.menuItem(QStringLiteral("Revert to Saved"))->trigger();
    // The first alert is the question, the second the report of the failure.
    ASSERT_TRUE(TestSupport::waitFor([&] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts.last().messageText, u"The document “gone.fountain” could not be reverted.");
    EXPECT_TRUE(shown.text().endsWith(u"Rain."));
    EXPECT_TRUE(shown.document->isDocumentEdited());

    shown.menuItem(QStringLiteral("Save"))->trigger();
    QApplication::processEvents();
    // Still two: Save neither asked about the missing file nor reported a failure.
    EXPECT_EQ(alerts.size(), 2) << alerts.last().messageText.toStdString();
    EXPECT_TRUE(contents(path).startsWith("INT. SHED - NIGHT\nRain."));
    EXPECT_FALSE(shown.document->isDocumentEdited());
}

} // namespace ReadAgainRoadTests
