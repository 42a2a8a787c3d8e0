#!/usr/bin/env python3
"""Synthesises the game's sound clips into assets/sounds/ as 16-bit mono WAV.

Everything is built from oscillators, noise and envelopes with a fixed seed,
so running it again gives the same bytes. Usage: tools/make_sounds.py [out_dir]
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050
rng = random.Random(20261223)


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(dst, src, at=0.0, gain=1.0, wrap=False):
    """Adds src into dst starting at `at` seconds; with wrap, tails loop around."""
    start = int(at * RATE)
    n = len(dst)
    for i, v in enumerate(src):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        dst[j] += v * gain
    return dst


def osc(kind, phase):
    p = phase % 1.0
    if kind == "sine":
        return math.sin(2 * math.pi * p)
    if kind == "square":
        return 1.0 if p < 0.5 else -1.0
    if kind == "saw":
        return 2.0 * p - 1.0
    if kind == "tri":
        return 4.0 * abs(p - 0.5) - 1.0
    raise ValueError(kind)


def tone(freq, seconds, kind="sine", attack=0.005, decay=None, freq_end=None, vibrato=0.0):
    """A tone with a linear attack and an exponential decay (time constant `decay`)."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq * (freq_end / freq) ** (t / seconds)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(2 * math.pi * 6.0 * t)
        phase += f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        # a short release so nothing ends in a click
        env *= min(1.0, (n - i) / (0.005 * RATE))
        out.append(osc(kind, phase) * env)
    return out


def noise(seconds, decay=None, attack=0.001, cutoff=None, cutoff_end=None):
    """White noise through a one-pole low-pass whose cutoff may sweep."""
    n = int(seconds * RATE)
    out = []
    y = 0.0
    for i in range(n):
        t = i / RATE
        x = rng.uniform(-1.0, 1.0)
        if cutoff:
            c = cutoff if cutoff_end is None else cutoff * (cutoff_end / cutoff) ** (t / seconds)
            a = 1.0 - math.exp(-2 * math.pi * c / RATE)
            y += a * (x - y)
            x = y * 1.8
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        env *= min(1.0, (n - i) / (0.005 * RATE))
        out.append(x * env)
    return out


def note(name):
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave + 1) - 69) / 12)


def normalise(samples, peak=0.85):
    samples = [math.tanh(v * 1.2) for v in samples]
    top = max(1e-9, max(abs(v) for v in samples))
    return [v * peak / top for v in samples]


# --- effects ---------------------------------------------------------------


def gunshot(thump=120.0, cutoff=3500.0, tail=0.045, length=0.25):
    out = silence(length)
    mix(out, noise(length, decay=tail, cutoff=cutoff), gain=1.0)
    mix(out, noise(0.012, decay=0.004), gain=0.8)  # the crack
    mix(out, tone(thump, length, decay=0.05, freq_end=thump * 0.4), gain=0.9)
    return out


def burst(shots, gap, **kw):
    length = gap * (shots - 1) + 0.3
    out = silence(length)
    for k in range(shots):
        shot = gunshot(thump=kw.get("thump", 110) * rng.uniform(0.95, 1.05),
                       cutoff=kw.get("cutoff", 3000) * rng.uniform(0.9, 1.1),
                       tail=kw.get("tail", 0.04), length=0.28)
        mix(out, shot, at=k * gap, gain=rng.uniform(0.85, 1.0))
    return out


def explosion(length=1.2, boom=60.0, tail=0.35):
    out = silence(length)
    mix(out, noise(length, decay=tail, cutoff=900, cutoff_end=200), gain=1.2)
    mix(out, noise(0.05, decay=0.02, cutoff=5000), gain=0.7)
    mix(out, tone(boom, length, decay=0.25, freq_end=boom * 0.5), gain=1.0)
    return out


def arpeggio(notes, step, kind="square", decay=0.12, length=None, gain=0.6):
    length = length or step * len(notes) + decay * 4
    out = silence(length)
    for k, n in enumerate(notes):
        mix(out, tone(note(n), decay * 4, kind=kind, decay=decay), at=k * step, gain=gain)
        mix(out, tone(note(n) * 2, decay * 3, kind="sine", decay=decay * 0.6), at=k * step,
            gain=gain * 0.3)
    return out


def bell(freq, length=0.6, gain=1.0):
    out = silence(length)
    for ratio, g, d in ((1.0, 1.0, 0.25), (2.76, 0.5, 0.12), (5.4, 0.25, 0.06)):
        mix(out, tone(freq * ratio, length, decay=d), gain=g * gain)
    return out


def laugh(length=1.2):
    """"Ha-ha-ha": voiced pulses with a falling pitch and a formant-ish buzz."""
    out = silence(length)
    syllables = 5
    for k in range(syllables):
        f = 260 - k * 18
        syl = tone(f, 0.16, kind="saw", attack=0.01, decay=0.07, vibrato=0.03)
        formant = tone(f * 3.1, 0.16, kind="sine", attack=0.01, decay=0.05)
        breath = noise(0.16, decay=0.06, cutoff=2500)
        mix(out, syl, at=k * 0.2, gain=0.6)
        mix(out, formant, at=k * 0.2, gain=0.3)
        mix(out, breath, at=k * 0.2, gain=0.25)
    return out


def lose_with_laugh():
    out = silence(2.6)
    for k, n in enumerate(["G3", "F#3", "F3", "E3"]):
        seconds = 0.35 if k < 3 else 0.8
        mix(out, tone(note(n), seconds, kind="saw", attack=0.03, decay=0.5,
                      vibrato=0.02 if k == 3 else 0.0), at=k * 0.35, gain=0.45)
    mix(out, laugh(), at=1.3, gain=0.9)
    return out


def fanfare(notes, step, hold):
    out = silence(step * len(notes) + hold + 0.3)
    for k, n in enumerate(notes):
        last = k == len(notes) - 1
        seconds = hold if last else step * 1.2
        mix(out, tone(note(n), seconds, kind="square", attack=0.01, decay=0.6 if last else 0.15),
            at=k * step, gain=0.35)
        mix(out, tone(note(n) / 2, seconds, kind="tri", attack=0.01, decay=0.6 if last else 0.15),
            at=k * step, gain=0.3)
    root = note(notes[-1])
    for ratio in (1.0, 1.26, 1.5):  # a major chord under the last note
        mix(out, tone(root * ratio, hold, kind="saw", attack=0.03, decay=0.7),
            at=step * (len(notes) - 1), gain=0.12)
    return out


def sparkle(length=0.8, base=1800.0, count=10):
    out = silence(length)
    for k in range(count):
        f = base * rng.uniform(1.0, 2.2)
        mix(out, tone(f, 0.25, decay=0.06), at=k * (length - 0.25) / count, gain=0.35)
    return out


def creak(length=0.45):
    return tone(90, length, kind="saw", attack=0.05, decay=0.3, freq_end=140, vibrato=0.08)


def effects():
    clips = {}
    clips["PistolSound1"] = gunshot(thump=120, cutoff=3500)
    clips["PistolSound2"] = gunshot(thump=140, cutoff=4500, tail=0.035)
    clips["PistolSound3"] = gunshot(thump=100, cutoff=3000, tail=0.06, length=0.32)
    clips["RifleBurst"] = burst(3, 0.09, thump=110, cutoff=3200)
    clips["RifleBurst1"] = burst(4, 0.08, thump=95, cutoff=2600)
    clips["MachineGunSound"] = burst(8, 0.06, thump=90, cutoff=2400, tail=0.03)
    shotgun = silence(0.7)
    mix(shotgun, noise(0.5, decay=0.12, cutoff=2200), gain=1.2)
    mix(shotgun, tone(80, 0.5, decay=0.12, freq_end=40), gain=1.0)
    mix(shotgun, noise(0.03, decay=0.008, cutoff=6000), at=0.42, gain=0.35)  # the pump
    mix(shotgun, noise(0.03, decay=0.008, cutoff=6000), at=0.52, gain=0.3)
    clips["ShotGunSound"] = shotgun
    launch = silence(0.9)
    mix(launch, noise(0.9, attack=0.05, decay=0.5, cutoff=300, cutoff_end=3000), gain=1.0)
    mix(launch, noise(0.04, decay=0.015, cutoff=4000), gain=0.6)
    clips["MissileLaunch"] = launch
    clips["RocketExplosion"] = explosion(length=0.9, boom=70, tail=0.25)
    clips["Explosion"] = explosion()
    wood = explosion(length=0.9, boom=90, tail=0.2)
    for k in range(6):
        mix(wood, tone(rng.uniform(350, 900), 0.08, kind="tri", decay=0.015),
            at=0.02 + k * rng.uniform(0.04, 0.09), gain=0.7)
    clips["ExplosionWood"] = wood
    death = silence(0.4)
    mix(death, tone(420, 0.32, kind="square", attack=0.01, decay=0.12, freq_end=150), gain=0.4)
    mix(death, noise(0.15, decay=0.04, cutoff=1200), gain=0.6)
    clips["Death"] = death
    clips["ConnectAllies"] = arpeggio(["C6", "G6"], 0.07, decay=0.06)
    clips["Boost"] = tone(300, 0.5, kind="saw", attack=0.02, decay=0.3, freq_end=1500)
    clips["Jump"] = tone(200, 0.35, kind="sine", attack=0.005, decay=0.15, freq_end=700,
                         vibrato=0.05)
    button = silence(0.22)
    mix(button, noise(0.01, decay=0.003), gain=0.8)
    mix(button, tone(660, 0.2, kind="square", decay=0.05), at=0.01, gain=0.4)
    clips["ButtonTrigger"] = button
    key = silence(0.7)
    for k, f in enumerate((1568, 2093, 2637)):
        mix(key, bell(f, 0.5), at=k * 0.06, gain=0.4)
    clips["KeyUP"] = key
    coin = silence(0.45)
    mix(coin, tone(988, 0.08, kind="square", decay=0.2), gain=0.4)
    mix(coin, tone(1319, 0.35, kind="square", decay=0.12), at=0.07, gain=0.4)
    clips["CoinUP"] = coin
    clips["SurpriseBoxUP"] = arpeggio(["C5", "E5", "G5", "C6"], 0.07, decay=0.1)
    clips["LoseWithLaugh"] = lose_with_laugh()
    clips["winning"] = fanfare(["C5", "E5", "G5", "C6"], 0.12, 0.9)
    clips["WinningBonus"] = fanfare(["G4", "C5", "E5", "G5", "E5", "G5", "C6"], 0.11, 1.2)
    chest = silence(1.1)
    mix(chest, creak(), gain=0.5)
    mix(chest, arpeggio(["E6", "G6", "B6", "E7"], 0.06, kind="sine", decay=0.1), at=0.4,
        gain=0.8)
    clips["OpenChest"] = chest
    star = sparkle(0.8)
    mix(star, arpeggio(["G5", "C6", "E6", "G6"], 0.06, kind="sine", decay=0.1), gain=0.7)
    clips["Star Collect"] = star
    clips["SkinSelect"] = tone(880, 0.15, kind="tri", decay=0.04, freq_end=1100)
    unlock = arpeggio(["C5", "G5", "C6", "E6", "G6"], 0.08, kind="tri", decay=0.15, gain=0.6)
    mix(unlock, sparkle(0.8, base=2200, count=8), at=0.2, gain=0.6)
    clips["UnlockSkin"] = unlock
    clips["Upgrade"] = arpeggio(["C5", "E5", "G5"], 0.09, kind="square", decay=0.12)
    return clips


# --- music and long sounds ---------------------------------------------------


def kick():
    return tone(110, 0.25, decay=0.08, freq_end=45)


def hat(gain=1.0):
    return [v * gain for v in noise(0.05, decay=0.012, cutoff=8000)]


def snare():
    out = silence(0.2)
    mix(out, noise(0.2, decay=0.05, cutoff=5000), gain=0.8)
    mix(out, tone(190, 0.2, decay=0.04), gain=0.5)
    return out


def running_loop():
    """Two bars at 120 beats per minute; tails wrap so the loop is seamless."""
    beat = 0.5
    out = silence(8 * beat)
    bass = ["A2", "A2", "C3", "C3", "F2", "F2", "G2", "G2"]
    lead = ["A4", "C5", "E5", "C5", "A4", "C5", "E5", "G5", "F4", "A4", "C5", "A4", "G4", "B4",
            "D5", "B4"]
    for b in range(8):
        mix(out, kick(), at=b * beat, gain=0.9, wrap=True)
        if b % 2 == 1:
            mix(out, snare(), at=b * beat, gain=0.5, wrap=True)
        mix(out, hat(0.35), at=b * beat + beat / 2, wrap=True)
        mix(out, tone(note(bass[b]), beat * 0.9, kind="saw", decay=0.25), at=b * beat,
            gain=0.3, wrap=True)
    for k, n in enumerate(lead):
        mix(out, tone(note(n), beat * 0.45, kind="square", decay=0.1), at=k * beat / 2,
            gain=0.12, wrap=True)
    return out


def before_the_fight():
    out = silence(4.0)
    hits = 48
    for k in range(hits):  # a snare roll that swells
        mix(out, snare(), at=k * 3.0 / hits, gain=0.15 + 0.5 * k / hits)
    for at, chord in ((0.0, ("D3", "A3", "D4")), (1.5, ("C3", "G3", "C4")),
                      (3.0, ("D3", "A3", "D4", "F#4"))):
        for n in chord:
            mix(out, tone(note(n), 1.0 if at < 3.0 else 1.0, kind="saw", attack=0.02,
                          decay=0.4), at=at, gain=0.16)
        mix(out, kick(), at=at, gain=1.0)
    return out


def applause(length, density=60, wrap=False, fade=True):
    out = silence(length)
    claps = int(length * density)
    for _ in range(claps):
        clap = noise(0.03, decay=0.006, cutoff=rng.uniform(1500, 4000))
        mix(out, clap, at=rng.uniform(0.0, length), gain=rng.uniform(0.2, 0.5), wrap=wrap)
    if fade:
        n = len(out)
        out = [v * min(1.0, i / (0.3 * RATE)) * min(1.0, (n - i) / (1.2 * RATE))
               for i, v in enumerate(out)]
    return out


def fireworks_loop():
    length = 4.0
    out = applause(length, density=50, wrap=True, fade=False)
    for at in (0.3, 1.7, 2.9):
        whistle = tone(900, 0.5, kind="sine", attack=0.05, freq_end=2200)
        mix(out, whistle, at=at, gain=0.15, wrap=True)
        mix(out, explosion(length=0.7, boom=90, tail=0.15), at=at + 0.5, gain=0.45, wrap=True)
        mix(out, sparkle(0.6, base=2500, count=6), at=at + 0.55, gain=0.3, wrap=True)
    return out


def fill_progress():
    out = silence(2.2)
    mix(out, tone(300, 2.0, kind="tri", attack=0.05, freq_end=1200), gain=0.3)
    for k in range(20):
        mix(out, tone(1500 + 40 * k, 0.04, kind="square", decay=0.01), at=k * 0.1, gain=0.15)
    mix(out, bell(2093, 0.5), at=2.0 - 0.3, gain=0.3)
    return out


def music():
    return {
        "Running": running_loop(),
        "BeforeTheFight": before_the_fight(),
        "FinishWinApplause": applause(3.0),
        "FireworksApplause": fireworks_loop(),
        "FillProgress": fill_progress(),
    }


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767))
                          for v in samples)
        w.writeframes(frames)


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    total = 0
    clips = {}
    clips.update(effects())
    clips.update(music())
    for name, samples in sorted(clips.items()):
        path = os.path.join(out_dir, name + ".wav")
        write(path, normalise(samples))
        total += os.path.getsize(path)
    print(f"{len(clips)} clips, {total / 1024:.0f} KiB in {out_dir}")


if __name__ == "__main__":
    main()
