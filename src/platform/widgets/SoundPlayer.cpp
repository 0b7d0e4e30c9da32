/*
 * Plays short sounds from the application's resources by name. play() loads an effect on first use
 * and keeps it for later calls, while SoundEffects makes the effects as children of one holder
 * object, so that they can all be deleted when the event loop ends. From then on make() returns
 * null and play() stays silent for sounds not yet loaded.
 */
#include "platform/widgets/SoundPlayer.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

namespace {

std::atomic<int> effectsHeldEverywhere { 0 };
// Set when the event loop ended: an effect made then would still be loading its sample as the
// process ends, and the cut load leaks.
bool applicationQuit = false;

float clampedVolume(double volume)
{
    return float(std::clamp(std::isfinite(volume) ? volume : 1.0, 0.0, 1.0));
}

} // namespace

SoundEffects::~SoundEffects()
{
    delete m_holder.data();
}

QSoundEffect* SoundEffects::make(const QString& path, double volume)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || applicationQuit)
        return nullptr;
    if (!m_holder) {
        // The holder goes with the application; its effects go when the event loop ends.
        auto* holder = new QObject(application);
        QObject::connect(application, &QCoreApplication::aboutToQuit, holder, [holder] {
            applicationQuit = true;
            // Works on a copy of the list, because each deleted child removes itself from the
            // holder's own.
            const QObjectList effects = holder->children();
            qDeleteAll(effects);
        });
        m_holder = holder;
    }
    auto* effect = new QSoundEffect(m_holder);
    ++effectsHeldEverywhere;
    // Tied to destruction, so the count falls however the effect is deleted.
    QObject::connect(effect, &QObject::destroyed, [] { --effectsHeldEverywhere; });
    effect->setSource(QUrl(QStringLiteral("qrc") + path));
    effect->setVolume(clampedVolume(volume));
    ++m_made;
    return effect;
}

int SoundEffects::held() const
{
    return m_holder ? int(m_holder->children().size()) : 0;
}

int SoundEffects::heldEverywhere()
{
    return effectsHeldEverywhere;
}

SoundPlayer& SoundPlayer::shared()
{
    static SoundPlayer player;
    return player;
}

QString SoundPlayer::resourcePath(const QString& name)
{
    return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
}

void SoundPlayer::play(const QString& name, double volume)
{
    // The monitor hears every request, even a muted one or one for a missing sound.
    if (m_monitor)
        m_monitor(name);
    if (m_muted || m_missing.contains(name))
        return;
    QSoundEffect* effect = m_loaded.value(name);
    if (!effect) {
        const QString path = resourcePath(name);
        if (name.contains(QLatin1Char('/')) || !QFile::exists(path)) {
            // Remembering the name limits the warning and the file lookup to the first request.
            m_missing.insert(name);
            qWarning().noquote() << "No sound named" << name;
            return;
        }
        effect = m_effects.make(path, volume);
        if (!effect)
            return;
        m_loaded.insert(name, effect);
    }
    // A kept effect still has the volume of its last play, so it is set each time.
    effect->setVolume(clampedVolume(volume));
    effect->play();
}

void SoundPlayer::beep()
{
    if (m_monitor)
        m_monitor(QStringLiteral("beep"));
    if (!m_muted)
        QApplication::beep();
}

} // namespace tw
