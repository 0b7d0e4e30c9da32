#pragma once

#include "app/model/PreferencesModel.h"
#include "app/preferences/EditorPreferencesViewController.h"
#include "app/preferences/NavigatorPreferencesViewController.h"
#include "app/preferences/PrintPreferencesViewController.h"
#include "platform/widgets/ViewController.h"

#include <QPointer>
#include <QTabWidget>

namespace tw {

class SceneRegistry;
class UserDefaults;

// The preferences window's content: the Editor, Print and Navigator panes as tabs and the
// "Restore Defaults" button, which writes the editor set back (PreferencesModel). The window is
// centred on the main screen each time it is about to show.
//
// Scenes: "Preferences" (a window controller around this controller) and "DebugPreferences" (a
// window controller around the Debug pane).
class PreferencesViewController : public ViewController {
    Q_OBJECT

public:
    explicit PreferencesViewController(UserDefaults& defaults, QObject* parent = nullptr);

    static void registerScenes(SceneRegistry& registry);

    void viewWillAppear() override;
    void restoreDefaults();

    EditorPreferencesViewController* editorPane() const { return m_editor.data(); }
    PrintPreferencesViewController* printPane() const { return m_print.data(); }
    NavigatorPreferencesViewController* navigatorPane() const { return m_navigator.data(); }
    QTabWidget* tabs() const { return m_tabs.data(); }

protected:
    void loadView() override;

private:
    UserDefaults& m_defaults;
    PreferencesModel m_model;
    QPointer<EditorPreferencesViewController> m_editor;
    QPointer<PrintPreferencesViewController> m_print;
    QPointer<NavigatorPreferencesViewController> m_navigator;
    QPointer<QTabWidget> m_tabs;
};

} // namespace tw
