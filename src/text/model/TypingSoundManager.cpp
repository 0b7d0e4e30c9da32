/*
 * Loads a fixed set of sounds through a shared player and turns key presses into calls on it.
 * keyPressed sorts the keys: Return and Enter restart the carriage return, navigation and modifier
 * keys stay silent, and the rest go through keySoundFor to a copy of their group's sound. The
 * loaded flag set by load guards the calls that play or stop a sound.
 */
#include "text/model/TypingSoundManager.h"

#include "text/model/TypingSoundPlayer.h"

#include <QtCore/qnamespace.h>

namespace tw {

// The player must be initialised before the sounds, because load uses m_player; the members'
// declaration order ensures this.
TypingSoundManager::TypingSoundManager(std::shared_ptr<TypingSoundPlayer> player)
    : m_player(std::move(player))
    , m_keyPress1(load(QStringLiteral("key-new-01")))
    , m_keyPress2(load(QStringLiteral("key-new-02")))
    , m_keyPress3(load(QStringLiteral("key-new-03")))
    , m_keyPress4(load(QStringLiteral("key-new-04")))
    , m_keyPress5(load(QStringLiteral("key-new-05")))
    , m_backspace(load(QStringLiteral("backspace")))
    , m_bell(load(QStringLiteral("bell")))
    , m_carriageReturn(load(QStringLiteral("return")))
{
}

TypingSoundManager::Sound TypingSoundManager::load(const QString& name)
{
    // Without a player the flag stays false, so the later checks of it also keep a null m_player
    // from being dereferenced.
    return Sound { name, m_player && m_player->load(name, 1.0) };
}

QList<TypingSoundManager::Sound> TypingSoundManager::allKeys() const
{
    return { m_keyPress1, m_keyPress2, m_keyPress3, m_keyPress4, m_keyPress5, m_backspace, m_bell,
        m_carriageReturn };
}

const TypingSoundManager::Sound& TypingSoundManager::keySoundFor(const QString& letter) const
{
    const QString lower = letter.toLower();
    // Also keeps lower[0] valid: empty text ends here, as does a character stored as a surrogate
    // pair.
    if (lower.size() != 1)
        return m_keyPress5;
    switch (lower[0].unicode()) {
    case u'a':
    case u'e':
    case u'i':
    case u'o':
    case u'u':
        return m_keyPress1;
    case u'r':
    case u's':
    case u't':
    case u'n':
    case u'l':
        return m_keyPress2;
    case u'p':
    case u'w':
    case u'j':
    case u'c':
    case u'h':
    case u'd':
        return m_keyPress3;
    case u'm':
    case u'x':
    case u'g':
    case u'k':
        return m_keyPress4;
    default:
        return m_keyPress5;
    }
}

void TypingSoundManager::playKeyPress(const QString& letter)
{
    const Sound& sound = keySoundFor(letter);
    if (sound.loaded)
        m_player->playCopy(sound.name);
}

void TypingSoundManager::stopAllSounds()
{
    for (const Sound& sound : allKeys()) {
        if (sound.loaded)
            m_player->stop(sound.name);
    }
}

void TypingSoundManager::play(const Sound& sound)
{
    if (sound.loaded)
        m_player->play(sound.name);
}

void TypingSoundManager::keyPressed(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Stopping has to come first: the carriage return is among the stopped sounds, so the
        // reverse order would cut it off.
        stopAllSounds();
        play(m_carriageReturn);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Backspace:
    // A modifier pressed alone types nothing (the original platform never reports it as a key).
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return;
    default:
        // Keys not listed above, such as Delete or Escape, arrive here too, and empty text or a
        // control character falls to m_keyPress5.
        playKeyPress(text);
    }
}

} // namespace tw
