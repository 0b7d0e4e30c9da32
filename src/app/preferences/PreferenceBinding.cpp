/*
 * Ties a control to a preference key through two connections: the control's change signal writes
 * the value, and UserDefaults::changed calls refresh to show it. Because refresh blocks the
 * control's signals, a stored change does not come back as another write, and several controls can
 * share one key.
 */
#include "app/preferences/PreferenceBinding.h"

#include "platform/UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace tw {

PreferenceBinding::PreferenceBinding(QObject* control, UserDefaults& defaults, QString key)
    : QObject(control)
    , m_defaults(defaults)
    , m_key(std::move(key))
{
    connect(&defaults, &UserDefaults::changed, this, [this](const QString& changed) {
        if (changed == m_key)
            refresh();
    });
}

PreferenceBinding* PreferenceBinding::bind(QCheckBox* box, UserDefaults& defaults, const QString& key)
{
    auto* binding = new PreferenceBinding(box, defaults, key);
    binding->m_checkBox = box;
    binding->refresh();
    connect(box, &QCheckBox::toggled, binding,
        [binding](bool checked) { binding->m_defaults.set(binding->m_key, checked); });
    return binding;
}

PreferenceBinding* PreferenceBinding::bind(QComboBox* box, UserDefaults& defaults, const QString& key)
{
    auto* binding = new PreferenceBinding(box, defaults, key);
    binding->m_comboBox = box;
    binding->refresh();
    connect(box, &QComboBox::currentIndexChanged, binding, [binding](int index) {
        // An index of -1 means that nothing is selected, and is not stored.
        if (index >= 0)
            binding->m_defaults.set(binding->m_key, index);
    });
    return binding;
}

PreferenceBinding* PreferenceBinding::bind(
    QSlider* slider, UserDefaults& defaults, const QString& key, double scale)
{
    auto* binding = new PreferenceBinding(slider, defaults, key);
    binding->m_slider = slider;
    // The scale is a divisor when storing, so zero and negative values fall back to 1. It must be
    // set before refresh, which multiplies by it.
    binding->m_scale = scale > 0 ? scale : 1;
    binding->refresh();
    connect(slider, &QSlider::valueChanged, binding,
        [binding](int value) { binding->m_defaults.set(binding->m_key, value / binding->m_scale); });
    return binding;
}

void PreferenceBinding::refresh()
{
    if (m_checkBox) {
        const QSignalBlocker blocker(m_checkBox);
        m_checkBox->setChecked(m_defaults.boolForKey(m_key));
    } else if (m_comboBox) {
        const QSignalBlocker blocker(m_comboBox);
        const qint64 index = m_defaults.integerForKey(m_key);
        // An index outside the list, such as 7 with three items, shows no selection and leaves the
        // stored value as it is.
        m_comboBox->setCurrentIndex(index >= 0 && index < m_comboBox->count() ? int(index) : -1);
    } else if (m_slider) {
        const QSignalBlocker blocker(m_slider);
        // QSlider clamps to its range, so a stored value outside it shows at the nearest end.
        m_slider->setValue(int(std::lround(m_defaults.doubleForKey(m_key) * m_scale)));
    }
}

} // namespace tw
