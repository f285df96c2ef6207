#!/usr/bin/python3
"""Writes the radiation dose series of Content/Datos/NASA/radlab/ in the RadLab form
{"columns": [...], "data": [[...], ...]}.

The series are illustrative: they are built here from a few published figures of each period, not
copied from the instruments' archives.

- msl_sep2017: MSL-RAD on the surface of Gale crater, 4-16 September 2017. Quiet level about
  7.9 uGy/h with the daily swing of the atmospheric column, the proton event of 10-11 September
  peaking at 23.18 uGy/h on the 11th, the Forbush decrease of about 17 % after the CME reached
  Mars on the 13th, and one data gap of 4.5 hours on the 8th.
- tgo_liulin_jun2019: Liulin-MO on the Trace Gas Orbiter in Mars orbit, June 2019, a quiet month
  near solar minimum, with the orbit's shadowing by the planet.
- iss_sep2017: DOSTEL on the International Space Station, September 2017, with its passes through
  the South Atlantic Anomaly and the proton event of 10 September at high latitudes.

Standard library only, with its own random generator, so every run and every Python version
writes the same bytes.

    /usr/bin/python3 Tools/datos/generate_radlab_series.py
"""

import datetime as dt
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "Content" / "Datos" / "NASA" / "radlab"

SOL_SECONDS = 88775.244
COLUMNS = ["timestamp", "instrument_id", "absorbed_dose_rate"]


class Random:
    """xorshift64* with Box-Muller normals: fixed across Python versions."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF or 1
        self.spare = None

    def uniform(self):
        x = self.state
        x ^= x >> 12
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= x >> 27
        self.state = x
        return (((x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF) >> 11) / float(1 << 53)

    def normal(self):
        if self.spare is not None:
            value, self.spare = self.spare, None
            return value
        u1 = max(self.uniform(), 1e-300)
        u2 = self.uniform()
        radius = math.sqrt(-2.0 * math.log(u1))
        self.spare = radius * math.sin(2.0 * math.pi * u2)
        return radius * math.cos(2.0 * math.pi * u2)


def utc(text):
    return dt.datetime.strptime(text, "%Y-%m-%dT%H:%M").replace(tzinfo=dt.timezone.utc)


def hours(a, b):
    return (b - a).total_seconds() / 3600.0


def stamp(time):
    return time.strftime("%Y-%m-%dT%H:%M:%SZ")


def write(name, rows):
    body = '{"columns":%s,"data":[\n' % json.dumps(COLUMNS)
    body += ",\n".join('["%s","%s",%.2f]' % (stamp(t), instrument, rate) for t, instrument, rate in rows)
    body += "\n]}\n"
    (OUT / (name + ".json")).write_text(body, encoding="utf-8")


# ----- MSL-RAD, September 2017 ------------------------------------------------------------------

MSL_START = utc("2017-09-04T00:00")
MSL_CADENCE = dt.timedelta(seconds=420)
MSL_SAMPLES = 2592
MSL_QUIET = 7.9            # uGy/h
MSL_DAILY_SWING = 0.025    # fraction, thicker column at night
MSL_NOISE = 0.015          # fraction, counting statistics of one sample
MSL_GAP = (utc("2017-09-08T02:20"), utc("2017-09-08T06:50"))
SEP_RISE_START = utc("2017-09-10T20:30")  # protons of the X8.2 event reach Mars
SEP_PEAK = utc("2017-09-11T09:40")
SEP_PEAK_RATE = 23.18      # the highest sample of the series
SEP_DECAY_HOURS = 14.0
FORBUSH_START = utc("2017-09-13T20:00")   # the CME of 10 September reaches Mars
FORBUSH_FALL_HOURS = 8.0
FORBUSH_DEPTH = 0.18
FORBUSH_RECOVERY_HOURS = 72.0


def msl_rate(time, rng):
    quiet = MSL_QUIET * (1.0 + MSL_DAILY_SWING * math.cos(2.0 * math.pi * (time - MSL_START).total_seconds()
                                                          / SOL_SECONDS))
    peak_excess = SEP_PEAK_RATE - MSL_QUIET
    excess = 0.0
    if SEP_RISE_START <= time <= SEP_PEAK:
        excess = peak_excess * (hours(SEP_RISE_START, time) / hours(SEP_RISE_START, SEP_PEAK)) ** 2
    elif time > SEP_PEAK:
        excess = peak_excess * math.exp(-hours(SEP_PEAK, time) / SEP_DECAY_HOURS)
    forbush = 1.0
    since = hours(FORBUSH_START, time)
    if 0.0 <= since <= FORBUSH_FALL_HOURS:
        forbush = 1.0 - FORBUSH_DEPTH * since / FORBUSH_FALL_HOURS
    elif since > FORBUSH_FALL_HOURS:
        forbush = 1.0 - FORBUSH_DEPTH * math.exp(-(since - FORBUSH_FALL_HOURS) / FORBUSH_RECOVERY_HOURS)
    return (quiet + excess) * forbush * (1.0 + MSL_NOISE * rng.normal())


def msl_series():
    rng = Random(20170910)
    rows = []
    time = MSL_START
    while len(rows) < MSL_SAMPLES:
        if not (MSL_GAP[0] < time < MSL_GAP[1]):
            rows.append([time, "MSL-RAD", msl_rate(time, rng)])
        time += MSL_CADENCE
    # The sample nearest the peak carries the peak value; every other stays below it.
    peak_index = min(range(len(rows)), key=lambda i: abs((rows[i][0] - SEP_PEAK).total_seconds()))
    for index, row in enumerate(rows):
        row[2] = SEP_PEAK_RATE if index == peak_index else min(row[2], SEP_PEAK_RATE - 0.1)
    return [tuple(r) for r in rows]


# ----- Liulin-MO, June 2019 ---------------------------------------------------------------------

TGO_START = utc("2019-06-01T00:00")
TGO_CADENCE = dt.timedelta(minutes=20)
TGO_SAMPLES = 30 * 72
TGO_QUIET = 14.2           # uGy/h, solar minimum, galactic cosmic rays only
TGO_ORBIT_HOURS = 1.95
TGO_SHADOW = 0.07          # the planet hides part of the sky near the low point of the orbit
TGO_NOISE = 0.03


def tgo_series():
    rng = Random(20190601)
    rows = []
    for index in range(TGO_SAMPLES):
        time = TGO_START + index * TGO_CADENCE
        phase = 2.0 * math.pi * hours(TGO_START, time) / TGO_ORBIT_HOURS
        shadow = TGO_SHADOW * max(0.0, math.cos(phase)) ** 2
        rows.append((time, "Liulin-MO", TGO_QUIET * (1.0 - shadow) * (1.0 + TGO_NOISE * rng.normal())))
    return rows


# ----- DOSTEL on the ISS, September 2017 --------------------------------------------------------

ISS_START = utc("2017-09-04T00:00")
ISS_CADENCE = dt.timedelta(minutes=10)
ISS_SAMPLES = 13 * 144
ISS_ORBIT_HOURS = 92.7 / 60.0
ISS_GCR_LOW = 3.5          # uGy/h near the equator
ISS_GCR_HIGH = 12.0        # uGy/h at the highest latitudes of the orbit
ISS_SAA_PEAK = 150.0       # uGy/h in the middle of a pass through the South Atlantic Anomaly
ISS_NOISE = 0.04
ISS_SEP_START = utc("2017-09-10T16:30")
ISS_SEP_EXTRA = 1.6        # extra fraction of the high-latitude rate at the event's peak
ISS_SEP_DECAY_HOURS = 20.0


def iss_series():
    rng = Random(20170904)
    rows = []
    for index in range(ISS_SAMPLES):
        time = ISS_START + index * ISS_CADENCE
        elapsed = hours(ISS_START, time)
        latitude = math.sin(2.0 * math.pi * elapsed / ISS_ORBIT_HOURS)  # -1..1 of the orbit's 51.6 degrees
        high = latitude * latitude
        rate = ISS_GCR_LOW + (ISS_GCR_HIGH - ISS_GCR_LOW) * high
        if time >= ISS_SEP_START:
            rate *= 1.0 + ISS_SEP_EXTRA * high * math.exp(-hours(ISS_SEP_START, time) / ISS_SEP_DECAY_HOURS)
        # The anomaly lies under a few consecutive orbits each day; the Earth turns beneath the orbit.
        longitude_phase = math.cos(2.0 * math.pi * (elapsed / 24.0 - elapsed / ISS_ORBIT_HOURS))
        if latitude < -0.4 and longitude_phase > 0.85:
            rate += ISS_SAA_PEAK * (longitude_phase - 0.85) / 0.15 * (-latitude - 0.4) / 0.6
        rows.append((time, "DOSTEL-1", rate * (1.0 + ISS_NOISE * rng.normal())))
    return rows


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    write("msl_sep2017", msl_series())
    write("tgo_liulin_jun2019", tgo_series())
    write("iss_sep2017", iss_series())


if __name__ == "__main__":
    main()
