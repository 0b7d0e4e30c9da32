#include "text/SoundEffectTypingPlayer.h"

#include "platform/widgets/SoundPlayer.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace tw {

namespace {

QSoundEffect* makeEffect(const QString& path, double volume)
{
    auto* effect = new QSoundEffect();
    effect->setSource(QUrl(QStringLiteral("qrc") + path));
    effect->setVolume(float(volume));
    return effect;
}

} // namespace

SoundEffectTypingPlayer::SoundEffectTypingPlayer()
    : m_muted(SoundPlayer::shared().isMuted())
{
}

SoundEffectTypingPlayer::~SoundEffectTypingPlayer()
{
    for (const Loaded& loaded : std::as_const(m_sounds)) {
        delete loaded.stored;
        qDeleteAll(loaded.copies);
    }
}

bool SoundEffectTypingPlayer::load(const QString& name, double volume)
{
    const QString path = SoundPlayer::resourcePath(name);
    if (name.contains(u'/') || !QFile::exists(path))
        return false;
    if (m_muted || m_sounds.contains(name))
        return true;
    Loaded loaded;
    loaded.stored = makeEffect(path, volume);
    for (int copy = 0; copy < CopiesPerSound; ++copy)
        loaded.copies.append(makeEffect(path, volume));
    m_sounds.insert(name, loaded);
    return true;
}

void SoundEffectTypingPlayer::playCopy(const QString& name)
{
    const auto found = m_sounds.find(name);
    if (found == m_sounds.end() || found->copies.isEmpty())
        return;
    QSoundEffect* copy = found->copies[found->nextCopy];
    found->nextCopy = (found->nextCopy + 1) % found->copies.size();
    copy->play();
}

void SoundEffectTypingPlayer::play(const QString& name)
{
    const auto found = m_sounds.constFind(name);
    if (found != m_sounds.constEnd())
        found->stored->play();
}

void SoundEffectTypingPlayer::stop(const QString& name)
{
    const auto found = m_sounds.constFind(name);
    if (found != m_sounds.constEnd())
        found->stored->stop();
}

} // namespace tw
