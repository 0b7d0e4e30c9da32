#pragma once

#include "app/model/PreferencesModel.h"
#include "platform/widgets/ViewController.h"

namespace tw {

class UserDefaults;

// The Navigator pane: what the navigator shows and the text size of the side panels. Each
// change the user makes is stored and posts updateSidebar.
class NavigatorPreferencesViewController : public ViewController {
    Q_OBJECT

public:
    explicit NavigatorPreferencesViewController(UserDefaults& defaults, QObject* parent = nullptr);

    void updateNavigator();

protected:
    void loadView() override;

private:
    UserDefaults& m_defaults;
    PreferencesModel m_model;
};

} // namespace tw
