/*
 * Shows the stored print options in a form and passes the user's edits on to the previews. A font
 * choice runs through storeChosenFont and then updatePreview, while showStoredFont goes the other
 * way, from the store to the pop-up. The check boxes are tied to their keys by PreferenceBinding,
 * and a click on one also calls updatePreview.
 */
#include "app/preferences/PrintPreferencesViewController.h"

#include "app/preferences/PreferenceBinding.h"
#include "common/Global.h"
#include "documents/PaginationPreferences.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QSignalBlocker>

namespace tw {

PrintPreferencesViewController::PrintPreferencesViewController(UserDefaults& defaults, QObject* parent)
    : ViewController(parent)
    , m_defaults(defaults)
    , m_model(defaults, NotificationCenter::defaultCenter())
{
}

QStringList PrintPreferencesViewController::screenplayFontFamilies()
{
    return { QStringLiteral("Ledgerline Mono"), QStringLiteral("Courier"), QStringLiteral("Courier New") };
}

QString PrintPreferencesViewController::screenplayFontsKey()
{
    return QStringLiteral("CustomFontsScreenplay");
}

void PrintPreferencesViewController::loadView()
{
    namespace Keys = Global::UserDefaults;
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);

    m_fontPopUp = new QComboBox;
    m_fontPopUp->setObjectName(QStringLiteral("fontPopUp"));
    m_fontPopUp->addItems(screenplayFontFamilies());
    showStoredFont();
    // activated is emitted when the user picks an entry, not by setCurrentIndex, so refreshing the
    // pop-up from the store cannot write back. Storing comes first so that whoever rebuilds a
    // preview reads the new font.
    connect(m_fontPopUp, &QComboBox::activated, this, [this](int index) {
        storeChosenFont(index);
        updatePreview();
    });
    // The pop-up is the context object, so Qt drops this connection when the pop-up is destroyed.
    connect(&m_defaults, &UserDefaults::changed, m_fontPopUp, [this](const QString& key) {
        if (key == screenplayFontsKey())
            showStoredFont();
    });
    form->addRow(QStringLiteral("Screenplay font:"), m_fontPopUp);

    auto addOption = [&](const QString& title, const QString& key) {
        auto* box = new QCheckBox(title);
        box->setObjectName(key);
        PreferenceBinding::bind(box, m_defaults, key);
        // clicked, unlike toggled, is not emitted by setChecked, so a box that is set from code
        // does not ask for new previews.
        connect(box, &QCheckBox::clicked, this, &PrintPreferencesViewController::updatePreview);
        form->addRow(QString(), box);
    };
    addOption(QStringLiteral("Bold scene headings"), Keys::boldSceneHeadings());
    addOption(QStringLiteral("Double-space scene headings"), Keys::doubleSpaceSceneHeadings());
    addOption(
        QStringLiteral("Add (MORE) and (CONT'D) where speeches break"), Keys::automaticMoreAndContinued());
    addOption(QStringLiteral("Print runs of blank lines as one"), QStringLiteral("CompressBlankLines"));
    // Off unless the user turns it on: fetching a picture tells its server when and where a
    // document was opened.
    addOption(QStringLiteral("Load remote images"), PaginationPreferences::loadRemoteImagesKey());
    setView(view);
}

// Only the "body" entry decides what is shown. "Courier" gives index 1; a missing or unlisted
// family gives -1, which max turns into 0, the first entry, without storing anything.
void PrintPreferencesViewController::showStoredFont()
{
    if (!m_fontPopUp)
        return;
    const QString body
        = m_defaults.dictionaryForKey(screenplayFontsKey()).value(QStringLiteral("body")).toString();
    // Keeps currentIndexChanged from reaching listeners while the pop-up merely follows the store.
    const QSignalBlocker blocker(m_fontPopUp);
    m_fontPopUp->setCurrentIndex(std::max(0, int(screenplayFontFamilies().indexOf(body))));
}

void PrintPreferencesViewController::storeChosenFont(int index)
{
    // value() gives an empty string for an index outside the list, and then nothing is stored.
    const QString family = screenplayFontFamilies().value(index);
    if (family.isEmpty())
        return;
    // The dictionary is read, changed and written back whole, so entries other than these two
    // survive.
    QVariantMap fonts = m_defaults.dictionaryForKey(screenplayFontsKey());
    fonts.insert(QStringLiteral("heading"), family);
    fonts.insert(QStringLiteral("body"), family);
    m_defaults.set(screenplayFontsKey(), fonts);
}

void PrintPreferencesViewController::updatePreview()
{
    m_model.printPreferencesChanged();
}

} // namespace tw
