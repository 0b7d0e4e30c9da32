/*
 * Keeps one stored effect and a ring of copies for each loaded name. load() makes them ahead of
 * the first key press, and playCopy() and play() make them again if the stored effect has gone.
 * playCopy() walks the ring, while play() and stop() act on the stored effect, and names without
 * an entry are ignored.
 */
#include "text/SoundEffectTypingPlayer.h"

#include "platform/widgets/SoundPlayer.h"

#include <QFile>
#include <QSoundEffect>

namespace tw {

SoundEffectTypingPlayer::SoundEffectTypingPlayer()
    : m_muted(SoundPlayer::shared().isMuted())
{
}

bool SoundEffectTypingPlayer::makeEffects(Loaded& loaded)
{
    if (loaded.stored)
        return true;
    loaded.copies.clear();
    loaded.nextCopy = 0;
    loaded.stored = m_effects.make(loaded.path, loaded.volume);
    if (!loaded.stored)
        return false;
    for (int copy = 0; copy < CopiesPerSound; ++copy)
        loaded.copies.append(m_effects.make(loaded.path, loaded.volume));
    return true;
}

bool SoundEffectTypingPlayer::load(const QString& name, double volume)
{
    const QString path = SoundPlayer::resourcePath(name);
    if (name.contains(u'/') || !QFile::exists(path))
        return false;
    // A muted player accepts the name without entering it, so later plays find nothing. A name
    // already loaded keeps its first volume.
    if (m_muted || m_sounds.contains(name))
        return true;
    Loaded loaded;
    loaded.path = path;
    loaded.volume = volume;
    makeEffects(loaded);
    m_sounds.insert(name, loaded);
    return true;
}

void SoundEffectTypingPlayer::playCopy(const QString& name)
{
    const auto found = m_sounds.find(name);
    if (found == m_sounds.end() || !makeEffects(*found))
        return;
    QSoundEffect* copy = found->copies[found->nextCopy];
    // With six copies the index runs from 0 to 5 and then returns to 0.
    found->nextCopy = (found->nextCopy + 1) % found->copies.size();
    if (copy)
        copy->play();
}

void SoundEffectTypingPlayer::play(const QString& name)
{
    const auto found = m_sounds.find(name);
    if (found != m_sounds.end() && makeEffects(*found))
        found->stored->play();
}

void SoundEffectTypingPlayer::stop(const QString& name)
{
    const auto found = m_sounds.constFind(name);
    if (found != m_sounds.constEnd() && found->stored)
        found->stored->stop();
}

} // namespace tw
