#pragma once

#include "platform/widgets/SoundPlayer.h"
#include "text/model/TypingSoundPlayer.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>

class QSoundEffect;

namespace tw {

// Plays the typing sounds through QSoundEffect from the WAV resources ":/sounds/<name>.wav".
// Each loaded sound has its stored instance and a few copies, all loaded when the sound is, so
// a key press only starts a copy that is already there: copies take turns, and a quick run of
// presses overlaps up to CopiesPerSound sounds before the oldest is restarted. The effects go
// when the player goes or the application quits, whichever comes first (see SoundEffects); a
// sound played after the quit plays nothing.
//
// While the shared SoundPlayer is muted (tests mute it), nothing is loaded or played. A missing
// resource fails load(). Main thread only.
class SoundEffectTypingPlayer : public TypingSoundPlayer {
public:
    static constexpr int CopiesPerSound = 6;

    SoundEffectTypingPlayer();

    bool load(const QString& name, double volume) override;
    void playCopy(const QString& name) override;
    void play(const QString& name) override;
    void stop(const QString& name) override;

private:
    struct Loaded {
        QString path;
        double volume = 1;
        QPointer<QSoundEffect> stored;
        QList<QPointer<QSoundEffect>> copies;
        int nextCopy = 0;
    };
    // Makes the sound's effects when they are not there (yet, or any more); false without them.
    bool makeEffects(Loaded& loaded);

    SoundEffects m_effects;
    QHash<QString, Loaded> m_sounds;
    bool m_muted = false;
};

} // namespace tw
