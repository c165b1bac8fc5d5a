#!/usr/bin/env python3
"""Synthesises the game's two sound effects into assets/Sounds/ as WAV files.

    python3 tools/sounds/make_sounds.py [OUTPUT_DIR]

button_press.wav: a short soft click (a rounded tick, about 45 ms).
win_sound.wav:    a bright rising chime, C major arpeggio with bell-like partials (1.5 s).

Both are 16-bit PCM, mono, 44.1 kHz. Standard library only, fully deterministic: running it
again gives byte-identical files. Every sound starts with a raised-cosine attack and ends with
a raised-cosine fade to silence, so there is no click at either end, and is scaled to a fixed
peak below full scale. After writing, the files are read back and their duration, peak and
end samples are printed.
"""

import math
import os
import struct
import sys
import wave

RATE = 44100
FULL_SCALE = 32767


def raised_cosine(x):
    """0 at x <= 0, 1 at x >= 1, smooth in between."""
    if x <= 0.0:
        return 0.0
    if x >= 1.0:
        return 1.0
    return 0.5 - 0.5 * math.cos(math.pi * x)


def edges(i, count, attack_s, fade_s):
    """Envelope of the attack at the start and the fade at the end of a sound."""
    t = i / RATE
    remaining = (count - 1 - i) / RATE
    return raised_cosine(t / attack_s) * raised_cosine(remaining / fade_s)


def click():
    """A soft tick: a rounded sine pair that dies away within a few tens of milliseconds."""
    duration = 0.045
    count = int(round(duration * RATE))
    out = []
    for i in range(count):
        t = i / RATE
        body = math.sin(2 * math.pi * 1150.0 * t) + 0.35 * math.sin(2 * math.pi * 2300.0 * t)
        # A slight downward pitch glide makes it read as a tap rather than a beep.
        low = 0.5 * math.sin(2 * math.pi * (420.0 * t - 900.0 * t * t))
        decay = math.exp(-t / 0.009)
        out.append((body + low) * decay * edges(i, count, 0.0015, 0.008))
    return out


def chime():
    """C6 E6 G6 C7 struck one after another, each a bell-like tone, over a soft C5."""
    duration = 1.5
    count = int(round(duration * RATE))
    # (frequency Hz, start s, amplitude)
    notes = [
        (523.25, 0.000, 0.35),  # C5, a warm floor under the arpeggio
        (1046.50, 0.000, 0.80),  # C6
        (1318.51, 0.085, 0.75),  # E6
        (1567.98, 0.170, 0.72),  # G6
        (2093.00, 0.255, 0.65),  # C7
    ]
    # (frequency ratio, relative amplitude, decay time s): harmonic partials, the upper ones
    # fading faster, plus a slightly detuned copy of the fundamental for shimmer.
    partials = [(1.0, 1.0, 0.55), (1.003, 0.25, 0.50), (2.0, 0.30, 0.22), (3.0, 0.10, 0.12)]
    note_attack = 0.006
    out = [0.0] * count
    for freq, start, amp in notes:
        first = int(round(start * RATE))
        for i in range(first, count):
            t = (i - first) / RATE
            attack = raised_cosine(t / note_attack)
            s = 0.0
            for ratio, rel, decay in partials:
                s += rel * math.exp(-t / decay) * math.sin(2 * math.pi * freq * ratio * t)
            out[i] += amp * attack * s
    return [v * edges(i, count, 0.002, 0.25) for i, v in enumerate(out)]


def write_wav(path, samples, peak):
    """Scales the samples to the given peak (fraction of full scale) and writes them."""
    top = max(abs(v) for v in samples)
    scale = peak * FULL_SCALE / top
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def report(path):
    with wave.open(path, "rb") as w:
        rate, frames = w.getframerate(), w.getnframes()
        data = w.readframes(frames)
        fmt = f"{w.getnchannels()} ch, {8 * w.getsampwidth()} bit, {rate} Hz"
    samples = struct.unpack(f"<{frames}h", data)
    peak = max(abs(s) for s in samples)
    print(
        f"{os.path.basename(path)}: {fmt}, {frames} frames = {1000.0 * frames / rate:.1f} ms, "
        f"peak {peak} ({20 * math.log10(peak / FULL_SCALE):.1f} dBFS), "
        f"first/last sample {samples[0]}/{samples[-1]}, {os.path.getsize(path)} bytes"
    )


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_dir = os.path.join(here, "..", "..", "assets", "Sounds")
    out_dir = os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default_dir)
    os.makedirs(out_dir, exist_ok=True)
    sounds = [("button_press.wav", click(), 0.45), ("win_sound.wav", chime(), 0.70)]
    for name, samples, peak in sounds:
        path = os.path.join(out_dir, name)
        write_wav(path, samples, peak)
        report(path)


if __name__ == "__main__":
    main()
