/*
 * Drives the template chooser inside a popover and checks what a pick, a hover or a tight height
 * does to its rows, to the document and to the stored preferences. A test hands its document to
 * the chooser before the popover appears, because the rows are built at that moment, and works on
 * the rows afterwards. Where a test counts notifications or rebuilds, it starts counting after the
 * opening steps, so that only its own clicks are measured. Preferences outlive a test, so the
 * fixture clears them before and after. The last test needs no popover and looks at the thumbnail
 * pictures alone.
 */
#include "DocumentWindowFixture.h"
#include "support/NotificationCounter.h"

#include "app/MainMenuController.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "documents/MarkdownDocument.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/PillCellView.h"
#include "ui/PillTextField.h"
#include "ui/PopUpButton.h"
#include "window/TemplateThumbnails.h"
#include "window/TemplatesViewController.h"

#include <QEnterEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace tw;

namespace TemplatesViewControllerTests {

namespace {

class TemplatesViewControllerTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        clearPreferences();
    }
    void TearDown() override
    {
        // The popover was given a plain pointer to the chooser, so it has to let go of it before
        // the reset destroys the controller.
        m_popover.setContentViewController(nullptr);
        m_chooser.reset();
        DocumentWindowFixture::TearDown();
        // Cleared last, so that a preference written while the base fixture tears down does not
        // reach the next test.
        clearPreferences();
    }
    // The font keys are the prefix CustomFonts followed by the stylesheet's title, spaces
    // included. A test that stores fonts for a stylesheet not listed here would leave them behind
    // for later tests.
    static void clearPreferences()
    {
        for (const QString& key :
            { Global::UserDefaults::activeFileType(), Global::UserDefaults::activeStylesheet(),
                Global::UserDefaults::lastUsedDocumentMode(), QStringLiteral("CustomFontsScreenplay"),
                QStringLiteral("CustomFontsGraphic Novel"), QStringLiteral("CustomFontsManuscript") })
            UserDefaults::standard().removeObject(key);
    }

    // The chooser from the application's scene, shown for `document` as the popover shows it.
    // `room`, when given, is handed over before the view appears, as the popover's opener does.
    TemplatesViewController& showChooser(
        Document* document, QWidget* parentWindow = nullptr, std::optional<int> room = std::nullopt)
    {
        // The fixture owns the chooser. A second call in one test destroys the previous one here,
        // so the popover must have been detached from it beforehand, as the loop in the height
        // test does.
        m_chooser = SceneRegistry::shared().instantiateController<TemplatesViewController>(
            QStringLiteral("Templates"), QStringLiteral("Templates View Controller"));
        EXPECT_TRUE(m_chooser);
        m_chooser->setParentWindow(parentWindow);
        m_chooser->setRepresentedObject(document);
        if (room)
            m_chooser->fitHeight(*room);
        // Only now, with parent window, document and room in place, does the popover get the view;
        // the rows are built from those values as it appears.
        m_popover.setContentViewController(m_chooser.get());
        m_popover.show();
        EXPECT_TRUE(TestSupport::waitFor([&] { return m_chooser->isViewAppeared(); }));
        return *m_chooser;
    }

    // A document window whose rebuild after appearing has been asked for already, so later
    // counts see only what the chooser sets off.
    OpenWindow& openSettledWindow(std::unique_ptr<Document> document)
    {
        // The spy is connected before the window opens, so a request sent during opening is
        // counted too. It goes on watching the same document after the move, since moving a
        // unique_ptr hands over the pointer and leaves the object where it is.
        QSignalSpy appearing(document.get(), &Document::rebuildRequested);
        OpenWindow& open = openWindow(std::move(document));
        EXPECT_TRUE(TestSupport::waitFor([&] { return appearing.count() > 0; }));
        return open;
    }

    // Gives null when no row has the title, and also when the matching row is not a template cell,
    // because the cast fails for the label of a format row.
    static PillCellView* cellTitled(const TemplatesViewController& chooser, const QString& title)
    {
        for (const TemplatesViewController::Row& row : chooser.rows()) {
            if (row.item->title() == title)
                return qobject_cast<PillCellView*>(row.view.data());
        }
        return nullptr;
    }
    // Collects titles in row order. Format rows drop out through the failed cast, so the result is
    // empty when no stylesheet is marked.
    static QStringList activeTitles(const TemplatesViewController& chooser)
    {
        QStringList titles;
        for (const TemplatesViewController::Row& row : chooser.rows()) {
            if (auto* cell = qobject_cast<PillCellView*>(row.view.data());
                cell && cell->titleLabel()->isActive())
                titles.append(cell->titleLabel()->text());
        }
        return titles;
    }
    static void click(const TemplatesViewController& chooser, const QString& title)
    {
        PillCellView* cell = cellTitled(chooser, title);
        // A fatal assertion leaves only the function it stands in: with an unknown title the click
        // is skipped and the failure recorded, but the calling test carries on with its next line.
        ASSERT_TRUE(cell) << title.toStdString();
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
    }

    // Members are destroyed in reverse order, so the popover would outlive the chooser it points
    // to; TearDown detaches the two before that happens.
    Window m_popover;
    std::unique_ptr<TemplatesViewController> m_chooser;
};

using Counter = TestSupport::NotificationCounter;

} // namespace

// Walks all rows once and tells the two kinds apart by widget type: a QLabel is a format header,
// anything else has to be a template cell. The document is Markdown and carries Novel, so both the
// marked row and the labels beside the list can be checked against known values.
TEST_F(TemplatesViewControllerTest, ShowsTheOutlineAndTheDocumentsStylesheet)
{
    std::unique_ptr<Document> owned = Document::make<MarkdownDocument>();
    Document* document = owned.get();
    document->setTemplateType(TemplateType::Novel);
    TemplatesViewController& chooser = showChooser(document);

    QStringList texts;
    for (const TemplatesViewController::Row& row : chooser.rows()) {
        ASSERT_TRUE(row.view);
        if (auto* header = qobject_cast<QLabel*>(row.view.data())) {
            EXPECT_EQ(header->height(), 24);
            texts.append(header->text());
        } else {
            EXPECT_EQ(row.view->height(), 32);
            EXPECT_EQ(row.view->objectName(), u"TemplateCell");
        }
    }
    // 3 format rows and 14 stylesheet rows make 17. The height test below counts on the same two
    // numbers, so a stylesheet added to the outline changes both tests.
    EXPECT_EQ(chooser.rows().size(), 17);
    EXPECT_EQ(texts,
        QStringList(
            { QStringLiteral("FOUNTAIN"), QStringLiteral("MARKDOWN"), QStringLiteral("UNFORMATTED") }));
    EXPECT_EQ(activeTitles(chooser), QStringList { QStringLiteral("Novel") });

    EXPECT_EQ(chooser.templateLabel()->text(), u"Novel");
    EXPECT_EQ(chooser.fileTypeLabel()->text(), u"Markdown");
    EXPECT_FALSE(chooser.descriptionTextField()->text().isEmpty());
    EXPECT_FALSE(chooser.thumbnailImageView()->pixmap().isNull());
    // Novel brings no font choices, so the whole options area stays hidden; the font test below
    // covers stylesheets that do show it.
    EXPECT_FALSE(chooser.optionsStackView()->isVisible());
}

// The room comes before the rows, which are built as the view appears: the list keeps to the
// room (never below the details beside it), starts at the top, ends on a whole row, scrolls with
// its scroll bar shown, and shows the document's stylesheet, here the last row.
TEST_F(TemplatesViewControllerTest, TheRoomGivenBeforeTheRowsExistFitsTheListBuiltAsItAppears)
{
    const std::unique_ptr<Document> document = Document::make();
    document->setTemplateType(TemplateType::PlainText);
    // The full list is 8 + 72 + 448 + 8 = 536 high, and a room of 548 just holds it with 12 to
    // spare below. With 530, 518 is left: 3 format rows and 13 stylesheet rows end at 496, and one
    // more stylesheet row would reach 528, so the list stops at 496.
    const struct {
        int room;
        int listHeight; // margins 8 + 8 around 3 format rows of 24 and 14 stylesheet rows of 32
    } cases[] = {
        { 2000, 8 + 3 * 24 + 14 * 32 + 8 },
        { 548, 8 + 3 * 24 + 14 * 32 + 8 },
        { 530, 8 + 3 * 24 + 13 * 32 },
        { 480, 8 + 2 * 24 + 12 * 32 },
        // Less room than the details need: the list runs down as far as they do (0: no fixed figure).
        { 200, 0 },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.room);
        TemplatesViewController& chooser = showChooser(document.get(), nullptr, row.room);
        // Lets pending layout and scrolling work run before any geometry is read.
        QApplication::processEvents();
        QScrollArea* list = chooser.outlineView();
        if (row.listHeight > 0) {
            EXPECT_EQ(list->height(), row.listHeight);
        } else {
            // With a room of 200 the details beside the list set the height: the list is taller
            // than the room, yet ends at least 12 above the bottom of the view.
            EXPECT_LE(list->height(), chooser.view()->height() - 12);
            EXPECT_GT(list->height(), row.room);
        }
        EXPECT_EQ(list->y(), 0) << "the list starts at the top";
        // Anything below the full 536 must scroll. The first two cases show no scroll bar; 496 and
        // 440 do.
        const bool scrolls = list->height() < 8 + 3 * 24 + 14 * 32 + 8;
        EXPECT_EQ(list->verticalScrollBar()->isVisible(), scrolls);
        EXPECT_EQ(list->verticalScrollBar()->maximum() > 0, scrolls);
        // Plain text is the last row, so a shortened list has to have scrolled down for the row's
        // whole rectangle, mapped into the viewport, to lie inside it.
        const QWidget* last = chooser.rows().last().view;
        ASSERT_TRUE(last);
        EXPECT_TRUE(
            list->viewport()->rect().contains(QRect(last->mapTo(list->viewport(), QPoint()), last->size())));
        m_popover.hide();
        // Detached before the next pass, where showChooser replaces the controller the popover
        // points to.
        m_popover.setContentViewController(nullptr);
    }
}

// A document may carry a stylesheet that the outline does not list. The labels and the picture
// still describe it, while no row is marked as active.
TEST_F(TemplatesViewControllerTest, StylesheetsOffTheOutlineShowNoActiveRow)
{
    const std::unique_ptr<Document> document = Document::make();
    document->setTemplateType(TemplateType::ManuscriptTimes);
    const TemplatesViewController& chooser = showChooser(document.get());
    EXPECT_EQ(chooser.templateLabel()->text(), u"Manuscript (Times)");
    EXPECT_EQ(chooser.fileTypeLabel()->text(), u"Unformatted");
    EXPECT_TRUE(activeTitles(chooser).isEmpty());
    // Both images are brought to one pixel format first, because QImage's comparison also looks at
    // the format and a trip through a pixmap may change it.
    EXPECT_EQ(chooser.thumbnailImageView()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
        TemplateThumbnails::imageNamed(QStringLiteral("Manuscript-(Times)"))
            .convertToFormat(QImage::Format_ARGB32));
}

TEST_F(TemplatesViewControllerTest, StagePlayOnAMarkdownDocumentSwitchesItsWindowToFountain)
{
    std::unique_ptr<Document> owned = Document::make<MarkdownDocument>();
    owned->setFileType(QStringLiteral("Markdown"));
    OpenWindow& open = openSettledWindow(std::move(owned));
    Document* document = open.document.get();
    document->addWindowController(open.controller);
    MainMenuController* menu = open.controller->menuController();
    ASSERT_TRUE(menu);
    // The starting point for the check after the click: scene numbers are not offered for
    // Markdown, so finding the item allowed later shows that the menu followed the new mode.
    EXPECT_FALSE(menu->isItemAllowed(menu->addSceneNumbersMenuItem()));

    TemplatesViewController& chooser = showChooser(document, open.window);
    Counter modeChanges(NotificationName::documentModeDidChange(), document);
    QSignalSpy rebuilds(document, &Document::rebuildRequested);

    click(chooser, QStringLiteral("Stage Play"));

    EXPECT_EQ(document->templateType(), TemplateType::Stageplay);
    EXPECT_EQ(document->mode(), DocumentMode::fountain);
    EXPECT_EQ(document->fileType(), u"Fountain");
    // An exact count, unlike the rebuilds below: one pick posts the mode change twice, and the
    // click on a format row at the end must leave the figure at 2.
    EXPECT_EQ(modeChanges.count, 2);
    EXPECT_GE(rebuilds.count(), 1);
    EXPECT_TRUE(document->isBuildPending());
    EXPECT_EQ(UserDefaults::standard().stringForKey(Global::UserDefaults::activeStylesheet()), u"Stage Play");
    EXPECT_EQ(UserDefaults::standard().stringForKey(Global::UserDefaults::activeFileType()), u"Fountain");
    EXPECT_TRUE(menu->isItemAllowed(menu->addSceneNumbersMenuItem()));

    EXPECT_EQ(chooser.templateLabel()->text(), u"Stage Play");
    EXPECT_EQ(chooser.fileTypeLabel()->text(), u"Fountain");
    EXPECT_EQ(activeTitles(chooser), QStringList { QStringLiteral("Stage Play") });
    EXPECT_FALSE(chooser.optionsStackView()->isVisible());

    // A format row is not a choice.
    QWidget* header = chooser.rows().first().view;
    // The first row is the FOUNTAIN header. Neither the template nor the notification count may
    // move.
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    EXPECT_EQ(document->templateType(), TemplateType::Stageplay);
    EXPECT_EQ(modeChanges.count, 2);
}

// Goes from a stylesheet with one font row to one with two, then picks a body font and follows
// that pick into the preferences, the pagination reset, the window's rebuild and the reopened
// chooser.
TEST_F(TemplatesViewControllerTest, FontRowsFollowTheStylesheetAndAPickRebuildsOnce)
{
    OpenWindow& open = openSettledWindow(Document::make());
    Document* document = open.document.get();
    TemplatesViewController& chooser = showChooser(document, open.window);

    // Screenplay: the body row alone.
    EXPECT_TRUE(chooser.optionsStackView()->isVisible());
    EXPECT_FALSE(chooser.headersStackView()->isVisible());
    EXPECT_TRUE(chooser.bodyStackView()->isVisible());
    EXPECT_EQ(chooser.bodyFontPopUp()->count(), 3);
    EXPECT_EQ(chooser.headingFontPopUp()->count(), 0);

    click(chooser, QStringLiteral("Graphic Novel"));
    EXPECT_TRUE(chooser.headersStackView()->isVisible());
    ASSERT_EQ(chooser.headingFontPopUp()->count(), 3);
    EXPECT_EQ(chooser.headingFontPopUp()->currentText(), u"Ledgerline Mono");

    // Set up after the click on Graphic Novel, so that whatever changing the stylesheet sets off
    // is not counted as part of the font pick.
    Counter resets(NotificationName::resetPagination(), nullptr);
    QSignalSpy rebuilds(document, &Document::rebuildRequested);
    chooser.bodyFontPopUp()->setCurrentIndex(2);
    // Setting the index from code is not a user's choice to a Qt combo box, so the signal that
    // reports one is sent by hand.
    Q_EMIT chooser.bodyFontPopUp()->activated(2);

    // Both fonts are stored although only the body was picked: the heading entry takes the value
    // its pop-up was showing.
    const QVariantMap expected { { QStringLiteral("heading"), QStringLiteral("Ledgerline Mono") },
        { QStringLiteral("body"), QStringLiteral("Times New Roman") } };
    EXPECT_EQ(
        UserDefaults::standard().objectForKey(QStringLiteral("CustomFontsGraphic Novel")).toMap(), expected);
    EXPECT_EQ(resets.count, 1);
    // The document window hears it and rebuilds its PDF.
    EXPECT_GE(rebuilds.count(), 1);
    EXPECT_TRUE(document->isBuildPending());

    // Reopening shows the stored choice.
    m_popover.hide();
    m_popover.show();
    EXPECT_TRUE(TestSupport::waitFor([&] { return chooser.isViewAppeared(); }));
    EXPECT_EQ(chooser.bodyFontPopUp()->currentText(), u"Times New Roman");
}

TEST_F(TemplatesViewControllerTest, HoverMarksAnotherRowUntilThePointerLeaves)
{
    const std::unique_ptr<Document> document = Document::make();
    const TemplatesViewController& chooser = showChooser(document.get());
    PillCellView* cell = cellTitled(chooser, QStringLiteral("Novel"));
    ASSERT_TRUE(cell);
    const QPointF inside = cell->rect().center();
    // The enter event carries the same point three times: within the cell, within its window and
    // on the screen. Sending it directly needs no real pointer, and sendEvent returns after
    // delivery, so the state can be read at once.
    QEnterEvent enter(inside, cell->mapTo(cell->window(), inside), cell->mapToGlobal(inside));
    QApplication::sendEvent(cell, &enter);
    EXPECT_TRUE(cell->titleLabel()->isHover());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(cell, &leave);
    EXPECT_FALSE(cell->titleLabel()->isHover());
}

TEST(TemplateThumbnails, EveryPageTemplateHasAPicture)
{
    for (const QString& name : TemplateThumbnails::imageNames()) {
        const QImage image = TemplateThumbnails::imageNamed(name);
        EXPECT_FALSE(image.isNull()) << name.toStdString();
        // Compared in device-independent units, so a picture drawn at a pixel ratio of 2 has twice
        // the pixels each way and still passes.
        EXPECT_EQ(
            image.deviceIndependentSize(), QSizeF(TemplateThumbnails::Width, TemplateThumbnails::Height));
    }
    EXPECT_TRUE(TemplateThumbnails::imageNames().contains(QStringLiteral("Stage-Play")));
    // Picture names have hyphens where titles have spaces. A title passed unchanged finds nothing
    // and gives a null image.
    EXPECT_TRUE(TemplateThumbnails::imageNamed(QStringLiteral("Stage Play")).isNull());
    // Different layouts give different pictures.
    EXPECT_NE(TemplateThumbnails::imageNamed(QStringLiteral("Screenplay")),
        TemplateThumbnails::imageNamed(QStringLiteral("Bulletin")));
}

} // namespace TemplatesViewControllerTests
