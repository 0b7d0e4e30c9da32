// File ▸ Convert to .tarnwick… and tw-convert, each followed through the real window: the file the
// writer converted is never written by the conversion or by the package it became.

#include "AnsweredApplicationTest.h"
#include "ShownDocument.h"

#include "documents/Document.h"
#include "documents/TextStorage.h"
#include "pdf/PDFOutput.h"
#include "platform/DocumentController.h"
#include "platform/FileWrapper.h"
#include "platform/widgets/AlertPresenter.h"
#include "window/MainTabViewController.h"
#include "window/PreviewViewController.h"

#include "support/TestFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

#include <memory>
#include <ostream>
#include <string>

using namespace tw;
using namespace Qt::StringLiterals;

namespace ConvertRoadTests {

const QString assetAlertText
    = u"Document uses assets that are have not been imported into the document bundle."_s;

enum class Road { Menu, Tool };

struct Source {
    const char* name;
    QByteArray text;
    bool pictures; // a Markdown text naming pictures beside, below and outside its folder
};

const QByteArray markdownText
    = "# P\n\n![i](inside.png)\n\n![b](sub/below.png)\n\n![o](../outside.png)\n\nSome text.\n";

const Source sources[] = {
    { "doc.md", markdownText, true },
    { "doc.fountain", "EXT. GARDEN - NIGHT\n\nRain falls.\n\nMARY\nWhere is he?\n", false },
    { "doc.txt", "A plain note.\n\nIts second paragraph.\n", false },
};

void PrintTo(const Source& source, std::ostream* out)
{
    *out << source.name;
}

void PrintTo(Road road, std::ostream* out)
{
    *out << (road == Road::Menu ? "File menu" : "tw-convert");
}

QByteArray picture(Qt::GlobalColor colour)
{
    return TestSupport::pngBytes(12, 8, colour);
}

// What the writer would notice of a file: its bytes and its modification time.
struct FileState {
    QByteArray bytes;
    QDateTime modified;
    friend bool operator==(const FileState&, const FileState&) = default;
};

void PrintTo(const FileState& state, std::ostream* out)
{
    *out << state.bytes.size() << " bytes, modified "
         << state.modified.toString(Qt::ISODateWithMs).toStdString() << ":\n"
         << state.bytes.toStdString();
}

FileState stateOf(const QString& path)
{
    return { TestSupport::readFile(path), QFileInfo(path).lastModified() };
}

class ConvertRoadTest : public AnsweredApplicationTest {
protected:
    void SetUp() override
    {
        PDFOutput::install();
        AnsweredApplicationTest::SetUp();
        // The asset alert is answered as it comes (it says something, it asks nothing); the
        // others as the test says.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            alerts.append(alert);
            if (alert.messageText.startsWith(assetAlertText))
                return Alert::firstButtonReturn;
            if (answers.isEmpty())
                return std::nullopt;
            return alert.responseForButton(answers.takeFirst());
        });
    }

    qsizetype assetAlerts() const
    {
        qsizetype count = 0;
        for (const Alert& alert : alerts)
            count += alert.messageText.startsWith(assetAlertText) ? 1 : 0;
        return count;
    }

    // Writes the source into a folder of its own ("draft"), with the pictures of a Markdown text:
    // one beside it, one in a folder below it, one in the folder above. The source's time is set
    // well back, so that any write would show.
    QString writeSource(const Source& source)
    {
        const QString draft = folder.filePath(u"draft"_s);
        TestSupport::writeFileMakingFolders(draft + u'/' + QString::fromLatin1(source.name), source.text);
        if (source.pictures) {
            TestSupport::writeFileMakingFolders(draft + u"/inside.png"_s, picture(Qt::red));
            TestSupport::writeFileMakingFolders(draft + u"/sub/below.png"_s, picture(Qt::green));
            TestSupport::writeFileMakingFolders(folder.filePath(u"outside.png"_s), picture(Qt::blue));
        }
        const QString path = draft + u'/' + QString::fromLatin1(source.name);
        QFile stamped(path);
        EXPECT_TRUE(stamped.open(QIODevice::ReadWrite));
        EXPECT_TRUE(
            stamped.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
        return path;
    }

    // The converted document's window, by the road's way of converting.
    ShownDocument convert(const QString& path, Road road)
    {
        if (road == Road::Tool) {
            const QString package = folder.filePath(u"tool.tarnwick"_s);
            QProcess tool;
            tool.start(TestSupport::toolPath(u"tw-convert"_s), { path, package });
            EXPECT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
            return open(package);
        }
        const ShownDocument original = open(path);
        EXPECT_TRUE(original.view);
        if (!original.view || !original.choose(u"Convert to .tarnwick..."_s))
            return {};
        EXPECT_TRUE(TestSupport::waitFor([&] { return !original.document; }));
        const QString name = QFileInfo(path).completeBaseName() + u" (converted)"_s;
        for (DocumentBase* candidate : DocumentController::shared().documents()) {
            if (candidate->displayName() == name)
                return ShownDocument::of(candidate);
        }
        ADD_FAILURE() << "no converted document";
        return {};
    }

    // Shows the converted window's preview (which checks the pictures the text names) until its
    // PDF is on display, then goes back to the editor.
    static void visitPreview(const ShownDocument& shown)
    {
        MainTabViewController* tabs = shown.tabs();
        ASSERT_TRUE(tabs);
        PreviewViewController* preview = tabs->previewViewController();
        ASSERT_TRUE(preview);
        QAction* toggle = shown.menus()->viewToggleMenuItem();
        ASSERT_TRUE(toggle);
        toggle->trigger();
        ASSERT_EQ(tabs->selectedTabViewItemIndex(), 1);
        ASSERT_TRUE(TestSupport::waitFor(
            [&] {
                return shown.document->pdf() && !shown.document->isBuildPending()
                    && preview->model().pdfIdentifier() == shown.document->pdfIdentifier();
            },
            30000));
        ASSERT_TRUE(TestSupport::drainMainQueue());
        toggle->trigger();
        ASSERT_EQ(tabs->selectedTabViewItemIndex(), 0);
    }
};

class ConvertRoadTable : public ConvertRoadTest,
                         public testing::WithParamInterface<std::tuple<Road, Source>> { };

// The text named its pictures by their new place in the package, and the package's file went
// back into the writer's Markdown file when the original window closed: the pictures were lost
// from it. The tool took no pictures at all, and the converted window stacked the asset alert.
TEST_P(ConvertRoadTable, TheSourceStaysAsItWasAndThePackageHoldsThePicturesFromItsFolder)
{
    const auto [road, source] = GetParam();
    if (road == Road::Tool && !QFileInfo::exists(TestSupport::toolPath(u"tw-convert"_s)))
        GTEST_SKIP() << "tw-convert is not built";
    const QString path = writeSource(source);
    const FileState before = stateOf(path);
    ASSERT_EQ(before.bytes, source.text);

    const ShownDocument converted = convert(path, road);
    ASSERT_TRUE(converted.view);
    EXPECT_EQ(stateOf(path), before) << "after the conversion";

    const QString typed = u"Typed in the package."_s;
    converted.typeAtEnd(u"\n"_s + typed);
    ASSERT_TRUE(converted.text().endsWith(typed));
    ASSERT_NO_FATAL_FAILURE(visitPreview(converted));
    EXPECT_EQ(stateOf(path), before) << "after typing";

    const QString saved = folder.filePath(u"saved.tarnwick"_s);
    panelAnswers = { saved };
    ASSERT_TRUE(converted.choose(u"Save"_s));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !converted.document->isDocumentEdited(); }));
    EXPECT_EQ(stateOf(path), before) << "after saving the package";
    const QString package = converted.document->filePath();
    EXPECT_EQ(package, road == Road::Menu ? saved : folder.filePath(u"tool.tarnwick"_s));

    // The package as it was written: the pictures from inside the source's folder in its assets
    // and its text pointing at them; the one outside stays as written and is not copied.
    Error error;
    std::unique_ptr<DocumentBase> read = DocumentController::shared().makeDocument(
        package, DocumentController::shared().typeForPath(package), &error);
    ASSERT_TRUE(read) << error.localizedDescription.toStdString();
    auto* reopened = qobject_cast<Document*>(read.get());
    ASSERT_TRUE(reopened && reopened->textStorage());
    const QString text = reopened->textStorage()->string();
    EXPECT_TRUE(text.endsWith(typed)) << text.toStdString();
    if (source.pictures) {
        EXPECT_TRUE(text.startsWith(u"# P\n\n![i](assets/inside.png)\n\n![b](assets/below.png)\n\n"
                                    u"![o](../outside.png)\n\nSome text.\n"_s))
            << text.toStdString();
        ASSERT_TRUE(reopened->assets() && reopened->assets()->isDirectory());
        const QMap<QString, FileWrapper> assets = reopened->assets()->fileWrappers();
        EXPECT_EQ(assets.keys(), (QStringList { u"below.png"_s, u"inside.png"_s }));
        EXPECT_EQ(assets.value(u"inside.png"_s).regularFileContents(), picture(Qt::red));
        EXPECT_EQ(assets.value(u"below.png"_s).regularFileContents(), picture(Qt::green));
        // The text still names a picture the package does not hold: said once.
        EXPECT_EQ(assetAlerts(), 1);
    } else {
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(source.text))) << text.toStdString();
        EXPECT_TRUE(!reopened->assets() || reopened->assets()->fileWrappers().isEmpty());
        EXPECT_EQ(assetAlerts(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(u"draft/assets"_s)));

    bool quit = false;
    application->delegate.setQuitHandler([&quit] { quit = true; });
    application->delegate.terminate();
    ASSERT_TRUE(TestSupport::waitFor([&] { return quit; }));
    application->delegate.setQuitHandler({});
    EXPECT_EQ(stateOf(path), before) << "after quitting";
}

std::string rowName(const testing::TestParamInfo<ConvertRoadTable::ParamType>& row)
{
    const QString name = QString::fromLatin1(std::get<1>(row.param).name).replace(u'.', u'_');
    return (std::get<0>(row.param) == Road::Menu ? "menu_" : "tool_") + name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, ConvertRoadTable,
    testing::Combine(testing::Values(Road::Menu, Road::Tool), testing::ValuesIn(sources)), rowName);

// A source with unsaved typing goes the way a closing window goes: its file takes its own text,
// typing and picture paths as the writer left them, and nothing of the package.
TEST_F(ConvertRoadTest, AnEditedSourceKeepsItsOwnTextWhenItCloses)
{
    const QString path = writeSource(sources[0]);
    const ShownDocument original = open(path);
    ASSERT_TRUE(original.view);
    original.typeAtEnd(u"Typed in the source."_s);
    ASSERT_TRUE(original.document->isDocumentEdited());
    const QString own = original.text();
    ASSERT_TRUE(own.contains(u"![i](inside.png)"_s));

    ASSERT_TRUE(original.choose(u"Convert to .tarnwick..."_s));
    ASSERT_TRUE(TestSupport::waitFor([&] { return !original.document; }));
    // Its own text (followed by whatever blocks of its settings a save appends).
    const QString written = QString::fromUtf8(TestSupport::readFile(path));
    EXPECT_TRUE(written.startsWith(own)) << written.toStdString();
    EXPECT_FALSE(written.contains(u"assets/"_s)) << written.toStdString();
    const FileState closed = stateOf(path);

    ShownDocument converted;
    for (DocumentBase* candidate : DocumentController::shared().documents()) {
        if (candidate->displayName() == u"doc (converted)"_s)
            converted = ShownDocument::of(candidate);
    }
    ASSERT_TRUE(converted.view);
    EXPECT_TRUE(converted.text().contains(u"![i](assets/inside.png)"_s));
    EXPECT_TRUE(converted.text().endsWith(u"Typed in the source."_s));
    converted.typeAtEnd(u"\nTyped in the package."_s);
    EXPECT_EQ(stateOf(path), closed);
    converted.window->performClose();
    EXPECT_EQ(stateOf(path), closed);
}

// The alert boxes on screen.
QList<QMessageBox*> shownAlerts()
{
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

// The converted text names a picture outside the package: the preview tells the build's sentence
// about it and the asset alert one after the other, the second once the first is answered,
// never both at once. Each showing of the preview tells them again, in the same way.
TEST_F(ConvertRoadTest, ThePreviewShowsOneAlertAtATime)
{
    const ShownDocument converted = convert(writeSource(sources[0]), Road::Menu);
    ASSERT_TRUE(converted.view);
    ASSERT_TRUE(TestSupport::waitFor(
        [&] { return converted.document->pdf() && !converted.document->isBuildPending(); }, 30000));
    ASSERT_TRUE(converted.document->errorMessage());
    // The alerts as the writer sees them: boxes on the window, answered by their buttons.
    AlertPresenter::shared().setAnswerer({});
    MainTabViewController* tabs = converted.tabs();
    ASSERT_TRUE(tabs);
    QAction* toggle = converted.menus()->viewToggleMenuItem();
    for (int showing = 1; showing <= 2; ++showing) {
        SCOPED_TRACE(showing);
        toggle->trigger();
        ASSERT_EQ(tabs->selectedTabViewItemIndex(), 1);
        QStringList told;
        // The next alert, if any, shows as the one before it is answered.
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::processEvents();
            const QList<QMessageBox*> boxes = shownAlerts();
            if (boxes.isEmpty())
                break;
            ASSERT_EQ(boxes.size(), 1) << "alerts at once";
            told.append(boxes.first()->text());
            ASSERT_LE(told.size(), 2);
            boxes.first()->buttons().first()->click();
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(told.size(), 2) << told.join(u" | "_s).toStdString();
        EXPECT_EQ(told[0], *converted.document->errorMessage());
        EXPECT_TRUE(told[1].startsWith(assetAlertText)) << told[1].toStdString();
        toggle->trigger();
        ASSERT_EQ(tabs->selectedTabViewItemIndex(), 0);
    }
    converted.document->updateChangeCount(DocumentBase::ChangeType::Cleared);
}

// Not a check: the converted Markdown window's preview, with the pictures from the package's
// assets, for review. Runs only when TW_SHOTS_DIR names the folder to write it to.
TEST_F(ConvertRoadTest, Pictures)
{
    const QString shots = qEnvironmentVariable("TW_SHOTS_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "set TW_SHOTS_DIR to take the pictures";
    QDir().mkpath(shots);
    const ShownDocument converted = convert(writeSource(sources[0]), Road::Menu);
    ASSERT_TRUE(converted.view);
    converted.window->resize(1000, 700);
    MainTabViewController* tabs = converted.tabs();
    ASSERT_TRUE(tabs);
    PreviewViewController* preview = tabs->previewViewController();
    converted.menus()->viewToggleMenuItem()->trigger();
    ASSERT_TRUE(TestSupport::waitFor(
        [&] {
            return converted.document->pdf() && !converted.document->isBuildPending()
                && preview->model().pdfIdentifier() == converted.document->pdfIdentifier();
        },
        30000));
    // The PDF view draws its pages on a worker: give it a moment (this only takes a picture).
    TestSupport::waitFor([] { return false; }, 1500);
    QFile::remove(QDir(shots).filePath(u"converted-markdown-preview.pdf"_s));
    EXPECT_TRUE(
        QFile::copy(preview->pdfFilePath(), QDir(shots).filePath(u"converted-markdown-preview.pdf"_s)));
    EXPECT_TRUE(converted.window->grab().save(QDir(shots).filePath(u"converted-markdown-preview.png"_s)));
}

} // namespace ConvertRoadTests
