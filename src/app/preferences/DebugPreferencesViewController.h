#pragma once

#include "app/model/PreferencesModel.h"
#include "platform/widgets/ViewController.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPointer>
#include <QSlider>

namespace tw {

class UserDefaults;

// The Debug pane, built in code: a title, the typing-sounds and status-bar check boxes and the
// invisibles-brightness slider, on a grid of eight rows and two columns. The check boxes only
// store their preferences; the slider stores "InvisiblesAlpha" (0.1 to 1.0) and posts
// editorFontDidChange and editorPreferencesDidChange at every move.
class DebugPreferencesViewController : public ViewController {
    Q_OBJECT

public:
    explicit DebugPreferencesViewController(UserDefaults& defaults, QObject* parent = nullptr);

    QCheckBox* soundFXButton() const { return m_soundFXButton.data(); }
    QCheckBox* showStatusBarButton() const { return m_showStatusBarButton.data(); }
    QSlider* invisiblesSlider() const { return m_invisiblesSlider.data(); }
    QGridLayout* gridView() const { return m_gridView.data(); }

    void viewDidLoad() override;
    void postUpdateNotification();

    // The slider's positions per unit of "InvisiblesAlpha".
    static constexpr int sliderScale = 100;

private:
    void setUpGridView();
    void addGridViewToView();

    UserDefaults& m_defaults;
    PreferencesModel m_model;
    QPointer<QGridLayout> m_gridView;
    QPointer<QWidget> m_grid;
    QPointer<QCheckBox> m_soundFXButton;
    QPointer<QCheckBox> m_showStatusBarButton;
    QPointer<QSlider> m_invisiblesSlider;
};

} // namespace tw
