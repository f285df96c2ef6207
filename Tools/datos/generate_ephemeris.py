#!/usr/bin/python3
"""Writes the built-in daily Earth-Mars ephemeris table (Source/Vantorell/Sim/VlEphemerisTableData.cpp).

Each row holds, at 00:00 of one day from 2043-12-10 to 2047-01-13, the geocentric geometric vectors of
Mars and of the Sun in km, ecliptic of J2000 (x towards the vernal equinox, z towards the north pole of
the ecliptic). The Sun vector is minus the Earth's heliocentric position from ERFA's epv00; Mars adds
ERFA's plan94 heliocentric Mars. Six rows taken from an ephemeris service's vector tables are kept
exactly; plan94 differs from them by a few thousand km, so the Mars vectors of the computed rows get a
correction interpolated linearly in time between the residuals at those rows. The table stays smooth
through the kept rows, and no row moves by more than the theory's own error.

Before writing, the script runs the game's own lookups (Catmull-Rom interpolation, light time,
elongations, Mars lead, the conjunction and return-window searches) on the new table and refuses to
write when any figure the game relies on falls outside its tolerance.

Needs Debian's python3 with python3-erfa and python3-numpy:
    apt-get install -y python3-erfa python3-numpy
    /usr/bin/python3 Tools/datos/generate_ephemeris.py
"""

import math
import os
import sys

try:
    import erfa
    import numpy as np
except ImportError as missing:
    sys.exit(f"generate_ephemeris: {missing}. Install the modules with "
             "'apt-get install -y python3-erfa python3-numpy' and run this script with /usr/bin/python3.")

FIRST_JD = 2467593.5
ROW_COUNT = 1131
AU_KM = 149597870.7
KM_LIGHT_SECONDS = 3.3356409519815205e-6
AU_LIGHT_SECONDS = 499.0047838361564
LAUNCH_JD = 2467623.5
FIRST_VALID_JD = 2467594.5
LAST_VALID_JD = 2468722.5
# The ecliptic of J2000 as ephemeris services use it: IAU 1976 obliquity, 84381.448 arcseconds.
OBLIQUITY_J2000_RAD = math.radians(84381.448 / 3600.0)

# Rows kept exactly: row -> (Julian date, Mars x y z, Sun x y z), km.
KEPT_ROWS = {
    0: (2467593.5, -192366155.394, 44175616.987, 7861806.889, -32678313.313, -143668802.894, 14673.657),
    1: (2467594.5, -191320868.794, 42454205.059, 7874122.862, -30121826.133, -144206598.388, 14801.620),
    30: (2467623.5, -155250838.483, 7253066.684, 8001021.114, 44811190.471, -140110760.755, 13957.841),
    240: (2467833.5, -217128706.382, -88488139.641, -1414873.881, -104593626.927, 109925613.940, -10681.811),
    1129: (2468722.5, 260973625.272, -132659490.348, -4984395.708, 52773061.719, -137330595.527, 14161.961),
    1130: (2468723.5, 263429914.180, -129433957.512, -4937516.900, 55208016.118, -136376815.370, 13935.748),
}

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                      "Source", "Vantorell", "Sim", "VlEphemerisTableData.cpp")


def equatorial_to_ecliptic(v):
    c, s = math.cos(OBLIQUITY_J2000_RAD), math.sin(OBLIQUITY_J2000_RAD)
    return np.array([v[0], c * v[1] + s * v[2], -s * v[1] + c * v[2]])


def theory_vectors(jd):
    """Geocentric Mars and Sun from ERFA at a dynamical-time Julian date, ecliptic J2000, km."""
    earth_helio, _ = erfa.epv00(2451545.0, jd - 2451545.0)
    mars_mean_j2000 = erfa.plan94(2451545.0, jd - 2451545.0, 4)[0]
    # plan94 works on the mean equator and equinox of J2000; epv00 on the ICRS axes.
    frame_bias = erfa.bp00(2451545.0, jd - 2451545.0)[0]
    mars_helio = frame_bias.T @ mars_mean_j2000
    mars = equatorial_to_ecliptic(mars_helio - earth_helio[0]) * AU_KM
    sun = equatorial_to_ecliptic(-earth_helio[0]) * AU_KM
    return mars, sun


def build_rows():
    theory = [theory_vectors(FIRST_JD + k) for k in range(ROW_COUNT)]
    anchors = sorted(KEPT_ROWS)
    residual = {k: np.array(KEPT_ROWS[k][1:4]) - theory[k][0] for k in anchors}
    rows = []
    for k in range(ROW_COUNT):
        if k in KEPT_ROWS:
            rows.append(list(KEPT_ROWS[k]))
            continue
        upper = next(a for a in anchors if a > k)
        lower = max(a for a in anchors if a < k)
        w = (k - lower) / (upper - lower)
        correction = (1.0 - w) * residual[lower] + w * residual[upper]
        mars, sun = theory[k]
        mars = mars + correction
        rows.append([FIRST_JD + k] + [round(x, 3) for x in mars] + [round(x, 3) for x in sun])
    return rows, residual


# --- The game's lookups, the same arithmetic as the C++ models -------------------------------------

def catmull_rom(p0, p1, p2, p3, t):
    return p1 + 0.5 * ((p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t
                       + (3 * p1 - p0 - 3 * p2 + p3) * t * t * t)


def lookup(rows, jd, first_column):
    d = jd - FIRST_JD
    d = max(min(d, 1128.0), 1.0)
    c = math.floor(d)
    t = d - c
    return np.array([catmull_rom(rows[c - 1][i], rows[c][i], rows[c + 1][i], rows[c + 2][i], t)
                     for i in range(first_column, first_column + 3)])


def angle_between_deg(a, b):
    g = math.sqrt(np.dot(a, a) * np.dot(b, b))
    if not g > 0:
        return 0.0
    return math.degrees(math.acos(max(-1.0, min(1.0, np.dot(a, b) / g))))


def light_time_seconds(rows, jd):
    return np.linalg.norm(lookup(rows, jd, 1)) / AU_KM * AU_LIGHT_SECONDS


def mars_elongation_from_earth_deg(rows, jd):
    return angle_between_deg(lookup(rows, jd, 4), lookup(rows, jd, 1))


def earth_elongation_from_mars_deg(rows, jd):
    m, s = lookup(rows, jd, 1), lookup(rows, jd, 4)
    return angle_between_deg(s - m, -m)


def mars_lead_deg(rows, jd):
    m, s = lookup(rows, jd, 1), lookup(rows, jd, 4)
    mars_helio = m - s
    lead = math.degrees(math.atan2(mars_helio[1], mars_helio[0]) - math.atan2(-s[1], -s[0]))
    return math.fmod(lead + 540.0, 360.0) - 180.0


def find_conjunction_jd(rows, start, span):
    best_jd, best = start, mars_elongation_from_earth_deg(rows, start)
    for k in range(1, int(span) + 1):
        value = mars_elongation_from_earth_deg(rows, start + k)
        if value < best:
            best_jd, best = start + k, value
    centre = best_jd
    offset = -1.0
    while offset <= 1.0:
        value = mars_elongation_from_earth_deg(rows, centre + offset)
        if value < best:
            best_jd, best = centre + offset, value
        offset += 0.05
    return best_jd


def return_window_day(rows, conjunction_day):
    t = conjunction_day
    while t < conjunction_day + 330:
        if mars_lead_deg(rows, LAUNCH_JD + t) <= 75 and t > conjunction_day + 60:
            return t
        t += 0.25
    return 712.43636


def check(rows):
    """Every figure the game quotes for the table, with its tolerance; returns the failures."""
    conjunction_day = find_conjunction_jd(rows, LAUNCH_JD + 250, 450) - LAUNCH_JD
    conjunction_sol = (conjunction_day - 285) * 0.973244297700832 + 1
    figures = [
        ("light time 210 days after launch, s", light_time_seconds(rows, LAUNCH_JD + 210), 782.1, 0.5),
        ("light time 220 days after launch, s", light_time_seconds(rows, LAUNCH_JD + 220), 811.9, 0.5),
        ("light time 302.5 days after launch, s", light_time_seconds(rows, LAUNCH_JD + 302.5), 998.5, 1.0),
        ("Mars lead at launch, deg", mars_lead_deg(rows, LAUNCH_JD), 35.9, 0.3),
        ("Earth elongation from Mars 210 days after launch, deg",
         earth_elongation_from_mars_deg(rows, LAUNCH_JD + 210), 38.3, 0.2),
        ("conjunction day", conjunction_day, 479.0, 1.5),
        ("conjunction sol (189 to 191)", conjunction_sol, 190.0, 1.0),
        ("light time at the conjunction, s", light_time_seconds(rows, LAUNCH_JD + conjunction_day), 1228.2, 1.0),
        ("return window day", return_window_day(rows, conjunction_day), 697.0, 4.0),
    ]
    failures = []
    for name, value, expected, tolerance in figures:
        ok = abs(value - expected) <= tolerance
        print(f"  {'ok  ' if ok else 'FAIL'} {name}: {value:.4f} (expected {expected} within {tolerance})")
        if not ok:
            failures.append(name)
    for k, kept in KEPT_ROWS.items():
        if rows[k] != list(kept):
            failures.append(f"row {k} differs from the kept row")
    if len(rows) != ROW_COUNT or any(rows[k][0] != FIRST_JD + k for k in range(ROW_COUNT)):
        failures.append("row dates are not daily from the first date")
    return failures


def write_source(rows, path):
    lines = [
        "// Generated by Tools/datos/generate_ephemeris.py; edit the generator, not this file.",
        "// Geocentric geometric vectors of Mars and of the Sun, ecliptic of J2000, km, one row a day",
        "// at 00:00 from 2043-12-10 (JD 2467593.5) to 2047-01-13 (JD 2468723.5).",
        "",
        "#include \"Vantorell/Sim/VlEphemerisTable.h\"",
        "",
        "// Julian date, Mars x, y, z, Sun x, y, z.",
        "const double FVlEphemerisTable::Rows[FVlEphemerisTable::RowCount][FVlEphemerisTable::ColumnCount] = {",
    ]
    for row in rows:
        lines.append("    {" + f"{row[0]:.1f}, " + ", ".join(f"{x:.3f}" for x in row[1:]) + "},")
    lines.append("};")
    lines.append("")
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(lines))


def main():
    rows, residual = build_rows()
    print("generate_ephemeris: Mars residuals of the theory at the kept rows (km):")
    for k in sorted(residual):
        print(f"  row {k}: {np.round(residual[k], 1)}")
    print("generate_ephemeris: checking the table")
    failures = check(rows)
    if failures:
        sys.exit("generate_ephemeris: not written, failed: " + "; ".join(failures))
    path = os.path.normpath(OUTPUT)
    write_source(rows, path)
    print(f"generate_ephemeris: wrote {len(rows)} rows to {path}")


if __name__ == "__main__":
    main()
