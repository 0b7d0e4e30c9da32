/*
 * Builds the navigator pane as a form of one combo box and several check boxes. Every control
 * follows the same path: its binding loads and stores the preference, then the control's user
 * signal calls updateNavigator, which has the model announce the change.
 */
#include "app/preferences/NavigatorPreferencesViewController.h"

#include "app/preferences/PreferenceBinding.h"
#include "common/Global.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace tw {

NavigatorPreferencesViewController::NavigatorPreferencesViewController(
    UserDefaults& defaults, QObject* parent)
    : ViewController(parent)
    , m_defaults(defaults)
    , m_model(defaults, NotificationCenter::defaultCenter())
{
}

void NavigatorPreferencesViewController::loadView()
{
    namespace Keys = Global::UserDefaults;
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);

    auto* size = new QComboBox;
    size->setObjectName(Keys::sidebarTextSize());
    // The stored value is the index, from 0 for Small to 2 for Large, so the order must stay. The
    // items must also be there before binding, which checks the stored index against their count.
    size->addItems({ QStringLiteral("Small"), QStringLiteral("Medium"), QStringLiteral("Large") });
    PreferenceBinding::bind(size, m_defaults, Keys::sidebarTextSize());
    connect(size, &QComboBox::activated, this, &NavigatorPreferencesViewController::updateNavigator);
    form->addRow(QStringLiteral("Side panel text size:"), size);

    auto addOption = [&](const QString& title, const QString& key) {
        auto* box = new QCheckBox(title);
        box->setObjectName(key);
        PreferenceBinding::bind(box, m_defaults, key);
        // On a click toggled is emitted before clicked, so the new value is stored before the
        // model is told.
        connect(box, &QCheckBox::clicked, this, &NavigatorPreferencesViewController::updateNavigator);
        form->addRow(QString(), box);
    };
    addOption(QStringLiteral("Show mark-up in the navigator"), Keys::showMarkupInNavigator());
    addOption(QStringLiteral("Show outline levels"), Keys::showNavLevel());
    addOption(QStringLiteral("Italicize synopses"), Keys::italicizeSynopses());
    setView(view);
}

void NavigatorPreferencesViewController::updateNavigator()
{
    m_model.navigatorPreferencesChanged();
}

} // namespace tw
