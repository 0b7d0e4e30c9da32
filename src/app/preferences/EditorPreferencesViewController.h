#pragma once

#include "app/model/PreferencesModel.h"
#include "platform/NotificationCenter.h"
#include "platform/widgets/ViewController.h"

#include <QFontDialog>
#include <QLineEdit>
#include <QPointer>

namespace tw {

class UserDefaults;

// The Editor pane: the editor font (shown in a read-only field, chosen in a font dialog) and
// the editor options. The options are bound to their preferences and each change posts
// editorPreferencesDidChange; a chosen font is stored and posts editorFontDidChange. While the
// pane is on screen it refreshes its font field when the defaults are restored.
class EditorPreferencesViewController : public ViewController {
    Q_OBJECT

public:
    explicit EditorPreferencesViewController(UserDefaults& defaults, QObject* parent = nullptr);
    ~EditorPreferencesViewController() override;

    QLineEdit* fontField() const { return m_fontField.data(); }

    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewDidDisappear() override;

    void updateFontField();
    // Opens the font dialog (one per pane, made on first use) on the stored font.
    void openFontPanel();
    QFontDialog* fontPanel() const { return m_fontPanel.data(); }
    // Stores `convert` applied to the stored font (what the font dialog's choice does).
    void changeFont(const std::function<QFont(const QFont&)>& convert);
    void updatePreferences();

protected:
    void loadView() override;

private:
    UserDefaults& m_defaults;
    PreferencesModel m_model;
    QPointer<QLineEdit> m_fontField;
    QPointer<QFontDialog> m_fontPanel;
    NotificationCenter::Token m_restoreObserver = 0;
};

} // namespace tw
