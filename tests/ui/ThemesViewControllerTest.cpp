/*
 * Drives the theme picker as a user would: themes are shipped through the fixture, the picker is
 * built from the scene registry, bound to a document and shown in a window, then hovered and
 * clicked. Rows are found by title, and the active pill tells which theme the picker takes as
 * current. A click is followed through to the notifications, the stored preference and the
 * document's theme. Each test registers the scene before it asks for a picker.
 */
#include "ui/model/ThemeFixture.h"

#include "common/NotificationNames.h"
#include "documents/Document.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/SceneRegistry.h"
#include "platform/widgets/Window.h"
#include "ui/ColorView.h"
#include "ui/PillTextField.h"
#include "ui/ThemeCellView.h"
#include "ui/ThemesViewController.h"
#include "ui/model/ThemeController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QScrollArea>
#include <QTest>

using namespace tw;
using namespace ThemeTesting;

namespace {

class ThemesViewControllerTest : public ThemeFolders {
protected:
    // The picker of `document`, shown in a window as its popover would show it.
    std::unique_ptr<ThemesViewController> showPicker(Document* document)
    {
        auto picker = SceneRegistry::shared().instantiateController<ThemesViewController>(
            QStringLiteral("Document"), QStringLiteral("Themes Panel"));
        // Null is handed on for the test to assert on, because a fatal gtest assertion cannot
        // stand in a function that returns a value.
        if (!picker)
            return nullptr;
        picker->setParentWindow(&m_window);
        picker->setOutlineTypesToInclude({ OutlineItemType::Theme });
        picker->setRepresentedObject(document);
        // The window is handed a bare pointer; the caller owns the picker.
        m_window.setContentViewController(picker.get());
        m_window.show();
        return picker;
    }
    void TearDown() override
    {
        m_window.setContentViewController(nullptr);
        ThemeFolders::TearDown();
    }

    // Only the first row with this title is looked at. The result is null when no row matches, and
    // also when the matching row is not a theme cell, such as a section heading. Callers that use
    // it directly must therefore name a theme that is in the list.
    static ThemeCellView* cellTitled(const ThemesViewController& picker, const QString& title)
    {
        for (const ThemesViewController::Row& row : picker.rows()) {
            if (row.item->title() == title)
                return qobject_cast<ThemeCellView*>(row.view.data());
        }
        return nullptr;
    }
    // Headings fail the cast and are passed over. The result is a list, not one title, so that two
    // active pills at once would show up as a failure.
    static QStringList activeTitles(const ThemesViewController& picker)
    {
        QStringList titles;
        for (const ThemesViewController::Row& row : picker.rows()) {
            if (auto* cell = qobject_cast<ThemeCellView*>(row.view.data());
                cell && cell->titleLabel()->isActive())
                titles.append(cell->title());
        }
        return titles;
    }

    Window m_window;
};

} // namespace

TEST_F(ThemesViewControllerTest, ShowsTheHeadingSectionsAndTheCurrentThemeOnItsPill)
{
    ThemesViewController::registerScene(SceneRegistry::shared());
    shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    shipTheme(QStringLiteral("night.theme"),
        themeJson(QStringLiteral("Night"), QStringLiteral("dark"),
            { { QStringLiteral("background_color"), QStringLiteral("#102030") } }));
    const std::unique_ptr<Document> document = Document::make();
    const auto picker = showPicker(document.get());
    ASSERT_TRUE(picker);

    QStringList shown;
    for (const ThemesViewController::Row& row : picker->rows())
        shown.append(row.view->objectName() + u':' + row.item->title());
    // Object name and title together fix the kind, the text and the order of the rows. Classic is
    // given no mode here and lands under LIGHT.
    EXPECT_EQ(shown,
        QStringList({ QStringLiteral("HeaderCell:Theme"), QStringLiteral("SectionHeaderCell:LIGHT"),
            QStringLiteral("ThemeCell:Classic"), QStringLiteral("SectionHeaderCell:DARK"),
            QStringLiteral("ThemeCell:Night") }));
    EXPECT_EQ(picker->outlineView()->height(), 218);
    EXPECT_EQ(activeTitles(*picker), QStringList({ QStringLiteral("Classic") }));
    // value(0) yields an invalid colour for an empty list, so a bar without colours fails the
    // check and does not read out of bounds.
    EXPECT_EQ(cellTitled(*picker, QStringLiteral("Night"))->colorBar()->colors().value(0),
        QColor(0x10, 0x20, 0x30));

    // The grey hover pill comes and goes with the mouse.
    ThemeCellView* night = cellTitled(*picker, QStringLiteral("Night"));
    // Hand-made events keep the check independent of where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(night, &enter);
    EXPECT_TRUE(night->titleLabel()->isHover());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(night, &leave);
    EXPECT_FALSE(night->titleLabel()->isHover());
}

TEST_F(ThemesViewControllerTest, AClickStoresAPlainPathPostsBothNotificationsAndMovesThePill)
{
    ThemesViewController::registerScene(SceneRegistry::shared());
    shipTheme(QStringLiteral("classic.theme"), themeJson(QStringLiteral("Classic")));
    const QString nightPath = shipTheme(
        QStringLiteral("night.theme"), themeJson(QStringLiteral("Night"), QStringLiteral("dark")));
    const std::unique_ptr<Document> document = Document::make();
    const auto picker = showPicker(document.get());
    ASSERT_TRUE(picker);

    // Both observers write to this one list, so it also records their order. They capture it by
    // reference, which is why it is declared before the context they are registered with and
    // outlives it.
    QStringList posted;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(NotificationName::updateEditor(), &m_window, &context,
        [&](const Notification&) { posted.append(QStringLiteral("updateEditor")); });
    NotificationCenter::defaultCenter().addObserver(
        NotificationName::documentThemeDidChange(), nullptr, &context, [&](const Notification& note) {
            posted.append(note.userInfo.value(QStringLiteral("documentIdentifier")).toString());
        });

    QTest::mouseClick(cellTitled(*picker, QStringLiteral("Night")), Qt::LeftButton);
    EXPECT_EQ(posted, QStringList({ QStringLiteral("updateEditor"), document->identifier() }));
    EXPECT_EQ(
        UserDefaults::standard().objectForKey(ThemeController::currentThemeURLKey()), QVariant(nightPath));
    EXPECT_EQ(ThemeController::forDocument(*document)->currentTheme()->name(), u"Night");
    // The test calls no reload here: the picker moves its pill by itself after the click.
    EXPECT_EQ(activeTitles(*picker), QStringList({ QStringLiteral("Night") }));

    // Without a document, rows show no current theme and clicks do nothing.
    posted.clear();
    picker->setRepresentedObject(nullptr);
    picker->reload();
    // The stored preference still names Night, so an empty list shows that the pill follows the
    // document and not the preference.
    EXPECT_TRUE(activeTitles(*picker).isEmpty());
    // Classic is clicked because Night is already stored: a click that took effect would change
    // the value checked below.
    QTest::mouseClick(cellTitled(*picker, QStringLiteral("Classic")), Qt::LeftButton);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(
        UserDefaults::standard().objectForKey(ThemeController::currentThemeURLKey()), QVariant(nightPath));
}
