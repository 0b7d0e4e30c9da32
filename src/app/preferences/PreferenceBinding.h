#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QCheckBox;
class QComboBox;
class QSlider;

namespace tw {

class UserDefaults;

// Keeps one control and one preference in step, both ways: the control shows the value when the
// binding is made and whenever the preference changes, and a change the user makes is stored at
// once. Updating the control from the preference emits none of its signals, so a pane's own
// reaction (a notification) runs only for the user's changes. The binding is a child of its
// control and goes with it.
//
// Check boxes bind a Boolean, combo boxes an integer index, sliders a number: the slider's
// integer position divided by `scale` (a slider of 10 to 100 with scale 100 stores 0.1 to 1.0).
// Main thread only.
class PreferenceBinding : public QObject {
    Q_OBJECT

public:
    static PreferenceBinding* bind(QCheckBox* box, UserDefaults& defaults, const QString& key);
    static PreferenceBinding* bind(QComboBox* box, UserDefaults& defaults, const QString& key);
    static PreferenceBinding* bind(QSlider* slider, UserDefaults& defaults, const QString& key, double scale);

    QString key() const { return m_key; }

private:
    PreferenceBinding(QObject* control, UserDefaults& defaults, QString key);
    void refresh();

    UserDefaults& m_defaults;
    QString m_key;
    QPointer<QCheckBox> m_checkBox;
    QPointer<QComboBox> m_comboBox;
    QPointer<QSlider> m_slider;
    double m_scale = 1;
};

} // namespace tw
