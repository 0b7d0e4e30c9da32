/*
 * Checks the preferences model without any controls: the text for the editor font, the restoring
 * of the editor's settings and the notifications that each action sends. The fixture gives the
 * model a settings file and a notification center of its own, then records changed keys in
 * m_written and posted names in m_posted. A test acts on the model and compares these lists, so
 * order and repeats count as well as content. Where the setup has already filled a list, it has to
 * be cleared before the action.
 */
#include "app/model/PreferencesModel.h"
#include "common/Global.h"
#include "common/NotificationNames.h"
#include "common/UserDefaultsHandler.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

using namespace tw;

namespace PreferencesModelTests {

namespace Keys = Global::UserDefaults;

class PreferencesModelTest : public ::testing::Test {
protected:
    PreferencesModelTest()
    {
        // Runs before the recorder below is connected, so m_written starts empty whatever the
        // registration does.
        UserDefaultsHandler::registerDefaults(m_defaults);
        QObject::connect(&m_defaults, &UserDefaults::changed, &m_context,
            [this](const QString& key) { m_written.append(key); });
        for (const QString& name : { NotificationName::restoreDefaults(),
                 NotificationName::editorFontDidChange(), NotificationName::editorPreferencesDidChange(),
                 NotificationName::updateSidebar(), NotificationName::updatePDFPreview() }) {
            m_center.addObserver(name, nullptr, &m_context, [this](const Notification& notification) {
                m_posted.append(notification.name);
                // Once set, the flag stays set, so one check at the end of a test covers all the
                // notifications posted in it.
                m_postedWithObject = m_postedWithObject || notification.object;
            });
        }
    }

    QFont fontNamed(const QString& family, qreal size)
    {
        QFont font(family);
        font.setPointSizeF(size);
        return font;
    }

    QTemporaryDir m_folder;
    UserDefaults m_defaults { m_folder.filePath(QStringLiteral("defaults.ini")) };
    NotificationCenter m_center;
    // The model is built from the settings and the center, so both have to be declared above it.
    PreferencesModel m_model { m_defaults, m_center };
    QObject m_context;
    QStringList m_written;
    QStringList m_posted;
    bool m_postedWithObject = false;
};

TEST_F(PreferencesModelTest, RestoreWritesExactlyTheEditorSetAndPostsInOrder)
{
    m_defaults.set(
        Keys::editorFont(), UserDefaultsHandler::fontData(fontNamed(QStringLiteral("Liberation Serif"), 20)));
    m_defaults.set(Keys::columnWidthIndex(), 2);
    m_defaults.set(Keys::showMarkupInNavigator(), false);
    // Window-state and debug values the restore must leave alone.
    m_defaults.set(Keys::invisiblesAlpha(), 0.4);
    m_defaults.set(Keys::enableSoundEffects(), true);
    m_defaults.set(Keys::showStatusBar(), true);
    m_defaults.set(Keys::sidebarIsOpen(), false);
    // Forgets the keys written by the setup above, so that the list holds what the restore itself
    // writes.
    m_written.clear();

    m_model.restoreDefaults();

    const UserDefaultsHandler::Defaults editorSet = UserDefaultsHandler::preparedUserDefaults();
    // The size is pinned here and again for m_written below, so adding a key to the editor set or
    // removing one means changing both numbers.
    ASSERT_EQ(editorSet.size(), 12);
    QSet<QString> expectedKeys;
    for (const auto& [key, value] : editorSet) {
        expectedKeys.insert(key);
        // Equality alone could be met by a registered default, so the key must also have a value
        // that was really stored.
        EXPECT_TRUE(m_defaults.hasStoredValue(key)) << qPrintable(key);
        EXPECT_EQ(m_defaults.objectForKey(key), value) << qPrintable(key);
    }
    EXPECT_EQ(QSet<QString>(m_written.begin(), m_written.end()), expectedKeys);
    // The set comparison above hides repeats, and the count rules them out: 12 keys, each written
    // once. The setup changed just a few of them, so a key that already had its default value is
    // written and signalled too.
    EXPECT_EQ(m_written.size(), 12);

    EXPECT_EQ(m_defaults.doubleForKey(Keys::invisiblesAlpha()), 0.4);
    EXPECT_TRUE(m_defaults.boolForKey(Keys::enableSoundEffects()));
    EXPECT_TRUE(m_defaults.boolForKey(Keys::showStatusBar()));
    EXPECT_FALSE(m_defaults.boolForKey(Keys::sidebarIsOpen()));

    EXPECT_EQ(m_posted,
        QStringList({ NotificationName::restoreDefaults(), NotificationName::editorFontDidChange(),
            NotificationName::editorPreferencesDidChange(), NotificationName::updateSidebar(),
            NotificationName::updatePDFPreview() }));
    EXPECT_FALSE(m_postedWithObject);
    // The size is spelled out because the restored font is 14 points, while the family is asked
    // from the handler, so this test need not change with it.
    EXPECT_EQ(*m_model.editorFontFieldText(),
        UserDefaultsHandler::editorFont().family() + QStringLiteral(", 14.0 pt"));
}

TEST_F(PreferencesModelTest, FontFieldShowsFamilyAndSizeWithAFraction)
{
    const struct {
        double size;
        const char* text;
    } cases[] = {
        { 14, "Liberation Serif, 14.0 pt" },
        { 16, "Liberation Serif, 16.0 pt" },
        { 10.5, "Liberation Serif, 10.5 pt" },
        { 13.25, "Liberation Serif, 13.25 pt" },
    };
    for (const auto& c : cases) {
        // Each pass replaces the stored font and reads the text at once. The model needs no
        // refresh in between, because the text comes from what is stored now.
        m_defaults.set(Keys::editorFont(),
            UserDefaultsHandler::fontData(fontNamed(QStringLiteral("Liberation Serif"), c.size)));
        // A missing text becomes an empty string, so it shows up as a failed comparison and not as
        // an exception.
        EXPECT_EQ(m_model.editorFontFieldText().value_or(QString()), QString::fromUtf8(c.text)) << c.size;
    }
}

TEST_F(PreferencesModelTest, AnEditorFontThatIsNotFontDataGivesNoTextAndNoChange)
{
    // The empty byte array has the right type but holds no font; the other two have the wrong type
    // altogether.
    const QVariant cases[] = {
        QVariant(QByteArray()),
        QVariant(QStringLiteral("Courier Prime,14")), // text, not data
        QVariant(14),
    };
    for (const QVariant& stored : cases) {
        m_defaults.set(Keys::editorFont(), stored);
        m_posted.clear();
        EXPECT_FALSE(m_model.editorFontFieldText()) << qPrintable(stored.toString());
        // The chooser hands back whatever font it is given, so false means that there was no font
        // to start from. Nothing is posted, and the unusable value stays exactly as it was.
        EXPECT_FALSE(m_model.changeEditorFont([](const QFont& font) { return font; }));
        EXPECT_TRUE(m_posted.isEmpty());
        EXPECT_EQ(m_defaults.objectForKey(Keys::editorFont()), stored);
    }
}

TEST_F(PreferencesModelTest, AChosenFontIsStoredThenAnnounced)
{
    m_defaults.set(
        Keys::editorFont(), UserDefaultsHandler::fontData(fontNamed(QStringLiteral("Liberation Sans"), 14)));
    QString textWhenStored;
    m_posted.clear();
    // The chooser gets the current font and changes its size alone, so the family has to survive.
    // The second function reads the text through the model while the change is under way: "16.0"
    // proves that the font was already stored by then, since an earlier call would still have read
    // "14.0".
    ASSERT_TRUE(m_model.changeEditorFont(
        [](const QFont& font) {
            QFont larger = font;
            larger.setPointSizeF(16);
            return larger;
        },
        [&] { textWhenStored = m_model.editorFontFieldText().value_or(QString()); }));
    EXPECT_EQ(textWhenStored, u"Liberation Sans, 16.0 pt");
    EXPECT_EQ(m_posted, QStringList { NotificationName::editorFontDidChange() });
    EXPECT_EQ(m_model.editorFont()->pointSizeF(), 16);
}

TEST_F(PreferencesModelTest, ControlsPostTheirNotifications)
{
    const struct {
        // A pointer to a member function, so that one loop can run actions that differ only in
        // name.
        void (PreferencesModel::*action)();
        QStringList posted;
    } cases[] = {
        { &PreferencesModel::editorPreferencesChanged, { NotificationName::editorPreferencesDidChange() } },
        { &PreferencesModel::printPreferencesChanged, { NotificationName::updatePDFPreview() } },
        { &PreferencesModel::navigatorPreferencesChanged, { NotificationName::updateSidebar() } },
        { &PreferencesModel::debugSliderMoved,
            { NotificationName::editorFontDidChange(), NotificationName::editorPreferencesDidChange() } },
    };
    for (const auto& c : cases) {
        m_posted.clear();
        (m_model.*c.action)();
        EXPECT_EQ(m_posted, c.posted);
    }
    // These actions announce a change and write nothing themselves. The list was not cleared in
    // this test, so it covers all four cases.
    EXPECT_TRUE(m_written.isEmpty());
}

TEST(PreferencesModelPointSize, AlwaysShowsAFraction)
{
    EXPECT_EQ(PreferencesModel::pointSizeText(14), u"14.0");
    EXPECT_EQ(PreferencesModel::pointSizeText(9), u"9.0");
    EXPECT_EQ(PreferencesModel::pointSizeText(12.5), u"12.5");
    // 0.1 has no exact binary form, so this guards against a long tail of digits in the text.
    EXPECT_EQ(PreferencesModel::pointSizeText(0.1), u"0.1");
}

} // namespace PreferencesModelTests
