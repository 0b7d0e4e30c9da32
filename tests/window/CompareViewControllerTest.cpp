/*
 * Opens the Compare sheet on a real document window, clicks its buttons with the mouse and checks
 * the radio buttons, the attached sheet and the document. The fixture instantiates the sheet's
 * window controller from the scene registry, begins its window as a sheet and hands the content
 * controller to the test. Both tests wait until the sheet's view is visible before they click.
 */
#include "DocumentWindowFixture.h"

#include "documents/TextStorage.h"
#include "window/CompareViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tw;

namespace CompareViewControllerTests {

// The sheet as a document window opens it: the initial controller of "Compare", its window
// begun as a sheet on the document window.
class CompareViewControllerTest : public DocumentWindowFixture {
protected:
    CompareViewController* openSheet(Window& on)
    {
        // release() hands the controller over to m_sheet, which keeps the sheet alive after
        // openSheet() returns its content as a plain pointer.
        m_sheet.reset(SceneRegistry::shared()
                          .instantiateController<WindowController>(u"Compare"_qs, QString())
                          .release());
        if (!m_sheet)
            return nullptr;
        auto* content = qobject_cast<CompareViewController*>(m_sheet->contentViewController());
        // Null stands for a scene without a controller, content of another type or a refused sheet
        // alike, so the tests assert on the result before they use it.
        if (!content || !on.beginSheet(m_sheet->window()))
            return nullptr;
        return content;
    }

    void TearDown() override
    {
        // The sheet's controller goes before the base class deletes the window the sheet was begun
        // on.
        m_sheet.reset();
        DocumentWindowFixture::TearDown();
    }

    // This-file on, another-file on, for one side.
    static std::pair<bool, bool> side(QRadioButton* thisFile, QRadioButton* anotherFile)
    {
        return { thisFile->isChecked(), anotherFile->isChecked() };
    }

    std::unique_ptr<WindowController> m_sheet;
};

TEST_F(CompareViewControllerTest, OpensOnThisFileForBothSidesAndClicksSwitchOneSide)
{
    OpenWindow& open = openWindow();
    CompareViewController* sheet = openSheet(*open.window);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(TestSupport::waitFor([&] { return sheet->view()->isVisible(); }));
    EXPECT_EQ(open.window->attachedSheet(), sheet->window());

    const auto oldSide = [&] { return side(sheet->oldThisFileButton(), sheet->oldAnotherFileButton()); };
    const auto newSide = [&] { return side(sheet->newThisFileButton(), sheet->newAnotherFileButton()); };
    const std::pair<bool, bool> thisFile { true, false };
    const std::pair<bool, bool> anotherFile { false, true };
    EXPECT_EQ(oldSide(), thisFile);
    EXPECT_EQ(newSide(), thisFile);

    QTest::mouseClick(sheet->oldAnotherFileButton(), Qt::LeftButton);
    EXPECT_EQ(oldSide(), anotherFile);
    EXPECT_EQ(newSide(), thisFile);
    // A click on the choice that is already on leaves it on.
    QTest::mouseClick(sheet->oldAnotherFileButton(), Qt::LeftButton);
    EXPECT_EQ(oldSide(), anotherFile);
    // Nothing can be loaded, so no load button is offered on either choice: Cancel is the
    // sheet's only push button.
    const QList<QPushButton*> pushButtons = sheet->view()->findChildren<QPushButton*>();
    ASSERT_EQ(pushButtons.size(), 1);
    EXPECT_EQ(pushButtons.first(), sheet->cancelButton());

    // These clicks take the sides from (another, this) to (this, another). If the four buttons
    // formed one exclusive group, the second click would switch the first one off again.
    QTest::mouseClick(sheet->newAnotherFileButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->oldThisFileButton(), Qt::LeftButton);
    EXPECT_EQ(oldSide(), thisFile);
    EXPECT_EQ(newSide(), anotherFile);
}

TEST_F(CompareViewControllerTest, CancelClosesTheSheetAndLeavesTheDocumentAlone)
{
    OpenWindow& open = openWindow();
    // Text and edited state are taken before the sheet opens, so a change made by opening it would
    // show up as well as one made by Cancel.
    const QString text = open.document->textStorage()->string();
    const bool edited = open.document->isDocumentEdited();
    CompareViewController* sheet = openSheet(*open.window);
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(TestSupport::waitFor([&] { return sheet->view()->isVisible(); }));
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(TestSupport::waitFor([&] { return !open.window->attachedSheet(); }));
    EXPECT_FALSE(sheet->view()->isVisible());
    EXPECT_TRUE(open.window->isVisible());
    EXPECT_EQ(open.document->textStorage()->string(), text);
    EXPECT_EQ(open.document->isDocumentEdited(), edited);
}

} // namespace CompareViewControllerTests
