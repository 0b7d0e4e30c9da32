/*
 * Drives the preference panes through their real controls in a window that never reaches the
 * screen. A control stores its value in m_defaults and, except for two debug check boxes, a
 * notification goes out through the shared default center, where the fixture records its name in
 * m_posted. Changes also travel the other way: a new stored value shows in its control without a
 * post. Each test shows its pane first, because clicks need a layout and the restore observer
 * works only while the pane is on screen.
 */
#include "app/preferences/DebugPreferencesViewController.h"
#include "app/preferences/EditorPreferencesViewController.h"
#include "app/preferences/NavigatorPreferencesViewController.h"
#include "app/preferences/PreferencesViewController.h"
#include "app/preferences/PrintPreferencesViewController.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "documents/PaginationPreferences.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "platform/widgets/Window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace PreferencesPanesTests {

namespace Keys = Global::UserDefaults;

class PreferencesPanesTest : public ::testing::Test {
protected:
    PreferencesPanesTest()
    {
        UserDefaultsHandler::registerDefaults(m_defaults);
        for (const QString& name : { NotificationName::restoreDefaults(),
                 NotificationName::editorFontDidChange(), NotificationName::editorPreferencesDidChange(),
                 NotificationName::updateSidebar(), NotificationName::updatePDFPreview() }) {
            // The default center is shared by the whole process, so these observers would outlive
            // the fixture if they were left in place.
            NotificationCenter::defaultCenter().addObserver(name, nullptr, &m_context,
                [this](const Notification& notification) { m_posted.append(notification.name); });
        }
    }
    // Without this, a post in a later test would call a function that still points at this
    // destroyed fixture.
    ~PreferencesPanesTest() override { NotificationCenter::defaultCenter().removeObservers(&m_context); }

    // Shows `controller` in a window of its own, offscreen.
    void show(ViewController& controller)
    {
        // The window goes through showing and layout as usual but is not put on the screen. The
        // attribute must be set before show().
        m_window.setAttribute(Qt::WA_DontShowOnScreen);
        m_window.setContentViewController(&controller);
        m_window.show();
        // Delivers the waiting show and layout events, so the controls have their sizes before a
        // test clicks on them.
        QApplication::processEvents();
    }

    static QFont fontNamed(const QString& family, qreal size)
    {
        QFont font(family);
        font.setPointSizeF(size);
        return font;
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    QObject m_context;
    QStringList m_posted;
    // Declared last and so destroyed first, while the settings and the recorder still exist.
    Window m_window;
};

TEST_F(PreferencesPanesTest, RestoreButtonResetsTheEditorSetAndRefreshesTheFontField)
{
    // Stored before the panes are built, so the first checks below prove that the controls start
    // from the stored values.
    m_defaults.set(
        Keys::editorFont(), UserDefaultsHandler::fontData(fontNamed(QStringLiteral("Liberation Serif"), 20)));
    m_defaults.set(Keys::columnWidthIndex(), 2);
    m_defaults.set(Keys::showMarkupInNavigator(), false);
    PreferencesViewController preferences(m_defaults);
    show(preferences);
    QLineEdit* field = preferences.editorPane()->fontField();
    EXPECT_EQ(field->text(), u"Liberation Serif, 20.0 pt");
    // A control has its settings key as its object name, which is how the tests find it. Renaming
    // either one alone breaks the search.
    auto* columns = preferences.editorPane()->view()->findChild<QComboBox*>(Keys::columnWidthIndex());
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->currentIndex(), 2);

    auto* restore = preferences.view()->findChild<QPushButton*>(QStringLiteral("restoreDefaults"));
    ASSERT_TRUE(restore);
    // The click is handled before this call returns, so the results can be checked without
    // waiting.
    QTest::mouseClick(restore, Qt::LeftButton);

    EXPECT_EQ(field->text(), UserDefaultsHandler::editorFont().family() + QStringLiteral(", 14.0 pt"));
    EXPECT_EQ(columns->currentIndex(), 0);
    EXPECT_TRUE(m_defaults.boolForKey(Keys::showMarkupInNavigator()));
    // The restored values also move the controls, and that must add no posts of its own: five
    // names, each once, in this order.
    EXPECT_EQ(m_posted,
        QStringList({ NotificationName::restoreDefaults(), NotificationName::editorFontDidChange(),
            NotificationName::editorPreferencesDidChange(), NotificationName::updateSidebar(),
            NotificationName::updatePDFPreview() }));
}

TEST_F(PreferencesPanesTest, FontFieldShowsFamilyAndSizeAndFollowsAChosenFont)
{
    m_defaults.set(
        Keys::editorFont(), UserDefaultsHandler::fontData(fontNamed(QStringLiteral("Liberation Sans"), 14)));
    EditorPreferencesViewController pane(m_defaults);
    show(pane);
    EXPECT_EQ(pane.fontField()->text(), u"Liberation Sans, 14.0 pt");
    // The function gets the stored font and returns the chosen one, so the family stays and the
    // size goes from 14 to 16.
    pane.changeFont([](const QFont& font) {
        QFont chosen = font;
        chosen.setPointSizeF(16);
        return chosen;
    });
    EXPECT_EQ(pane.fontField()->text(), u"Liberation Sans, 16.0 pt");
    EXPECT_EQ(m_posted, QStringList { NotificationName::editorFontDidChange() });

    // The font dialog's choice takes the same road.
    pane.openFontPanel();
    ASSERT_TRUE(pane.fontPanel());
    // Sending the dialog's own signal takes the place of clicking through it. The family changes
    // this time too, so the whole font must be taken over and not just the size.
    Q_EMIT pane.fontPanel()->fontSelected(fontNamed(QStringLiteral("Liberation Mono"), 12));
    EXPECT_EQ(pane.fontField()->text(), u"Liberation Mono, 12.0 pt");
    // Closes the dialog so that it does not stay open beyond the test.
    pane.fontPanel()->close();
}

TEST_F(PreferencesPanesTest, TheRestoreObserverLivesWhileThePaneIsOnScreen)
{
    EditorPreferencesViewController pane(m_defaults);
    show(pane);
    // Hiding the window takes the pane off the screen, and the events are run so that the pane
    // learns of it before the post.
    m_window.hide();
    QApplication::processEvents();
    m_defaults.set(
        Keys::editorFont(), UserDefaultsHandler::fontData(fontNamed(QStringLiteral("Liberation Serif"), 18)));
    NotificationCenter::defaultCenter().post(NotificationName::restoreDefaults());
    // The new font is stored and the notification has gone out, yet the field keeps its old text
    // because nobody in the pane is listening.
    EXPECT_NE(pane.fontField()->text(), u"Liberation Serif, 18.0 pt");
    m_window.show();
    QApplication::processEvents();
    // Posted again now that the pane is back. This proves that the observer has returned, not
    // whether showing the pane would refresh the field by itself.
    NotificationCenter::defaultCenter().post(NotificationName::restoreDefaults());
    EXPECT_EQ(pane.fontField()->text(), u"Liberation Serif, 18.0 pt");
}

TEST_F(PreferencesPanesTest, EachPanesControlsStoreAndPostTheirNotification)
{
    PreferencesViewController preferences(m_defaults);
    show(preferences);
    const struct {
        ViewController* pane;
        QString key;
        QString posted;
    } cases[] = {
        { preferences.editorPane(), Keys::enableAutocompletion(),
            NotificationName::editorPreferencesDidChange() },
        { preferences.printPane(), Keys::boldSceneHeadings(), NotificationName::updatePDFPreview() },
        { preferences.printPane(), PaginationPreferences::loadRemoteImagesKey(),
            NotificationName::updatePDFPreview() },
        { preferences.navigatorPane(), Keys::showMarkupInNavigator(), NotificationName::updateSidebar() },
    };
    for (const auto& c : cases) {
        // A control on a tab in the background can't be clicked properly, so its tab is brought
        // forward and laid out first. The click position below also depends on the real height of
        // the box.
        preferences.tabs()->setCurrentWidget(c.pane->view());
        QApplication::processEvents();
        auto* box = c.pane->view()->findChild<QCheckBox*>(c.key);
        ASSERT_TRUE(box) << qPrintable(c.key);
        // The test works from the stored value, whichever it is, and expects the opposite after
        // the click.
        const bool before = m_defaults.boolForKey(c.key);
        EXPECT_EQ(box->isChecked(), before);
        m_posted.clear();
        // On the indicator: a check box stretched across the form is hit only on its indicator
        // and label.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        EXPECT_EQ(m_defaults.boolForKey(c.key), !before) << qPrintable(c.key);
        EXPECT_EQ(m_posted, QStringList { c.posted }) << qPrintable(c.key);
        // A change made elsewhere shows without a post.
        m_posted.clear();
        // Writes the old value straight into the settings, past the control. The box must follow
        // silently, or a change from outside would be announced as if the user had made it. It
        // also undoes the click.
        m_defaults.set(c.key, before);
        EXPECT_EQ(box->isChecked(), before);
        EXPECT_TRUE(m_posted.isEmpty());
    }
}

TEST_F(PreferencesPanesTest, PrintFontPopUpStoresTheScreenplayFonts)
{
    PrintPreferencesViewController pane(m_defaults);
    show(pane);
    QComboBox* popUp = pane.fontPopUp();
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->currentText(), u"Ledgerline Mono");
    // Qt sends activated when the user picks an entry and not when code sets the index, so it is
    // sent by hand here. Index 2 is the third entry, Courier New.
    Q_EMIT popUp->activated(2);
    const QVariantMap fonts = m_defaults.dictionaryForKey(QStringLiteral("CustomFontsScreenplay"));
    EXPECT_EQ(fonts.value(QStringLiteral("heading")).toString(), u"Courier New");
    EXPECT_EQ(fonts.value(QStringLiteral("body")).toString(), u"Courier New");
    // Heading and body are stored together under one key, and the preview is told once for both.
    EXPECT_EQ(m_posted, QStringList { NotificationName::updatePDFPreview() });
}

TEST_F(PreferencesPanesTest, DebugSliderPostsAndCheckBoxesDoNot)
{
    DebugPreferencesViewController pane(m_defaults);
    show(pane);
    QSlider* slider = pane.invisiblesSlider();
    ASSERT_TRUE(slider && pane.soundFXButton() && pane.showStatusBarButton());
    // The slider has whole steps while the setting is a fraction, so its position is the setting
    // times sliderScale. Full opacity, 1.0, therefore sits at sliderScale itself.
    EXPECT_EQ(slider->value(), DebugPreferencesViewController::sliderScale);

    QTest::mouseClick(pane.soundFXButton(), Qt::LeftButton);
    QTest::mouseClick(pane.showStatusBarButton(), Qt::LeftButton);
    EXPECT_TRUE(m_defaults.boolForKey(Keys::enableSoundEffects()));
    EXPECT_TRUE(m_defaults.boolForKey(Keys::showStatusBar()));
    // Both boxes have stored their values by now, and neither of them announces anything.
    EXPECT_TRUE(m_posted.isEmpty());

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Left);
    QTest::keyClick(slider, Qt::Key_Left);
    // Each key press moves the slider one step and posts the pair, so two presses give the two
    // names twice, in turn.
    EXPECT_EQ(m_posted,
        QStringList({ NotificationName::editorFontDidChange(), NotificationName::editorPreferencesDidChange(),
            NotificationName::editorFontDidChange(), NotificationName::editorPreferencesDidChange() }));
    // Two steps down from 100 give 98, stored as 0.98. The comparison allows a tiny difference
    // because such fractions are not exact in binary.
    EXPECT_NEAR(m_defaults.doubleForKey(Keys::invisiblesAlpha()), 0.98, 1e-9);

    // The slider stops at 0.1.
    slider->triggerAction(QAbstractSlider::SliderToMinimum);
    // The slider already stands at its lowest position, so a further page down must leave 0.1 and
    // not go below it.
    slider->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_NEAR(m_defaults.doubleForKey(Keys::invisiblesAlpha()), 0.1, 1e-9);

    // A stored value shows on the slider.
    m_defaults.set(Keys::invisiblesAlpha(), 0.5);
    // 0.5 times the scale of 100 gives position 50.
    EXPECT_EQ(slider->value(), 50);
}

TEST_F(PreferencesPanesTest, PreferencesWindowIsCentredOnTheMainScreen)
{
    const QRectF screen = Window::mainScreenFrame();
    // Without a screen there is no frame to centre in, so the test is skipped and does not fail.
    if (screen.isEmpty())
        GTEST_SKIP() << "no screen";
    PreferencesViewController preferences(m_defaults);
    // The size is set before showing, because the position is worked out from the width and height
    // of the frame.
    m_window.resize(500, 400);
    show(preferences);
    const QRectF frame = m_window.frame();
    // Half of the free width goes to the left: on a screen 1920 wide, a frame 500 wide starts at
    // (1920 - 500) * 0.5 = 710. One unit of tolerance allows for rounding to whole pixels.
    EXPECT_NEAR(frame.x(), (screen.width() - frame.width()) * 0.5, 1);
    EXPECT_NEAR(frame.y(), (screen.height() - frame.height()) * 0.5, 1);
}

} // namespace PreferencesPanesTests
