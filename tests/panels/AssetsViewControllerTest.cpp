/*
 * Runs the assets panel against documents built in memory and checks its rows, its placeholder and
 * what its actions do to the document's text and files. The fixture shows a panel for a document;
 * each test then acts through the table, a cell or the panel's own calls and reads the outcome
 * back from the panel and the document. Items are looked up by file name in the data source, while
 * displayed names are read from the table, so the two are checked against each other. Effects that
 * arrive through the event loop are awaited, not checked at once.
 */
#include "panels/AssetsViewController.h"
#include "support/TestFiles.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "documents/GlobalStrings.h"
#include "documents/TarnwickZipDocument.h"
#include "documents/TextStorage.h"
#include "panels/AssetCellView.h"
#include "panels/AssetIconView.h"
#include "panels/AssetNameField.h"
#include "panels/AssetPreviewPanel.h"
#include "panels/AssetsTableView.h"
#include "platform/Bookmark.h"
#include "platform/FileWrapper.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/widgets/AlertPresenter.h"
#include "sideboard/PlaceholderView.h"
#include "text/model/TextEngine.h"
#include "ui/ActivatableButton.h"
#include "ui/GoalCancel.h"
#include "ui/PlaceholderActionButton.h"
#include "ui/model/Theme.h"

#include "support/TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tw;
using namespace Qt::StringLiterals;

namespace AssetsViewControllerTests {

// GoogleTest builds a new fixture object for each test, so m_alerts starts empty every time and a
// test can wait for it to fill.
class AssetsViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Answers with the last button without showing anything: for two titles the result is
        // firstButtonReturn + 1. The alert's title is kept so that a test can tell which alert
        // came.
        AlertPresenter::shared().setAnswerer([this](const Alert& alert) -> std::optional<int> {
            m_alerts.append(alert.messageText);
            return alert.effectiveButtonTitles().size() - 1 + Alert::firstButtonReturn;
        });
    }
    // The presenter is shared and the answerer captures this fixture, so it has to be dropped
    // before the fixture is destroyed.
    void TearDown() override { AlertPresenter::shared().setAnswerer({}); }

    // Gives the panel its document first, then shows it and returns once the view has appeared.
    // The caller owns the panel; the tests declare the document before it, so the panel is
    // destroyed first.
    std::unique_ptr<AssetsViewController> showPanel(Document* document)
    {
        auto panel = std::make_unique<AssetsViewController>();
        panel->setRepresentedObject(document);
        panel->view()->resize(260, 400);
        panel->view()->show();
        EXPECT_TRUE(TestSupport::waitFor([&] { return panel->isViewAppeared(); }));
        return panel;
    }

    // Searches by the full identifier, extension included ("Photo.png"), and gives the index in
    // the data source, which the tests also use as the table row. An absent item gives -1, so the
    // same call serves to check that something is gone. Look a row up again after a rename or a
    // deletion, because the order can shift.
    static int rowNamed(const AssetsViewController& panel, const QString& identifier)
    {
        const auto& items = panel.dataSource().items();
        for (int row = 0; row < items.size(); ++row) {
            if (items.at(row).identifier() == identifier)
                return row;
        }
        return -1;
    }

    // Reads the table's own items in display order, so a table that was not refreshed after a
    // change shows up here even if the data source is right.
    static QStringList shownNames(const AssetsViewController& panel)
    {
        QStringList names;
        for (int row = 0; row < panel.tableView()->count(); ++row)
            names.append(panel.tableView()->item(row)->text());
        return names;
    }

    // Each file's content is its own name in UTF-8, so no two files hold the same bytes. The map
    // sorts by name and keeps one entry for a repeated name.
    static FileWrapper assetsWith(const QStringList& names)
    {
        QMap<QString, FileWrapper> children;
        for (const QString& name : names)
            children.insert(name, FileWrapper::regularFile(name.toUtf8(), name));
        return FileWrapper::directory(children, u"assets"_s);
    }

    QStringList m_alerts;
};

TEST_F(AssetsViewControllerTest, AFountainDocumentShowsNoRowsAndOffersTheConversion)
{
    const auto document = Document::make();
    document->setFileType(u"Fountain"_s);
    // Other tests show that an include gets a row even if its bookmark does not resolve, so the
    // zero rows below come from the file type and not from the bookmark.
    document->setIncludes({ { u"Chapter.md"_s, "bookmark" } });
    const auto panel = showPanel(document.get());

    EXPECT_EQ(panel->numberOfRows(), 0);
    EXPECT_EQ(panel->tableView()->count(), 0);
    EXPECT_EQ(panel->placeholderView()->text(), u"Assets are only available for .tarnwick files."_s);
    EXPECT_TRUE(panel->placeholderView()->isVisible());
    EXPECT_TRUE(panel->placeholderView()->actionButton()->isVisible());
    EXPECT_FALSE(panel->exportButton()->isEnabled());

    // A drop stores nothing and offers the conversion (declined here).
    QTemporaryDir dir;
    // An empty file is enough: the drop is refused because of the document, whatever the file
    // holds.
    QFile file(dir.filePath(u"Photo.png"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(panel->tableView()->dropFiles({ QUrl::fromLocalFile(file.fileName()) }));
    // The alert may come only after dropFiles has returned, hence the wait. The exact list
    // comparison then also proves that a single alert was raised.
    EXPECT_TRUE(TestSupport::waitFor([&] { return !m_alerts.isEmpty(); }));
    EXPECT_EQ(m_alerts, QStringList { Global::Strings::disallowedIncludeAlertTitle() });
    EXPECT_FALSE(document->assets().has_value());
}

// Three files are dropped and three text changes are expected, yet only two rows: data.xyz gets
// none. The stored names are tidied as well, so "Shot (1).png" becomes "Shot 1.png" and "Notes.MD"
// becomes "Notes.md".
TEST_F(AssetsViewControllerTest, DroppedFilesAppearWithOneTextChangePerFile)
{
    const auto document = Document::make<TarnwickZipDocument>();
    const auto panel = showPanel(document.get());
    EXPECT_EQ(panel->placeholderView()->text(), AssetsViewController::placeholderText());
    EXPECT_FALSE(panel->exportButton()->isEnabled());

    int posts = 0;
    // The callback writes to a local variable, so the observer is removed right after the drop and
    // before the variable goes out of scope.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentTextDidChange(), nullptr, [&posts](const Notification&) { ++posts; });
    QTemporaryDir dir;
    QList<QUrl> urls;
    for (const QString& name : { u"Shot (1).png"_s, u"Notes.MD"_s, u"data.xyz"_s }) {
        // The file object ends with each turn of the loop, which closes it and writes out its byte
        // before the drop reads it.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        urls.append(QUrl::fromLocalFile(file.fileName()));
    }
    EXPECT_TRUE(panel->tableView()->dropFiles(urls));
    NotificationCenter::defaultCenter().removeObserver(token);

    EXPECT_EQ(posts, 3);
    EXPECT_EQ(shownNames(*panel), (QStringList { u"Notes"_s, u"Shot 1"_s }));
    EXPECT_TRUE(panel->exportButton()->isEnabled());
    EXPECT_FALSE(panel->placeholderView()->isVisible());
    // The export follows the order of the rows, one line each: a text file becomes an include tag
    // and an image a Markdown picture with its path under assets/.
    EXPECT_EQ(panel->exportString(), u"{{INCLUDE: Notes.md}}\n![Shot 1](assets/Shot 1.png)\n"_s);
}

TEST_F(AssetsViewControllerTest, ANewNameRewritesTheTextUndoesInOneStepAndDeletingKeepsReferences)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Story.tarnwick"_s);
    const QString type = u"com.fernvaleworks.tarnwick"_s;
    const auto document = Document::make<TarnwickZipDocument>();
    // Cover.png is there to collide with the later rename, and Map.gif is mentioned nowhere in the
    // text, so it serves as the unused item.
    document->setAssets(assetsWith({ u"Photo.png"_s, u"Cover.png"_s, u"Map.gif"_s }));
    const QString text = u"![Photo](assets/Photo.png)\n\nText.\n"_s;
    document->textStorage()->setString(text);
    // The engine shares the document's undo manager, so its text edits land on the same stack that
    // undo() is called on below. It is declared before the panel, whose provider hands out its
    // address, and so outlives it.
    TextEngine engine(document->textStorage(), document->undoManager());
    const auto panel = showPanel(document.get());
    panel->setEngineProvider([&engine] { return &engine; });

    const int photo = rowNamed(*panel, u"Photo.png"_s);
    EXPECT_TRUE(panel->dataSource().items().at(photo).isUsed());
    EXPECT_FALSE(panel->dataSource().items().at(rowNamed(*panel, u"Map.gif"_s)).isUsed());

    // "Cover" is taken by Cover.png, so the item is filed as "Cover 2.png": the extension is kept
    // and a number added. Only the path in the text follows; the description "Photo" in the
    // brackets stays as written.
    EXPECT_TRUE(panel->renameRow(photo, u"Cover"_s));
    EXPECT_EQ(document->textStorage()->string(), u"![Photo](assets/Cover 2.png)\n\nText.\n"_s);
    EXPECT_EQ(shownNames(*panel), (QStringList { u"Cover"_s, u"Cover 2"_s, u"Map"_s }));
    // The row is looked up anew because the names are sorted: the item stood last as Photo and now
    // stands between Cover and Map.
    EXPECT_TRUE(panel->dataSource().items().at(rowNamed(*panel, u"Cover 2.png"_s)).isUsed());

    // A refused name says why and changes nothing.
    EXPECT_FALSE(panel->renameRow(rowNamed(*panel, u"Map.gif"_s), QString()));
    EXPECT_TRUE(TestSupport::waitFor([&] { return !m_alerts.isEmpty(); }));
    EXPECT_TRUE(document->assets()->fileWrappers().contains(u"Map.gif"_s));

    // One undo has to bring back both the text and the file name. If the rename were recorded as
    // two steps, one of the two checks after it would fail.
    document->undoManager()->undo();
    EXPECT_EQ(document->textStorage()->string(), text);
    // The old name may return only through the event loop. Updating the data source afterwards
    // makes sure that the table is compared in its current state.
    EXPECT_TRUE(TestSupport::waitFor([&] { return rowNamed(*panel, u"Photo.png"_s) >= 0; }));
    panel->updateDataSource();
    EXPECT_EQ(shownNames(*panel), (QStringList { u"Cover"_s, u"Map"_s, u"Photo"_s }));

    // The text still points to assets/Photo.png after the deletion, since deleting an item leaves
    // its references alone. Row -1, which rowNamed gives for an absent item, has to be refused
    // without harm.
    EXPECT_TRUE(panel->deleteRow(rowNamed(*panel, u"Photo.png"_s)));
    EXPECT_FALSE(panel->deleteRow(-1));
    EXPECT_EQ(document->textStorage()->string(), text);
    EXPECT_EQ(shownNames(*panel), (QStringList { u"Cover"_s, u"Map"_s }));

    Error error;
    // Writing and reading again shows that the deletion reaches the saved document. Both steps are
    // asserted, because the later checks mean nothing if either fails.
    ASSERT_TRUE(document->writeToPath(path, type, &error)) << error.localizedDescription.toStdString();
    const auto reopened = Document::make<TarnwickZipDocument>();
    ASSERT_TRUE(reopened->readFromPath(path, type, &error)) << error.localizedDescription.toStdString();
    ASSERT_TRUE(reopened->assets().has_value());
    EXPECT_EQ(reopened->assets()->fileWrappers().keys(), (QStringList { u"Cover.png"_s, u"Map.gif"_s }));
}

TEST_F(AssetsViewControllerTest, KeysAskForTheSelectedRowAndPreviewOpensAPrivateCopy)
{
    const auto document = Document::make<TarnwickZipDocument>();
    document->setAssets(assetsWith({ u"Photo.png"_s }));
    // These bytes are no real bookmark, so the include gets a row but leads to no file.
    document->setIncludes({ { u"Chapter.md"_s, "foreign" } });
    const auto panel = showPanel(document.get());
    QList<QUrl> opened;
    // With an opener set, a preview arrives here as an address, which the test can examine. The
    // next test sets none and gets the panel's own window instead.
    panel->setPreviewOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });

    QList<int> deleteRequests;
    QObject::connect(panel->tableView(), &AssetsTableView::deleteRowRequested,
        [&deleteRequests](int row) { deleteRequests.append(row); });
    // Without a selection the space bar must do nothing, so the selection is cleared before the
    // first key press.
    panel->tableView()->clearSelection();
    QTest::keyClick(panel->tableView(), Qt::Key_Space);
    EXPECT_TRUE(opened.isEmpty());

    const int photo = rowNamed(*panel, u"Photo.png"_s);
    panel->tableView()->setCurrentRow(photo);
    QTest::keyClick(panel->tableView(), Qt::Key_Space);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.constFirst().isLocalFile());
    // The copy must not lie directly in the shared temporary folder under its plain name, such as
    // Photo.png there; it has to exist somewhere else.
    EXPECT_FALSE(opened.constFirst().toLocalFile().startsWith(QDir::tempPath() + u"/Photo"_s));
    EXPECT_TRUE(QFile::exists(opened.constFirst().toLocalFile()));
    // An include that does not resolve opens nothing.
    EXPECT_FALSE(panel->previewRow(rowNamed(*panel, u"Chapter.md"_s)));
    EXPECT_EQ(opened.size(), 1);

    // The key press has two effects to check: the table emits one request, and the panel acts on
    // it, leaving only the include of the two items.
    QTest::keyClick(panel->tableView(), Qt::Key_Backspace);
    EXPECT_EQ(deleteRequests.size(), 1);
    EXPECT_EQ(panel->dataSource().items().size(), 1);
}

// The space bar shows the selected item in the panel's own preview window, which follows the
// selection and closes at the next space bar.
TEST_F(AssetsViewControllerTest, TheSpaceBarPreviewsInPlaceAndClosesAgain)
{
    QTemporaryDir folder;
    const QString chapter = folder.filePath(u"Chapter.md"_s);
    ASSERT_NO_FATAL_FAILURE(TestSupport::writeFile(chapter, "# Chapter\nIt rained.\n"));
    // Unlike the "foreign" bytes elsewhere, this bookmark leads to a file that exists, so the text
    // can be read for the preview. The temporary folder therefore has to last as long as the test.
    const std::optional<QByteArray> bookmark = Bookmark::create(QUrl::fromLocalFile(chapter));
    ASSERT_TRUE(bookmark.has_value());
    // A real picture is encoded in memory, because the preview must decode it; the odd size of 40
    // by 30 lets the test recognise it.
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");

    const auto document = Document::make<TarnwickZipDocument>();
    document->setAssets(
        FileWrapper::directory({ { u"Photo.png"_s, FileWrapper::regularFile(png, u"Photo.png"_s) } }));
    document->setIncludes({ { u"Chapter.md"_s, *bookmark } });
    const auto panel = showPanel(document.get());
    AssetsTableView* table = panel->tableView();

    table->setCurrentRow(rowNamed(*panel, u"Photo.png"_s));
    QTest::keyClick(table, Qt::Key_Space);
    ASSERT_TRUE(panel->isPreviewShown());
    AssetPreviewPanel* preview = panel->previewPanel();
    EXPECT_EQ(preview->shownKind(), AssetPreviewContent::Kind::image);
    EXPECT_EQ(preview->shownPicture().size(), QSize(40, 30));
    EXPECT_EQ(preview->window(), preview); // a window of its own, over the document window
    EXPECT_EQ(preview->parentWidget(), panel->view()->window());

    // Only the current row changes here, with no key press. The same preview object is asked
    // again, so the window has to replace its picture with the text by itself.
    table->setCurrentRow(rowNamed(*panel, u"Chapter.md"_s));
    EXPECT_EQ(preview->shownKind(), AssetPreviewContent::Kind::text);
    EXPECT_EQ(preview->shownText(), u"# Chapter\nIt rained.\n"_s);
    EXPECT_EQ(preview->windowTitle(), u"Chapter.md"_s);

    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_FALSE(panel->isPreviewShown());
}

// Each row is a cell: the tag icon coloured by use, the name, and a close button that only the
// selected row shows. The selected row takes the theme's selection colour and an editable name.
TEST_F(AssetsViewControllerTest, RowsAreCellsAndTheSelectedRowCanBeRenamedOrClosed)
{
    const auto document = Document::make<TarnwickZipDocument>();
    document->setAssets(assetsWith({ u"Photo.png"_s, u"Map.gif"_s }));
    document->setIncludes({ { u"Chapter.md"_s, "foreign" } });
    // The text mentions the photo but not the chapter, so one cell must take the colour for used
    // items and the other the colour for unused ones.
    document->textStorage()->setString(u"![Photo](assets/Photo.png)\n"_s);
    const auto panel = showPanel(document.get());
    const Theme& theme = *panel->theme();

    const int photo = rowNamed(*panel, u"Photo.png"_s);
    const int chapter = rowNamed(*panel, u"Chapter.md"_s);
    AssetCellView* photoCell = panel->cellForRow(photo);
    AssetCellView* chapterCell = panel->cellForRow(chapter);
    ASSERT_TRUE(photoCell && chapterCell);
    EXPECT_EQ(photoCell->iconView()->type(), AssetItemType::image);
    EXPECT_EQ(photoCell->iconView()->drawingColor(), theme.themeSecondaryColor());
    EXPECT_EQ(chapterCell->iconView()->type(), AssetItemType::file);
    EXPECT_EQ(chapterCell->iconView()->drawingColor(), theme.inactiveColor());
    EXPECT_EQ(photoCell->nameField()->text(), u"Photo"_s);
    EXPECT_EQ(photoCell->buttonColor(), theme.sidebarTextColor());
    // Nothing is selected yet, so no row may offer its close button or an editable name.
    for (int row = 0; row < panel->tableView()->count(); ++row) {
        EXPECT_TRUE(panel->cellForRow(row)->closeButton()->isHidden());
        EXPECT_TRUE(panel->cellForRow(row)->nameField()->isReadOnly());
    }

    panel->tableView()->setCurrentRow(photo);
    // The cell is fetched again after the selection, so the checks hold even if selecting a row
    // replaces its widget.
    photoCell = panel->cellForRow(photo);
    EXPECT_EQ(photoCell->backgroundColor(), theme.cellSelectionColor());
    EXPECT_FALSE(photoCell->nameField()->isReadOnly());
    EXPECT_TRUE(photoCell->closeButton()->isVisibleTo(panel->view()));
    EXPECT_TRUE(photoCell->closeButton()->isEnabled());
    // An alpha of 0 means that the unselected row paints no background of its own.
    EXPECT_EQ(panel->cellForRow(chapter)->backgroundColor().alpha(), 0);
    EXPECT_TRUE(panel->cellForRow(chapter)->closeButton()->isHidden());

    // Editing the selected row's name files the item again when the editing ends.
    AssetNameField* field = photoCell->nameField();
    field->setFocus();
    // Selecting everything makes the typed letters replace "Photo"; otherwise they would be added
    // to it. The field holds no extension, and the item still ends up as Cover.png.
    field->selectAll();
    QTest::keyClicks(field, u"Cover"_s);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(TestSupport::waitFor([&] { return rowNamed(*panel, u"Cover.png"_s) >= 0; }));
    EXPECT_EQ(document->textStorage()->string(), u"![Photo](assets/Cover.png)\n"_s);

    // The close button deletes the selected row's item and leaves no row selected.
    const int cover = rowNamed(*panel, u"Cover.png"_s);
    // Deletion works on the selected row, so the renamed item is selected first. The button is
    // only checked for a target; the action itself is called directly.
    panel->tableView()->setCurrentRow(cover);
    ASSERT_TRUE(panel->cellForRow(cover)->closeButton()->hasTarget());
    panel->deleteSelectedRow();
    EXPECT_EQ(rowNamed(*panel, u"Cover.png"_s), -1);
    EXPECT_TRUE(panel->tableView()->selectedItems().isEmpty());
    EXPECT_EQ(document->textStorage()->string(), u"![Photo](assets/Cover.png)\n"_s);
}

} // namespace AssetsViewControllerTests
