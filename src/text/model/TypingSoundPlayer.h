#pragma once

#include <QString>

namespace tw {

// What the typing sounds need from an audio back end, so the choice of sound can be tested
// without one. Sounds are named by their resource name ("key-new-01"); the player keeps one
// stored instance of each loaded sound.
//
// Main thread only. Every call on a name that was not loaded does nothing.
class TypingSoundPlayer {
public:
    virtual ~TypingSoundPlayer() = default;

    // Loads the sound `name` once and sets its volume (0 to 1). False when it cannot be loaded;
    // the caller then works without it.
    virtual bool load(const QString& name, double volume) = 0;
    // Starts an independent copy of the sound: earlier copies and the stored instance keep
    // playing, so quick presses overlap instead of cutting each other off.
    virtual void playCopy(const QString& name) = 0;
    // Starts the stored instance itself, from the beginning when it was playing.
    virtual void play(const QString& name) = 0;
    // Stops the stored instance; copies started by playCopy() play to their end.
    virtual void stop(const QString& name) = 0;
};

} // namespace tw
