#pragma once

#include <QList>
#include <QString>
#include <memory>

namespace tw {

class TypingSoundPlayer;

// The editor's typewriter sounds: eight sounds loaded once, when the manager is made, and a key
// sound for every typed character chosen by the letter's group.
//
// Key groups (the whole string, lower-cased, must be one of the letters):
//   "a e i o u" -> keyPress1, "r s t n l" -> keyPress2, "p w j c h d" -> keyPress3,
//   "m x g k" -> keyPress4, anything else (other letters, digits, space, punctuation, strings
//   of more than one character) -> keyPress5.
//
// A sound whose resource cannot be loaded is left out: playing it does nothing, and the rest
// keep working. Lives as long as the text view that owns it. Main thread only.
class TypingSoundManager {
public:
    // A sound of the manager: its resource name and whether it loaded.
    struct Sound {
        QString name;
        bool loaded = false;
    };

    // Loads the eight sounds in the order of allKeys() at full volume. The player is shared
    // with whoever plays the carriage-return sound.
    explicit TypingSoundManager(std::shared_ptr<TypingSoundPlayer> player);

    const Sound& keyPress1() const { return m_keyPress1; }
    const Sound& keyPress2() const { return m_keyPress2; }
    const Sound& keyPress3() const { return m_keyPress3; }
    const Sound& keyPress4() const { return m_keyPress4; }
    const Sound& keyPress5() const { return m_keyPress5; }
    // Loaded and kept with the others; nothing plays them.
    const Sound& backspace() const { return m_backspace; }
    const Sound& bell() const { return m_bell; }
    // Played by the text view on Return, after stopAllSounds().
    const Sound& carriageReturn() const { return m_carriageReturn; }
    // keyPress1 ... keyPress5, backspace, bell, carriageReturn.
    QList<Sound> allKeys() const;

    // The key sound of `letter`'s group.
    const Sound& keySoundFor(const QString& letter) const;
    // Plays a copy of the key sound of `letter`'s group.
    void playKeyPress(const QString& letter);
    // Stops the eight stored sounds in allKeys() order; copies started by playKeyPress play on.
    void stopAllSounds();
    // Starts the stored instance of `sound` (the carriage return).
    void play(const Sound& sound);

    // What a key does to the sounds, for a key that reached the text view while sounds are on:
    // Return and Enter stop every sound and play the carriage return; the arrows, Home, End,
    // Page Up, Page Down, Backspace and modifier keys pressed alone play nothing; every other key plays the
    // key sound of its text (keys without text fall in the last group).
    void keyPressed(int key, const QString& text);

private:
    Sound load(const QString& name);

    std::shared_ptr<TypingSoundPlayer> m_player;
    Sound m_keyPress1;
    Sound m_keyPress2;
    Sound m_keyPress3;
    Sound m_keyPress4;
    Sound m_keyPress5;
    Sound m_backspace;
    Sound m_bell;
    Sound m_carriageReturn;
};

} // namespace tw
