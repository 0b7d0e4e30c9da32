#include "window/model/MainSplitRules.h"
#include "documents/Document.h"
#include "documents/FountainDocument.h"
#include "documents/TarnwickBundleDocument.h"
#include "documents/TarnwickZipDocument.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(MainSplitRulesTest, SidebarStartsOpenOnlyWhenTheDefaultSaysSoAndTheDocumentAllowsIt)
{
    EXPECT_FALSE(MainSplitRules::startsCollapsed(true, false));
    EXPECT_TRUE(MainSplitRules::startsCollapsed(true, true));
    EXPECT_TRUE(MainSplitRules::startsCollapsed(false, false));
    EXPECT_TRUE(MainSplitRules::startsCollapsed(false, true));
}

TEST(MainSplitRulesTest, SidebarWidthIsRecordedInWholePixelsAndOnlyWhenItChanged)
{
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(300.7, 0), 300.0);
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(300.7, 300), std::nullopt);
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(300.0, 300), std::nullopt);
    EXPECT_EQ(MainSplitRules::sidebarWidthToRecord(299.99, 300), 299.0);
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
    EXPECT_FALSE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Show Sessions"), nullptr));
    EXPECT_FALSE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Gender Analysis"), nullptr));
    EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Toggle Sidebar"), nullptr));
    // Whole titles, case-sensitively: the ellipsis character is another title.
    document->setFileType(QStringLiteral("Raw"));
    EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("Convert to .tarnwick…"), document.get()));
    EXPECT_TRUE(MainSplitRules::isMenuItemEnabled(QStringLiteral("gender analysis"), nullptr));
}

TEST(MainSplitRulesTest, OnlyTheOwnFormatsKeepTheSidebarWidth)
{
    // A plain-text file would be rewritten on close for a width it cannot even store.
    EXPECT_TRUE(MainSplitRules::fileKeepsSidebarWidth(Document::make<TarnwickZipDocument>().get()));
    EXPECT_TRUE(MainSplitRules::fileKeepsSidebarWidth(Document::make<TarnwickBundleDocument>().get()));
    EXPECT_FALSE(MainSplitRules::fileKeepsSidebarWidth(Document::make<FountainDocument>().get()));
    EXPECT_FALSE(MainSplitRules::fileKeepsSidebarWidth(Document::make().get()));
    EXPECT_FALSE(MainSplitRules::fileKeepsSidebarWidth(nullptr));
}
