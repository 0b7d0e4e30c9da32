#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

class QSoundEffect;

namespace tw {

// Plays the application's short sounds by name: the WAV file ":/sounds/<name>.wav" of the
// resources, each loaded once and kept. beep() is the system's alert sound.
//
// When muted (tests mute it at start), nothing is loaded or played. A monitor, when set, hears
// every request ("beep" for beep()) whether muted or not, so tests can check what would sound.
// A name without a resource logs one warning per name and plays nothing. Main thread only.
class SoundPlayer {
public:
    using Monitor = std::function<void(const QString& name)>;

    static SoundPlayer& shared();

    SoundPlayer() = default;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;
    ~SoundPlayer();

    // Plays the sound at `volume`, from 0 (silent) to 1 (as recorded).
    void play(const QString& name, double volume = 1.0);
    void beep();

    bool isMuted() const { return m_muted; }
    void setMuted(bool muted) { m_muted = muted; }
    void setMonitor(Monitor monitor) { m_monitor = std::move(monitor); }

    static QString resourcePath(const QString& name);

private:
    QHash<QString, QSoundEffect*> m_effects;
    QSet<QString> m_missing;
    Monitor m_monitor;
    bool m_muted = false;
};

} // namespace tw
