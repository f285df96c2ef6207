#!/usr/bin/python3
"""Synthesises a placeholder for every row of the game's sound catalogue.

The game has none of its recordings here, so this script makes small stand-ins with the row's
folder, length and loop flag: chords for music, chirps for the rover's voice, filtered noise for
wind and hum, tones and clicks for effects and the interface. The rows are read from the
catalogue source (Source/Vantorell/Audio/VlAudioCatalog.cpp), so the table lives in one place.

Output: Content/Audio/<Folder>/SW_<Asset>.ogg (Ogg Vorbis through oggenc from vorbis-tools; WAV
when oggenc is missing) and the manifest Tools/audio/manifiesto_audio.json. Looping files carry
the comment "bucle". One-shots have the row's exact length; loops are cut to a few seconds
(they repeat seamlessly), which keeps the files small.

Usage: /usr/bin/python3 Tools/audio/generar_audio.py   (from anywhere)
"""

import json
import math
import os
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CATALOG = os.path.join(ROOT, "Source", "Vantorell", "Audio", "VlAudioCatalog.cpp")
CONTENT = os.path.join(ROOT, "Content", "Audio")
MANIFEST = os.path.join(ROOT, "Tools", "audio", "manifiesto_audio.json")

RATE = 11025          # mono; enough for placeholders and small once encoded
MAX_LOOP_SECONDS = 4.0
ROW = re.compile(r'\{"(\w+)", "([\w/]+)", (true|false), ([0-9.]+)f, B::(\w+)\}')


def read_catalog():
    with open(CATALOG, encoding="utf-8") as source:
        rows = [
            {"asset": m[0], "folder": m[1], "loop": m[2] == "true", "seconds": float(m[3]), "bus": m[4]}
            for m in ROW.findall(source.read())
        ]
    if len(rows) != 102:
        sys.exit("generar_audio: expected 102 catalogue rows, read %d from %s" % (len(rows), CATALOG))
    return rows


def frames_for(row):
    seconds = min(row["seconds"], MAX_LOOP_SECONDS) if row["loop"] else row["seconds"]
    if row["loop"] and row["asset"].startswith("MUS_"):
        # Loops of music keep whole bars of the 13-beats-per-10-s grid.
        bar = 40.0 / 13.0
        seconds = bar
    return max(1, int(round(seconds * RATE)))


def envelope(i, n, attack, release):
    a = int(attack * RATE)
    r = int(release * RATE)
    if a > 0 and i < a:
        return i / a
    if r > 0 and i > n - r:
        return max(0.0, (n - i) / r)
    return 1.0


def tone(n, freqs, amp=0.3, attack=0.005, release=0.02, sweep=0.0):
    out = []
    for i in range(n):
        t = i / RATE
        value = sum(math.sin(2 * math.pi * (f + sweep * t) * t) for f in freqs) / len(freqs)
        out.append(amp * value * envelope(i, n, attack, release))
    return out


def noise(n, rng, amp=0.3, smooth=0.05, attack=0.01, release=0.05, wobble=0.0):
    out = []
    y = 0.0
    for i in range(n):
        y += smooth * (rng.uniform(-1, 1) - y)
        gust = 1.0 + wobble * math.sin(2 * math.pi * 0.25 * i / RATE)
        out.append(amp * 4.0 * y * gust * envelope(i, n, attack, release))
    return out


def chord_music(n, root_hz, rng, loop):
    # Four chords per loop (one a bar), soft sines with a little fifth and octave.
    progression = [1.0, 4.0 / 3.0, 5.0 / 4.0 * 4.0 / 3.0, 3.0 / 2.0]
    rng.shuffle(progression)
    bar = int(40.0 / 13.0 * RATE) // 4 if loop else int(40.0 / 13.0 * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        base = root_hz * progression[(i // max(bar, 1)) % len(progression)]
        value = (math.sin(2 * math.pi * base * t) + 0.5 * math.sin(2 * math.pi * base * 1.5 * t)
                 + 0.25 * math.sin(2 * math.pi * base * 2 * t))
        out.append(0.18 * value * (1.0 if loop else envelope(i, n, 0.5, 1.5)))
    return out


def clicks(n, rng, amp=0.6):
    return [amp * rng.uniform(-1, 1) * math.exp(-i / (0.002 * RATE)) for i in range(n)]


def make_loop_seamless(samples):
    # Crossfades the last 50 ms into the first, so the wrap point has no click.
    fade = min(len(samples) // 4, int(0.05 * RATE))
    for k in range(fade):
        w = k / fade
        samples[k] = samples[k] * w + samples[len(samples) - fade + k] * (1 - w)
    return samples[: len(samples) - fade] if fade else samples


def synthesise(row):
    asset = row["asset"]
    rng = random.Random(asset)
    n = frames_for(row)
    if row["loop"]:
        n += min(n // 4, int(0.05 * RATE))  # room for the crossfade
    if asset.startswith("MUS_"):
        samples = chord_music(n, rng.choice([110.0, 130.8, 146.8, 164.8]), rng, row["loop"])
    elif asset.startswith("STG_"):
        base = {"STG_PasoCompletado": 392.0, "STG_RetoSuperado": 523.3, "STG_Fallo": 196.0}[asset]
        ratios = [1.0, 0.84, 0.71] if asset == "STG_Fallo" else [1.0, 1.25, 1.5]
        samples = tone(n, [base * r for r in ratios], amp=0.35, release=0.6 * row["seconds"])
    elif asset.startswith("REVU_"):
        f = rng.uniform(500, 900)
        sweep = -300.0 if ("Triste" in asset or "Negativo" in asset) else 400.0
        samples = tone(n, [f, f * 2.01], amp=0.3, attack=0.01, release=0.1, sweep=sweep)
    elif asset.startswith("AMB_"):
        samples = noise(n, rng, amp=0.25, smooth=0.02 if "Marte" in asset else 0.2, attack=0.0 if row["loop"] else 0.5,
                        release=0.0 if row["loop"] else 1.0, wobble=0.4 if "Rafaga" in asset else 0.1)
        if "Habitat" in asset:
            samples = [s * 0.5 + 0.15 * math.sin(2 * math.pi * 100 * i / RATE) for i, s in enumerate(samples)]
    elif "Clic" in asset or "Laser" in asset:
        samples = clicks(n, rng)
    elif asset.startswith("UI_"):
        f = {"UI_Error": 220.0, "UI_Cancelar": 330.0, "UI_Pista": 660.0}.get(asset, 880.0)
        samples = tone(n, [f], amp=0.35, release=min(0.05, row["seconds"] / 2))
    elif "Orugas" in asset or "Regolito" in asset or "Agua_Lavado" in asset or "Estatica" in asset:
        samples = noise(n, rng, amp=0.3, smooth=0.3, attack=0.0 if row["loop"] else 0.02,
                        release=0.0 if row["loop"] else 0.1, wobble=0.5)
    elif "Servo" in asset or "Motor" in asset:
        samples = tone(n, [rng.uniform(150, 300)], amp=0.3, attack=0.02, release=0.05 if not row["loop"] else 0.0,
                       sweep=60.0)
    elif "Alarma" in asset:
        samples = [0.3 * math.sin(2 * math.pi * (880 if (i // (RATE // 4)) % 2 == 0 else 660) * i / RATE) for i in range(n)]
    else:
        samples = tone(n, [rng.uniform(400, 1200)], amp=0.3, release=min(0.1, row["seconds"] / 2))
    if row["loop"]:
        samples = make_loop_seamless(samples)
    return samples


def write_wav(path, samples, comment=None):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))
    if comment:
        # A LIST/INFO chunk with an ICMT comment, which is where readers look for a WAV's comment.
        text = comment.encode("ascii") + b"\0"
        if len(text) % 2:
            text += b"\0"
        info = b"INFO" + b"ICMT" + struct.pack("<I", len(text)) + text
        with open(path, "r+b") as out:
            out.seek(0, os.SEEK_END)
            out.write(b"LIST" + struct.pack("<I", len(info)) + info)
            size = out.tell() - 8
            out.seek(4)
            out.write(struct.pack("<I", size))


def main():
    rows = read_catalog()
    oggenc = shutil.which("oggenc")
    if oggenc is None:
        print("generar_audio: oggenc (Debian package vorbis-tools) not found; writing WAV files instead")
    shutil.rmtree(CONTENT, ignore_errors=True)
    manifest = {"archivos": {}}
    total = 0
    with tempfile.TemporaryDirectory() as scratch:
        for index, row in enumerate(rows):
            folder = os.path.join(CONTENT, *row["folder"].split("/"))
            os.makedirs(folder, exist_ok=True)
            name = "SW_" + row["asset"]
            samples = synthesise(row)
            if oggenc:
                raw = os.path.join(scratch, name + ".wav")
                write_wav(raw, samples)
                target = os.path.join(folder, name + ".ogg")
                command = [oggenc, "-Q", "-q", "-1", "-s", str(1000 + index), "-o", target]
                if row["loop"]:
                    command += ["-c", "COMMENT=bucle"]
                subprocess.run(command + [raw], check=True)
            else:
                target = os.path.join(folder, name + ".wav")
                write_wav(target, samples, "bucle" if row["loop"] else None)
            total += os.path.getsize(target)
            manifest["archivos"][row["asset"]] = {
                "archivo": row["folder"] + "/" + os.path.basename(target),
                "bucle": row["loop"],
                "segundos": round(len(samples) / RATE, 4),
                "bus": row["bus"],
            }
    with open(MANIFEST, "w", encoding="utf-8") as out:
        json.dump(manifest, out, indent=2, ensure_ascii=False)
        out.write("\n")
    print("generar_audio: %d sounds, %.1f kB under %s" % (len(rows), total / 1024.0, CONTENT))


if __name__ == "__main__":
    main()
