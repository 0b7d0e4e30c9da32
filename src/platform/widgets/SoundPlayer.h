#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>

class QObject;
class QSoundEffect;

namespace tw {

// The sound effects one owner makes, all released while the application object still exists:
// when the application is about to quit (the end of its event loop), or with the application
// object when it goes without one. Every loaded effect uses Qt Multimedia's sample cache, which
// the exit handlers tear down with the process's other statics; an effect deleted after that (by
// a static's destructor) writes into freed memory. Once the event loop has ended, and without an
// application, no effect is made (the sound plays nothing). Main thread only.
class SoundEffects {
public:
    SoundEffects() = default;
    SoundEffects(const SoundEffects&) = delete;
    SoundEffects& operator=(const SoundEffects&) = delete;
    ~SoundEffects();

    // A new effect loading the resource at `path` (":/sounds/<name>.wav") at `volume`, from 0 to
    // 1; it stays this set's until the set or the event loop ends. Null when there is no
    // application.
    QSoundEffect* make(const QString& path, double volume);

    // How many effects this set has made in all, and how many it holds now.
    int made() const { return m_made; }
    int held() const;
    // How many effects every set of the process holds now.
    static int heldEverywhere();

private:
    QPointer<QObject> m_holder;
    int m_made = 0;
};

// Plays the application's short sounds by name: the WAV file ":/sounds/<name>.wav" of the
// resources, each loaded once and kept until the application quits (see SoundEffects); a sound
// asked for after that plays nothing. beep() is the system's alert sound.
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

    // Plays the sound at `volume`, from 0 (silent) to 1 (as recorded).
    void play(const QString& name, double volume = 1.0);
    void beep();

    bool isMuted() const { return m_muted; }
    void setMuted(bool muted) { m_muted = muted; }
    void setMonitor(Monitor monitor) { m_monitor = std::move(monitor); }

    // How many sound effects the player has made in all (one per sound, again after a release),
    // and how many it holds now.
    int effectsMade() const { return m_effects.made(); }
    int effectsHeld() const { return m_effects.held(); }

    static QString resourcePath(const QString& name);

private:
    SoundEffects m_effects;
    QHash<QString, QPointer<QSoundEffect>> m_loaded;
    QSet<QString> m_missing;
    Monitor m_monitor;
    bool m_muted = false;
};

} // namespace tw
