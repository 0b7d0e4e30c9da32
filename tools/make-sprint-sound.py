#!/usr/bin/env python3
"""Synthesises the sound played when a writing sprint ends: a rising three-note chime (mono,
16 bit, 22050 Hz), made from decaying sine partials so the file is the same on every run:

    tools/make-sprint-sound.py resources/sounds

writes SprintComplete.wav into the folder. The application plays it at half volume.
"""

import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050
LENGTH = 1.4
# (start in seconds, fundamental in Hz): C5, E5, G5, then C6 held.
NOTES = ((0.0, 523.25), (0.14, 659.25), (0.28, 783.99), (0.42, 1046.5))


def note(t, frequency):
    """A soft struck tone: a quick rise, a long fall and two quieter overtones."""
    if t < 0:
        return 0.0
    rise = min(1.0, t / 0.006)
    fall = math.exp(-t / 0.35)
    partials = (
        math.sin(2 * math.pi * frequency * t)
        + 0.3 * math.sin(2 * math.pi * 2 * frequency * t)
        + 0.08 * math.sin(2 * math.pi * 3 * frequency * t)
    )
    return rise * fall * partials


def chime():
    samples = []
    for index in range(int(LENGTH * RATE)):
        t = index / RATE
        value = sum(note(t - start, frequency) for start, frequency in NOTES)
        # The tail fades to silence over the last 0.2 s.
        value *= min(1.0, (LENGTH - t) / 0.2)
        samples.append(value)
    return samples


def write(path, samples, peak=0.8):
    loudest = max(abs(value) for value in samples) or 1.0
    frames = b"".join(struct.pack("<h", int(value * peak / loudest * 32767)) for value in samples)
    with wave.open(str(path), "wb") as output:
        output.setnchannels(1)
        output.setsampwidth(2)
        output.setframerate(RATE)
        output.writeframes(frames)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-sprint-sound.py FOLDER")
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    write(folder / "SprintComplete.wav", chime())


if __name__ == "__main__":
    main()
