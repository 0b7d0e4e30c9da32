/*
 * Exercises the theme picker's model against theme files written into the fixture's shipped and
 * user folders. Tests add files first and then call reload, which turns them into rows under a
 * heading and the LIGHT and DARK sections. prepareItem marks the rows of a document's current
 * theme, and select applies a row to the document, stores the choice and posts notifications.
 * Documents, user defaults and the notification center are the real classes, so their state is
 * part of what is checked.
 */
#include "ThemeFixture.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "ui/model/ThemeController.h"
#include "ui/model/ThemePickerModel.h"

#include <gtest/gtest.h>

#include <QObject>

using namespace tw;
using namespace ThemeTesting;

namespace {

class ThemePickerModelTest : public ThemeFolders { };

// Returns the match after passing over skip earlier ones, so skip 1 gives the second row of that
// title. The countdown runs only on a title match, because && stops early otherwise. Headings are
// searched too, and the result is null when there are too few matches.
std::shared_ptr<OutlineItem> rowTitled(const ThemePickerModel& model, const QString& title, int skip = 0)
{
    for (const std::shared_ptr<OutlineItem>& item : model.rows()) {
        if (item->title() == title && skip-- == 0)
            return item;
    }
    return nullptr;
}

} // namespace

TEST(OutlineItemType, RawValuesAreExact)
{
    // The section heading's raw value contains a space, and reading back is exact: a missing space
    // or a different case gives nullopt, not a near match.
    EXPECT_EQ(outlineItemTypeRawValue(OutlineItemType::SectionHeader), u"Section Header");
    EXPECT_EQ(outlineItemTypeFromRawValue(QStringLiteral("Section Header")), OutlineItemType::SectionHeader);
    EXPECT_EQ(outlineItemTypeFromRawValue(QStringLiteral("Theme")), OutlineItemType::Theme);
    EXPECT_EQ(outlineItemTypeFromRawValue(QStringLiteral("SectionHeader")), std::nullopt);
    EXPECT_EQ(outlineItemTypeFromRawValue(QStringLiteral("theme")), std::nullopt);

    const OutlineItem item(OutlineItemType::Template, QStringLiteral("Novel"), 3);
    EXPECT_TRUE(item.children().isEmpty());
    EXPECT_EQ(item.color(), QColor(Qt::black));
    EXPECT_FALSE(item.isActive());
    EXPECT_EQ(item.row(), 3);
}

TEST_F(ThemePickerModelTest, HeightFollowsTheNumberOfListedThemes)
{
    // The heights fit 154 + 32 per theme, with the count held between 1 and 13. Five themes give
    // 154 + 160 = 314 and thirteen give 570, where the height stops growing. An empty list is as
    // tall as a list of one.
    const std::pair<int, qreal> cases[]
        = { { 0, 186 }, { 1, 186 }, { 2, 218 }, { 5, 314 }, { 13, 570 }, { 20, 570 } };
    for (const auto& [count, height] : cases) {
        SCOPED_TRACE(count);
        // The framework has already run SetUp once and will run TearDown after the body, so each
        // pass tears down before it sets up. That keeps the calls paired and stops files of the
        // previous count from being listed again.
        TearDown();
        SetUp();
        // Odd indexes go to the shipped folder and even ones to the user's, so the count has to
        // add up both: five themes are three user files and two shipped.
        for (int index = 0; index < count; ++index)
            (index % 2 ? shipTheme(
                 QStringLiteral("s%1.theme").arg(index), themeJson(QStringLiteral("S%1").arg(index)))
                       : addUserTheme(QStringLiteral("u%1.theme").arg(index),
                           themeJson(QStringLiteral("U%1").arg(index), QStringLiteral("dark"))));
        ThemePickerModel model;
        model.reload();
        EXPECT_EQ(model.tableHeight(), height);
        EXPECT_EQ(ThemePickerModel::tableHeightForThemeCount(count), height);
    }
}

TEST_F(ThemePickerModelTest, TreeHasTheHeadingAndBothSectionsInListingOrder)
{
    ThemePickerModel model;
    model.reload();
    // Captures the model by reference, so each call sees the rows of the latest reload. The type
    // prefix tells a heading from a theme with the same title.
    const auto titles = [&] {
        QStringList list;
        for (const auto& item : model.rows())
            list.append(outlineItemTypeRawValue(item->type()) + u':' + item->title());
        return list;
    };
    EXPECT_EQ(titles(),
        QStringList({ QStringLiteral("Header:Theme"), QStringLiteral("Section Header:LIGHT"),
            QStringLiteral("Section Header:DARK") }));

    // Night is added before Amber but must be listed after it. Odd has the mode "Dark" with a
    // capital, which is not recognised, so it lands under LIGHT.
    addUserTheme(QStringLiteral("n.theme"), themeJson(QStringLiteral("Night"), QStringLiteral("dark")));
    shipTheme(QStringLiteral("c.theme"), themeJson(QStringLiteral("Classic")));
    addUserTheme(QStringLiteral("a.theme"), themeJson(QStringLiteral("Amber"), QStringLiteral("dark")));
    addUserTheme(QStringLiteral("o.theme"), themeJson(QStringLiteral("Odd"), QStringLiteral("Dark")));
    model.reload();
    EXPECT_EQ(titles(),
        QStringList({ QStringLiteral("Header:Theme"), QStringLiteral("Section Header:LIGHT"),
            QStringLiteral("Theme:Classic"), QStringLiteral("Theme:Odd"),
            QStringLiteral("Section Header:DARK"), QStringLiteral("Theme:Amber"),
            QStringLiteral("Theme:Night") }));
    // The root has a single child although rows() holds seven entries, so the other rows do not
    // hang directly from the root.
    EXPECT_EQ(model.rootItem()->children().size(), 1);
    EXPECT_EQ(ThemePickerModel::rowHeight(*model.rows()[0]), 50);
    // Sections and themes share the height of 32, the same step by which the table grows per
    // theme.
    EXPECT_EQ(ThemePickerModel::rowHeight(*model.rows()[1]), 32);
    EXPECT_EQ(ThemePickerModel::rowHeight(*model.rows()[2]), 32);
}

TEST_F(ThemePickerModelTest, PreparedRowsMarkEveryThemeOfTheCurrentName)
{
    // Both strings show the same word, one with a single é and the other with e plus a combining
    // accent. QString's == finds them different, so marking both rows takes a comparison that
    // treats the two forms as equal.
    const QString composed = QStringLiteral("Caf\u00e9");
    const QString decomposed = QStringLiteral("Cafe\u0301");
    shipTheme(QStringLiteral("cafe.theme"), themeJson(composed));
    addUserTheme(QStringLiteral("cafe.theme"), themeJson(decomposed));
    addUserTheme(QStringLiteral("other.theme"), themeJson(QStringLiteral("Other")));
    const std::unique_ptr<Document> document = Document::make();
    ThemeController::forDocument(*document)->loadThemeFile(
        QDir(shippedFolder()).filePath(QStringLiteral("cafe.theme")));

    ThemePickerModel model;
    model.reload();
    // Neither white nor the black a new item starts with, so finding it on a row proves that
    // prepareItem set it.
    const QColor label(0x20, 0x20, 0x20);
    QStringList active;
    for (const std::shared_ptr<OutlineItem>& item : model.rows()) {
        // Every row starts out active, so prepareItem must clear the flag as well as set it.
        // Otherwise a row would stay marked after the theme changed.
        item->setActive(true);
        ThemePickerModel::prepareItem(*item, label, document.get());
        if (item->isActive()) {
            active.append(item->title());
            EXPECT_EQ(item->color(), QColor(Qt::white));
        } else {
            EXPECT_EQ(item->color(), label) << qPrintable(item->title());
        }
    }
    EXPECT_EQ(active.size(), 2);
    EXPECT_FALSE(active.contains(QStringLiteral("Other")));

    const std::shared_ptr<OutlineItem> cafe = rowTitled(model, composed);
    // This row was left active by the loop. Without a document there is no current theme to match,
    // so the mark has to go.
    ThemePickerModel::prepareItem(*cafe, label, nullptr);
    EXPECT_FALSE(cafe->isActive());
}

TEST_F(ThemePickerModelTest, AClickAppliesStoresAPlainPathAndNotifiesTheDocument)
{
    shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    // The two Night files differ in mode, and only the shipped one sets a text colour. That shows
    // later which file was applied; the returned path is kept to compare with the stored one.
    const QString first = shipTheme(QStringLiteral("night.theme"),
        themeJson(QStringLiteral("Night"), QStringLiteral("dark"),
            { { QStringLiteral("text_color"), QStringLiteral("#eee") } }));
    addUserTheme(QStringLiteral("night.theme"), themeJson(QStringLiteral("Night"), QStringLiteral("light")));
    const std::unique_ptr<Document> document = Document::make();
    // Held across the click so that the pointer can be compared afterwards: selecting must change
    // this Theme object in place, not swap in another.
    const std::shared_ptr<Theme> theme = ThemeController::forDocument(*document)->currentTheme();
    ASSERT_EQ(theme->name(), u"Classic");
    QObject window;

    QList<Notification> posted;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    QObject context;
    // Observing starts before the first click, so a notification from a refused one would be
    // caught. The null sender lets through both the one posted for the window and the one without
    // an object.
    for (const QString& name :
        { NotificationName::updateEditor(), NotificationName::documentThemeDidChange() })
        center.addObserver(name, nullptr, &context, [&](const Notification& note) { posted.append(note); });

    ThemePickerModel model;
    model.reload();
    // Headings do nothing, and nor does a click without a document.
    EXPECT_FALSE(model.select(*rowTitled(model, QStringLiteral("Theme")), document.get(), &window));
    EXPECT_FALSE(model.select(*rowTitled(model, QStringLiteral("DARK")), document.get(), &window));
    EXPECT_FALSE(model.select(*rowTitled(model, QStringLiteral("Night")), nullptr, &window));
    EXPECT_TRUE(posted.isEmpty());
    // A refused click must leave no trace: nothing posted above and no stored choice here.
    EXPECT_FALSE(UserDefaults::standard().hasStoredValue(ThemeController::currentThemeURLKey()));

    // The user's copy is listed second (same name, the shipped one sorts first): either row
    // applies the first listed file.
    const std::shared_ptr<OutlineItem> second = rowTitled(model, QStringLiteral("Night"), 1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(model.select(*second, document.get(), &window));
    EXPECT_EQ(ThemeController::forDocument(*document)->currentTheme(), theme);
    EXPECT_EQ(theme->name(), u"Night");
    EXPECT_EQ(theme->mode(), ThemeDisplayMode::dark);
    // Only the shipped file has #eee, so this and the dark mode confirm that the first listed file
    // was loaded, although the second row was clicked.
    EXPECT_EQ(theme->textColor(), QColor(0xee, 0xee, 0xee));

    const QVariant stored = UserDefaults::standard().objectForKey(ThemeController::currentThemeURLKey());
    // Despite the key's name, the value is a plain string path and not a URL.
    EXPECT_EQ(stored.typeId(), QMetaType::QString);
    EXPECT_EQ(stored.toString(), first);
    EXPECT_FALSE(stored.toString().startsWith(u"file:"));

    // The order is fixed: the editor update comes first and names the window as its object, then
    // the theme change, which has no object and identifies the document in userInfo.
    ASSERT_EQ(posted.size(), 2);
    EXPECT_EQ(posted[0].name, NotificationName::updateEditor());
    EXPECT_EQ(posted[0].object, &window);
    EXPECT_TRUE(posted[0].userInfo.isEmpty());
    EXPECT_EQ(posted[1].name, NotificationName::documentThemeDidChange());
    EXPECT_EQ(posted[1].object, nullptr);
    EXPECT_EQ(posted[1].userInfo,
        QVariantMap({ { QStringLiteral("documentIdentifier"), document->identifier() } }));

    // The tree was rebuilt for the new current theme.
    const std::shared_ptr<OutlineItem> night = rowTitled(model, QStringLiteral("Night"));
    ASSERT_TRUE(night);
    ThemePickerModel::prepareItem(*night, Qt::black, document.get());
    EXPECT_TRUE(night->isActive());
}
