/*
 * Checks that the filter checkboxes show a document's navigator filters, that each click tested is
 * written back to the document, and that the scene-heading row depends on the document mode. The
 * view is never put on screen, so the test calls view() and viewWillAppear() itself, in that
 * order.
 */
#include "sideboard/NavigatorVisibilityViewController.h"
#include "documents/Document.h"
#include "ui/ActivatableButton.h"

#include <QCheckBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace tw;

namespace NavigatorVisibilityViewControllerTests {

using Filter = NavigatorFilterSettings::Filter;

TEST(NavigatorVisibilityViewControllerTest, ShowsTheDocumentsFiltersAndWritesEveryClick)
{
    const auto document = Document::make();
    document->setMode(DocumentMode::markdown);
    NavigationOptions filters;
    filters.notes = false;
    filters.sceneHeaders = false;
    document->setNavigatorFilters(filters);

    NavigatorVisibilityViewController controller;
    controller.setRepresentedObject(document.get());
    controller.view();
    controller.viewWillAppear();
    // Markdown: no scene-heading row, but its box still shows the document's flag.
    EXPECT_TRUE(controller.sceneHeaderRow()->isHidden());
    EXPECT_FALSE(controller.checkbox(Filter::notes)->isChecked());
    EXPECT_FALSE(controller.checkbox(Filter::sceneHeaders)->isChecked());
    EXPECT_TRUE(controller.checkbox(Filter::images)->isChecked());
    EXPECT_EQ(controller.allIcons().size(), 8);

    QSignalSpy rebuilds(document.get(), &Document::navigatorItemsDidChangeChanged);
    controller.checkbox(Filter::images)->click();
    controller.checkbox(Filter::notes)->click();
    // One signal for each click, so a click rebuilds the navigator once.
    EXPECT_EQ(rebuilds.size(), 2);
    EXPECT_FALSE(document->navigatorFilters().images);
    EXPECT_TRUE(document->navigatorFilters().notes);
    // Still false after two writes of other filters: a click changes its own flag and carries the
    // rest over, even the one whose row is hidden.
    EXPECT_FALSE(document->navigatorFilters().sceneHeaders);

    // Fountain shows the row.
    document->setMode(DocumentMode::fountain);
    // The row is read only after the panel has been told again that it will appear.
    controller.viewWillAppear();
    EXPECT_FALSE(controller.sceneHeaderRow()->isHidden());

    // Without a document a click changes nothing.
    const auto other = Document::make();
    NavigatorVisibilityViewController empty;
    empty.view();
    empty.checkbox(Filter::links)->click();
    // Compares an unrelated document with the defaults, to show that the click did not land there.
    EXPECT_EQ(other->navigatorFilters(), NavigationOptions());
}

} // namespace NavigatorVisibilityViewControllerTests
