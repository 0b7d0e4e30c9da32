#!/usr/bin/env python3
"""Synthesises the editor's typing sounds as small WAV files (mono, 16 bit, 22050 Hz).

Every sound is made here from noise bursts and decaying tones with a fixed random seed, so the
files are the same on every run:

    tools/make-typing-sounds.py resources/sounds

writes key-new-01 ... key-new-05, backspace, bell and return (.wav) into the folder.
"""

import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def envelope(t, attack, decay):
    """A fast rise and an exponential fall, t in seconds."""
    if t < attack:
        return t / attack
    return math.exp(-(t - attack) / decay)


def click(rng, length, tone, decay, noise, body=0.0, body_tone=0.0):
    """A key strike: filtered noise and a short tone, with an optional low thump."""
    samples = []
    smoothed = 0.0
    for index in range(int(length * RATE)):
        t = index / RATE
        smoothed = 0.55 * smoothed + 0.45 * rng.uniform(-1.0, 1.0)
        value = noise * smoothed + math.sin(2 * math.pi * tone * t) * 0.5
        value *= envelope(t, 0.0008, decay)
        if body:
            value += body * math.sin(2 * math.pi * body_tone * t) * envelope(t, 0.002, decay * 2.5)
        samples.append(value)
    return samples


def bell(length):
    samples = []
    for index in range(int(length * RATE)):
        t = index / RATE
        value = sum(
            amplitude * math.sin(2 * math.pi * frequency * t)
            for frequency, amplitude in ((1760.0, 0.6), (2637.0, 0.25), (4186.0, 0.1))
        )
        samples.append(value * envelope(t, 0.002, 0.18))
    return samples


def carriage_return(rng):
    """A ratchet of small clicks, then a heavier stop."""
    samples = [0.0] * int(0.32 * RATE)
    for step in range(9):
        start = int((0.012 + step * 0.022) * RATE)
        for offset, value in enumerate(click(rng, 0.02, 2400.0 + step * 40, 0.004, 0.7)):
            samples[start + offset] += 0.45 * value
    start = int(0.22 * RATE)
    for offset, value in enumerate(click(rng, 0.09, 900.0, 0.02, 0.9, body=0.8, body_tone=140.0)):
        if start + offset < len(samples):
            samples[start + offset] += value
    return samples


def write(path, samples, peak=0.7):
    loudest = max(abs(value) for value in samples) or 1.0
    frames = b"".join(
        struct.pack("<h", int(max(-1.0, min(1.0, value * peak / loudest)) * 32767)) for value in samples
    )
    with wave.open(str(path), "wb") as output:
        output.setnchannels(1)
        output.setsampwidth(2)
        output.setframerate(RATE)
        output.writeframes(frames)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-typing-sounds.py FOLDER")
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    rng = random.Random(7106)
    keys = [(3100.0, 0.006), (2800.0, 0.007), (3400.0, 0.0055), (2500.0, 0.0075), (2200.0, 0.008)]
    for number, (tone, decay) in enumerate(keys, start=1):
        samples = click(rng, 0.06, tone, decay, 0.9, body=0.35, body_tone=180.0 + 15 * number)
        write(folder / f"key-new-{number:02d}.wav", samples)
    write(folder / "backspace.wav", click(rng, 0.08, 1900.0, 0.01, 0.8, body=0.5, body_tone=160.0))
    write(folder / "bell.wav", bell(0.7))
    write(folder / "return.wav", carriage_return(rng))


if __name__ == "__main__":
    main()
