/*
 * Pins the rules that size, hide and restore the side panes of the main window and that enable its
 * menu items. The rules are called directly on MainSplitRules with plain numbers, rectangles or a
 * document, so no window has to be built. Larger groups of cases sit in tables whose loops print
 * the case's name or file type on failure. Calls do not depend on one another, except in the menu
 * test, which reuses one document and changes its file type between checks.
 */
#include "window/model/MainSplitRules.h"
#include "documents/Document.h"
#include "documents/FountainDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(MainSplitRulesTest, SidebarStartsOpenOnlyWhenTheDefaultSaysSoAndTheDocumentAllowsIt)
{
    // Only this combination starts open: the first argument must be true and the second false.
    // Either one alone is enough to keep the sidebar collapsed.
    EXPECT_FALSE(MainSplitRules::startsCollapsed(true, false));
    EXPECT_TRUE(MainSplitRules::startsCollapsed(true, true));
    EXPECT_TRUE(MainSplitRules::startsCollapsed(false, false));
    EXPECT_TRUE(MainSplitRules::startsCollapsed(false, true));
}

TEST(MainSplitRulesTest, SidebarWidthIsRecordedInWholePixelsAndOnlyWhenItChanged)
{
    // The fraction is cut off before the comparison with the second argument, the width already
    // recorded. So 300.7 against 0 gives 300, while 300.7 against 300 gives nothing to record.
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(300.7, 0), 300.0);
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(300.7, 300), std::nullopt);
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(300.0, 300), std::nullopt);
    // Rounding to the nearest pixel would give 300 here and record nothing; cutting off gives 299,
    // which differs from 300.
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(299.99, 300), 299.0);
}

// The editor keeps its column at every width: the sideboard gives way first, down to its
// minimum, and below that is left out; with room it has the width it wants, within its limits.
TEST(MainSplitRulesTest, TheSideboardGivesWayToTheEditorColumn)
{
    using Placement = MainSplitRules::SidebarPlacement;
    // The editor's column, the divider and the window's minimum come from the rules, but 264 and
    // 500 are written out. The 700-pixel case therefore holds only while 700 - divider - editor
    // lies between 264 and the wanted 380.
    const int editor = MainSplitRules::editorMinimumWidth;
    const int divider = MainSplitRules::dividerThickness;
    const int minimum = MainSplitRules::windowMinimumWidth(true);
    const struct {
        const char* name;
        int splitWidth;
        int wanted;
        Placement placement;
    } cases[] = {
        { "room for both", 1300, 380, { true, 380 } },
        { "wider than its maximum", 1300, 700, { true, 500 } },
        { "narrower than its minimum", 1300, 100, { true, 264 } },
        { "the editor's column takes what is left", 700, 380, { true, 700 - divider - editor } },
        { "the window's minimum, a wide sideboard", minimum, 500, { true, 264 } },
        { "the window's minimum, the sideboard's minimum", minimum, 264, { true, 264 } },
        { "one pixel below the minimum", minimum - 1, 500, { false, 0 } },
        { "far below the minimum", 300, 264, { false, 0 } },
    };
    for (const auto& c : cases) {
        const Placement placement = MainSplitRules::placeSidebar(c.splitWidth, c.wanted);
        EXPECT_EQ(placement, c.placement) << c.name;
        if (placement.shown) {
            // Checks the promise to the editor separately from the table, so a wrong expected
            // width in a row cannot hide a column that is too narrow.
            EXPECT_GE(c.splitWidth - divider - placement.width, editor) << c.name;
        }
    }
}

// The folder window's outline gives way to the document pane beside it as the sideboard gives
// way to the editor, but never below its own minimum.
TEST(MainSplitRulesTest, TheOutlineGivesWayToTheDocumentPane)
{
    // What the document pane needs depends on whether its own sideboard is open, so both minimums
    // are used as needs in the table.
    const int open = MainSplitRules::windowMinimumWidth(true);
    const int collapsed = MainSplitRules::windowMinimumWidth(false);
    // The outline's divider and minimum are passed as arguments, so these values belong to the
    // test and need not match the main split's divider.
    const int divider = 1;
    const int minimum = 180;
    const struct {
        const char* name;
        int splitWidth;
        int wanted;
        int needs;
        int width;
    } cases[] = {
        { "room for both", 1300, 420, open, 420 },
        { "the pane takes what the outline leaves", 1000, 420, open, 1000 - divider - open },
        { "a collapsed sideboard needs less", 1000, 420, collapsed, 420 },
        { "the window's minimum", minimum + divider + open, 420, open, minimum },
        { "below the window's minimum", 500, 420, open, minimum },
        { "no document shown", 700, 420, 0, 420 },
        { "narrower than its minimum asked", 1300, 100, open, minimum },
    };
    for (const auto& c : cases) {
        // The wanted width is first cut to splitWidth - divider - needs, then raised to the
        // minimum. With 500 pixels and an open sideboard too little is left, so the outline stays
        // at 180 and the pane gets less than it needs.
        const int width
            = MainSplitRules::paneWidthBesideMainSplit(c.splitWidth, divider, c.wanted, minimum, c.needs);
        EXPECT_EQ(width, c.width) << c.name;
    }
}

TEST(MainSplitRulesTest, MenuItemsFollowTheDocumentType)
{
    const std::unique_ptr<Document> document = Document::make();
    const struct {
        const char* fileType;
        bool gender;
        bool convert;
    } cases[] = {
        { "Fountain", true, true },
        { "Markdown", false, true },
        { "Plain Text", false, true },
        { "com.fernvaleworks.tarnwick", true, false },
        { "Tarnwick Document", true, false },
        { "Raw", false, false },
        { "", false, false },
    };
    // Both the display names and the identifier-like type are matched, and an empty type enables
    // neither of the two type-dependent items.
    for (const auto& c : cases) {
        document->setFileType(QString::fromUtf8(c.fileType));
        EXPECT_EQ(
            MainSplitRules::isMenuItemEnabled(QStringLiteral("Gender Analysis"), document.get()), c.gender)
            << c.fileType;
        EXPECT_EQ(
            MainSplitRules::isMenuItemEnabled(QStringLiteral("Convert to .tarnwick..."), document.get()),
            c.convert)
            << c.fileType;
        EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Show Sessions"), document.get()));
    }
    // Without a document the titles the rules know are disabled, while a title they do not know,
    // such as "Toggle Sidebar", stays enabled.
    EXPECT_FALSE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Show Sessions"), nullptr));
    EXPECT_FALSE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Gender Analysis"), nullptr));
    EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Toggle Sidebar"), nullptr));
    // Whole titles, case-sensitively: the ellipsis character is another title.
    document->setFileType(QStringLiteral("Raw"));
    // With three dots this title is disabled for a Raw document, so being enabled here shows that
    // it was not recognised.
    EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Convert to .tarnwick…"), document.get()));
    EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("gender analysis"), nullptr));
}

TEST(MainSplitRulesTest, OnlyTheOwnFormatsKeepTheSidebarWidth)
{
    // A plain-text file would be rewritten on close for a width it cannot even store.
    EXPECT_TRUE(MainSplitRules::fileKeepsSidebarWidth(Document::make<TarnwickZipDocument>().get()));
    EXPECT_TRUE(MainSplitRules::fileKeepsSidebarWidth(Document::make<TarnwickBundleDocument>().get()));
    EXPECT_FALSE(MainSplitRules::fileKeepsSidebarWidth(Document::make<FountainDocument>().get()));
    // The base document counts as a format that cannot keep the width, and so does a null pointer.
    EXPECT_FALSE(MainSplitRules::fileKeepsSidebarWidth(Document::make().get()));
    EXPECT_FALSE(MainSplitRules::fileKeepsSidebarWidth(nullptr));
}

// The sideboard is out of sight when collapsed or left out of a narrow window; bringing it back
// widens the window as far as the screen allows, moving it left where its right edge would pass
// the screen's.
TEST(MainSplitRulesTest, AHiddenSideboardComesBackInAWindowWidenedWithinTheScreen)
{
    // Either flag alone hides the sideboard; it is in sight only when both are false.
    EXPECT_FALSE(MainSplitRules::isSidebarHidden(false, false));
    EXPECT_TRUE(MainSplitRules::isSidebarHidden(true, false));
    EXPECT_TRUE(MainSplitRules::isSidebarHidden(false, true));

    // The screen's right edge is at 0 + 1280. A frame at 900 widened to 665 would end at 1565, so
    // it moves to 1280 - 665 = 615.
    const QRect screen(0, 30, 1280, 770);
    const struct {
        const char* name;
        QRect frame;
        int needed;
        QRect available;
        QRect widened;
    } cases[] = {
        { "room on the right", QRect(100, 40, 520, 700), 665, screen, QRect(100, 40, 665, 700) },
        { "already wide enough", QRect(100, 40, 800, 700), 665, screen, QRect(100, 40, 800, 700) },
        { "moved left at the screen's edge", QRect(900, 40, 520, 700), 665, screen,
            QRect(615, 40, 665, 700) },
        { "a screen narrower than needed", QRect(50, 40, 520, 700), 665, QRect(0, 0, 600, 800),
            QRect(0, 40, 600, 700) },
        { "a window wider than its screen keeps its width", QRect(-10, 40, 520, 700), 665,
            QRect(0, 0, 400, 800), QRect(0, 40, 520, 700) },
        { "no screen", QRect(100, 40, 520, 700), 665, QRect(), QRect(100, 40, 520, 700) },
    };
    // Widening never shrinks: a 520-pixel frame on a 400-pixel screen keeps 520 and starts at the
    // screen's left edge. An empty screen rectangle leaves the frame untouched.
    for (const auto& c : cases)
        EXPECT_EQ(MainSplitRules::widenedFrame(c.frame, c.needed, c.available), c.widened) << c.name;
}
