#!/usr/bin/python3
"""Writes the seed DONKI answers of Content/Datos/NASA/donki/.

Two windows: the historic storm of 4-16 September 2017, rebuilt from public records (event times
and classes as published; the approximations are marked in the tables and listed in the folder's
LEEME.md), and an illustrative window of 15 October - 14 November 2026 whose events are invented.
Each file holds one answer in the web service's shape: a JSON array of records of one event type,
with the keys the game reads. Standard library only; the output is the same on every run.

    /usr/bin/python3 Tools/datos/generate_donki_seed.py
"""

import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "Content" / "Datos" / "NASA" / "donki"
VIEW = "https://kauai.ccmc.gsfc.nasa.gov/DONKI/view"

# Page numbers of the "link" fields are illustrative: they follow the service's address pattern
# but do not point at the real pages.
_page = [20000]


def page(kind):
    _page[0] += 1
    return "%s/%s/%d/-1" % (VIEW, kind, _page[0])


def stamp(time):
    """Id time part: "2017-09-06T11:53Z" -> "2017-09-06T11:53:00"."""
    return time[:-1] + ":00"


def linked(*ids):
    return [{"activityID": i} for i in ids] if ids else None


# ----- Historic window, 2017-09-04 .. 2017-09-16 -----------------------------------------------

HISTORIC = ("2017-09-04", "2017-09-16")

# begin, peak, end, class, source location, approximate
# The X flares are the published GOES events; the M flares' minute timings and the source
# locations (active region 12673 moving west about 13 degrees a day) are approximations.
FLARES_2017 = [
    ("2017-09-04T05:36Z", "2017-09-04T05:49Z", "2017-09-04T05:54Z", "M1.2", "S10W10", True),
    ("2017-09-04T18:05Z", "2017-09-04T18:22Z", "2017-09-04T18:31Z", "M1.5", "S10W12", True),
    ("2017-09-04T20:28Z", "2017-09-04T20:33Z", "2017-09-04T20:37Z", "M5.5", "S10W11", False),
    ("2017-09-05T01:03Z", "2017-09-05T01:08Z", "2017-09-05T01:11Z", "M3.2", "S10W14", True),
    ("2017-09-05T04:33Z", "2017-09-05T04:53Z", "2017-09-05T05:07Z", "M1.1", "S10W15", True),
    ("2017-09-05T17:37Z", "2017-09-05T17:43Z", "2017-09-05T17:51Z", "M2.3", "S10W22", True),
    ("2017-09-06T08:57Z", "2017-09-06T09:10Z", "2017-09-06T09:17Z", "X2.2", "S09W32", False),
    ("2017-09-06T11:53Z", "2017-09-06T12:02Z", "2017-09-06T12:10Z", "X9.3", "S09W34", False),
    ("2017-09-06T15:51Z", "2017-09-06T15:56Z", "2017-09-06T16:03Z", "M2.5", "S09W36", True),
    ("2017-09-06T19:21Z", "2017-09-06T19:30Z", "2017-09-06T19:35Z", "M1.4", "S09W38", True),
    ("2017-09-06T23:33Z", "2017-09-06T23:39Z", "2017-09-06T23:44Z", "M1.2", "S09W40", True),
    ("2017-09-07T04:59Z", "2017-09-07T05:02Z", "2017-09-07T05:08Z", "M2.4", "S08W43", True),
    ("2017-09-07T09:49Z", "2017-09-07T09:54Z", "2017-09-07T09:58Z", "M1.4", "S08W45", True),
    ("2017-09-07T10:11Z", "2017-09-07T10:15Z", "2017-09-07T10:18Z", "M7.3", "S08W46", False),
    ("2017-09-07T14:20Z", "2017-09-07T14:36Z", "2017-09-07T14:55Z", "X1.3", "S08W48", False),
    ("2017-09-07T23:50Z", "2017-09-07T23:59Z", "2017-09-08T00:07Z", "M3.9", "S08W53", True),
    ("2017-09-08T07:40Z", "2017-09-08T07:49Z", "2017-09-08T07:58Z", "M8.1", "S09W57", False),
    ("2017-09-08T15:09Z", "2017-09-08T15:47Z", "2017-09-08T16:04Z", "M2.9", "S09W61", True),
    ("2017-09-08T23:33Z", "2017-09-08T23:45Z", "2017-09-08T23:56Z", "M1.2", "S09W65", True),
    # The service sometimes publishes a flare before its end is known.
    ("2017-09-09T10:50Z", "2017-09-09T11:04Z", None, "M1.1", "S09W71", True),
    ("2017-09-10T15:35Z", "2017-09-10T16:06Z", "2017-09-10T16:31Z", "X8.2", "S08W88", False),
]

# CMEs: start, source, analyses (time21_5, speed, type, most accurate), linked flare, note.
# Speeds are rounded from the public catalogues; the minor CMEs are approximations.
CMES_2017 = [
    ("2017-09-04T20:12Z", "S10W11", [("2017-09-04T21:10Z", 1050, "C", False),
                                      ("2017-09-04T21:25Z", 1350, "O", True)],
     "2017-09-04T20:28Z", "Full halo CME following the M5.5 flare from AR 12673; fast shock expected at Earth."),
    ("2017-09-06T12:24Z", "S09W34", [("2017-09-06T13:05Z", 1460, "O", False),
                                      ("2017-09-06T13:10Z", 1570, "R", True)],
     "2017-09-06T11:53Z", "Bright full halo CME associated with the X9.3 flare, the largest flare of solar cycle 24."),
    ("2017-09-07T10:24Z", "S08W46", [("2017-09-07T11:50Z", 650, "C", True)],
     "2017-09-07T10:11Z", "Partial halo CME to the west, seen in SOHO LASCO C2 and C3 (approximate)."),
    ("2017-09-09T04:48Z", "S09W70", [("2017-09-09T06:30Z", 540, "C", True)],
     None, "Narrow CME to the south-west (approximate)."),
    ("2017-09-10T16:00Z", "S08W88", [("2017-09-10T16:30Z", 2350, "O", False),
                                      ("2017-09-10T16:35Z", 2650, "ER", True)],
     "2017-09-10T15:35Z",
     "Very fast CME from the west limb with the X8.2 flare; ground level enhancement at Earth. "
     "Mars lies close to the direction of propagation."),
    ("2017-09-12T20:36Z", "N14E30", [("2017-09-12T23:10Z", 420, "S", True)],
     None, "Slow CME from the east, not Earth-directed (approximate)."),
]

# SEPs: event time, instrument, linked ids. Nine records for the window; the days of the GOES
# proton events are published, every onset minute and the SOHO and STEREO A records are
# approximations.
SEPS_2017 = [
    ("2017-09-05T00:40Z", "GOES13: SEM/EPS >10 MeV", ["2017-09-04T20:28:00-FLR-001", "2017-09-04T20:12:00-CME-001"]),
    ("2017-09-05T01:15Z", "SOHO: COSTEP 15.8-39.8 MeV", ["2017-09-04T20:12:00-CME-001"]),
    ("2017-09-05T03:30Z", "STEREO A: IMPACT 13-100 MeV", ["2017-09-04T20:12:00-CME-001"]),
    ("2017-09-06T12:35Z", "GOES13: SEM/EPS >10 MeV", ["2017-09-06T11:53:00-FLR-001", "2017-09-06T12:24:00-CME-001"]),
    ("2017-09-06T13:00Z", "SOHO: COSTEP 15.8-39.8 MeV", ["2017-09-06T12:24:00-CME-001"]),
    ("2017-09-10T16:25Z", "GOES13: SEM/EPS >100 MeV", ["2017-09-10T15:35:00-FLR-001", "2017-09-10T16:00:00-CME-001"]),
    ("2017-09-10T16:45Z", "GOES13: SEM/EPS >10 MeV", ["2017-09-10T15:35:00-FLR-001", "2017-09-10T16:00:00-CME-001"]),
    ("2017-09-10T16:55Z", "SOHO: COSTEP 15.8-39.8 MeV", ["2017-09-10T16:00:00-CME-001"]),
    ("2017-09-10T17:40Z", "STEREO A: IMPACT 13-100 MeV", ["2017-09-10T16:00:00-CME-001"]),
]

# Interplanetary shocks: time, place, instrument, linked CME. The arrivals at Earth on the nights of
# 6 and 7 September are published; the minutes and the shock at STEREO A are approximations.
SHOCKS_2017 = [
    ("2017-09-06T23:08Z", "Earth", "DSCOVR: PLASMAG", "2017-09-04T20:12:00-CME-001"),
    ("2017-09-07T22:28Z", "Earth", "ACE: SWEPAM", "2017-09-06T12:24:00-CME-001"),
    ("2017-09-12T07:00Z", "STEREO A", "STEREO A: PLASTIC", "2017-09-10T16:00:00-CME-001"),
]

# The storm of 7-8 September: three-hour Kp from NOAA, rounded to the service's thirds; its top
# value (8+ in the official index) is written as 8.
STORM_2017 = ("2017-09-07T23:00Z", [
    ("2017-09-07T21:00Z", 6.67), ("2017-09-08T00:00Z", 8.0), ("2017-09-08T03:00Z", 7.33),
    ("2017-09-08T06:00Z", 6.0), ("2017-09-08T09:00Z", 6.33), ("2017-09-08T12:00Z", 8.0),
    ("2017-09-08T15:00Z", 7.0), ("2017-09-08T18:00Z", 5.67)],
    ["2017-09-06T23:08:00-IPS-001", "2017-09-07T22:28:00-IPS-001"])

# Notifications: id, time, type, body. Bodies are short paraphrases written for the game in the
# service's style, not the original messages.
NOTES_2017 = [
    ("20170904-AL-004", "2017-09-04T21:30Z", "FLR",
     "Summary: M5.5 flare from Active Region 12673 (S10W11) peaked at 2017-09-04T20:33Z. "
     "A full halo CME followed; analysis in progress."),
    ("20170905-AL-001", "2017-09-05T01:30Z", "SEP",
     "Summary: increase in energetic protons above 10 MeV at GOES since 2017-09-05T00:40Z, "
     "associated with the M5.5 flare and halo CME of 2017-09-04."),
    ("20170905-AL-002", "2017-09-05T08:00Z", "CME",
     "Summary: the CME of 2017-09-04T20:12Z has an estimated speed of about 1350 km/s. "
     "WSA-ENLIL predicts the shock at Earth late on 2017-09-06; Kp 6-8 possible."),
    ("20170906-AL-003", "2017-09-06T12:40Z", "FLR",
     "Summary: X9.3 flare from Active Region 12673 (S09W34), begin 11:53Z, peak 12:02Z, end 12:10Z. "
     "An X2.2 flare from the same region peaked at 09:10Z. Radio blackouts on the sunlit side of Earth."),
    ("20170906-AL-006", "2017-09-06T14:00Z", "CME",
     "Summary: full halo CME first seen 2017-09-06T12:24Z, speed about 1570 km/s, associated with the X9.3 flare. "
     "Arrival at Earth expected on 2017-09-07/08."),
    ("20170907-AL-002", "2017-09-07T23:30Z", "IPS",
     "Summary: interplanetary shock observed at L1 at 2017-09-07T22:28Z, arrival of the CME of 2017-09-06."),
    ("20170908-AL-001", "2017-09-08T02:30Z", "GST",
     "Summary: geomagnetic storm in progress since 2017-09-07T23:00Z; Kp reached 8 (severe storm)."),
    ("20170910-AL-002", "2017-09-10T16:30Z", "FLR",
     "Summary: X8.2 flare at the west limb (S08W88), begin 15:35Z, peak 16:06Z. "
     "Very fast CME and >100 MeV protons followed."),
    ("20170910-AL-005", "2017-09-10T19:00Z", "SEP",
     "Summary: >100 MeV and >10 MeV proton events at GOES since 16:25Z and 16:45Z; ground level enhancement "
     "reported by neutron monitors. STEREO A and missions at Mars are also affected."),
    ("20170912-AL-001", "2017-09-12T09:00Z", "Report",
     "Weekly summary 2017-09-04 to 2017-09-11. Active Region 12673 produced four X-class flares (X2.2 and X9.3 on "
     "09-06, X1.3 on 09-07, X8.2 on 09-10) and many M-class flares. Several fast halo CMEs were launched; the CMEs "
     "of 09-04 and 09-06 reached Earth and drove a severe geomagnetic storm on 09-07/08 with Kp 8. The CME of 09-10 "
     "left the west limb at about 2650 km/s; WSA-ENLIL places its arrival at Mars on 2017-09-13 to 09-14, and "
     "energetic particles reached Mars on 09-10/11, where MSL RAD saw the largest ground-level event since landing. "
     "Space weather impacts: radio blackouts, HF outages, elevated radiation for spacecraft and polar flights. "
     "Outlook: the region rotates off the visible disk; activity at Earth should decline."),
]

# WSA-Enlil runs: id, completion, CME input speeds, impacts (place, arrival, glancing, minor).
ENLIL_2017 = [
    ("WSA-ENLIL/12860/1", "2017-09-05T02:10Z", "2017-09-04T20:12:00-CME-001", [1350],
     [("Earth", "2017-09-06T20:00Z", False, False), ("STEREO A", "2017-09-08T06:00Z", True, False)]),
    ("WSA-ENLIL/12875/1", "2017-09-06T17:40Z", "2017-09-06T12:24:00-CME-001", [1570],
     [("Earth", "2017-09-08T01:00Z", False, False)]),
    ("WSA-ENLIL/12903/1", "2017-09-10T21:30Z", "2017-09-10T16:00:00-CME-001", [2350, 2650],
     [("Earth", "2017-09-12T19:00Z", True, False), ("STEREO A", "2017-09-12T03:00Z", True, False),
      ("Mars", "2017-09-13T22:00Z", False, False)]),
    # An updated run of the same CME: a later arrival at Mars, and the first run's arrival again,
    # which the game records once.
    ("WSA-ENLIL/12906/1", "2017-09-11T04:15Z", "2017-09-10T16:00:00-CME-001", [2650],
     [("Mars", "2017-09-14T10:00Z", False, False), ("Mars", "2017-09-13T22:00Z", False, False)]),
]

# ----- Illustrative window, 2026-10-15 .. 2026-11-14 (invented events) -------------------------

RECENT = ("2026-10-15", "2026-11-14")

FLARES_2026 = [
    ("2026-10-16T03:12Z", "2026-10-16T03:25Z", "2026-10-16T03:40Z", "M1.4", "N18E42", True),
    ("2026-10-18T11:02Z", "2026-10-18T11:20Z", "2026-10-18T11:33Z", "M3.1", "N17E15", True),
    ("2026-10-19T21:47Z", "2026-10-19T22:05Z", "2026-10-19T22:21Z", "X1.1", "N17W02", True),
    ("2026-10-24T06:30Z", "2026-10-24T06:41Z", "2026-10-24T06:52Z", "M1.0", "S21E60", True),
    ("2026-10-28T14:55Z", "2026-10-28T15:09Z", "2026-10-28T15:20Z", "M2.2", "S20E08", True),
    ("2026-11-02T08:14Z", "2026-11-02T08:31Z", "2026-11-02T08:49Z", "M5.6", "S19W40", True),
    ("2026-11-09T17:03Z", "2026-11-09T17:12Z", "2026-11-09T17:24Z", "M1.7", "N09E33", True),
]

CMES_2026 = [
    ("2026-10-19T22:24Z", "N17W02", [("2026-10-19T23:40Z", 980, "C", True)], "2026-10-19T21:47Z",
     "Halo CME after the X1.1 flare (illustrative)."),
    ("2026-10-28T15:36Z", "S20E08", [("2026-10-28T17:00Z", 610, "C", True)], "2026-10-28T14:55Z",
     "Partial halo CME (illustrative)."),
    ("2026-11-02T08:48Z", "S19W40", [("2026-11-02T09:50Z", 1120, "O", False),
                                      ("2026-11-02T10:05Z", 1240, "O", True)], "2026-11-02T08:14Z",
     "Fast CME to the west (illustrative)."),
]

SHOCKS_2026 = [
    ("2026-10-22T01:40Z", "Earth", "DSCOVR: PLASMAG", "2026-10-19T22:24:00-CME-001"),
    ("2026-10-31T12:15Z", "Earth", "ACE: MAG", "2026-10-28T15:36:00-CME-001"),
]

STORM_2026 = ("2026-10-22T03:00Z", [
    ("2026-10-22T03:00Z", 5.33), ("2026-10-22T06:00Z", 6.0), ("2026-10-22T09:00Z", 5.67),
    ("2026-10-22T12:00Z", 4.67)], ["2026-10-22T01:40:00-IPS-001"])

NOTES_2026 = [
    ("20261019-AL-002", "2026-10-19T22:40Z", "FLR", "Illustrative notification: X1.1 flare, peak 22:05Z."),
    ("20261020-AL-001", "2026-10-20T04:00Z", "CME",
     "Illustrative notification: halo CME of 2026-10-19, about 980 km/s; arrival at Earth on 10-22 and at Mars on "
     "10-24 predicted."),
    ("20261102-AL-003", "2026-11-02T11:30Z", "CME",
     "Illustrative notification: CME of 2026-11-02 at about 1240 km/s toward the west; WSA-ENLIL shows a flank "
     "arrival at Mars on 11-05."),
]

ENLIL_2026 = [
    ("WSA-ENLIL/30101/1", "2026-10-20T03:20Z", "2026-10-19T22:24:00-CME-001", [980],
     [("Earth", "2026-10-22T02:00Z", False, False), ("Mars", "2026-10-24T18:00Z", True, False)]),
    ("WSA-ENLIL/30144/1", "2026-11-02T13:05Z", "2026-11-02T08:48:00-CME-001", [1240],
     [("Mars", "2026-11-05T06:00Z", False, True), ("Psyche", "2026-11-04T12:00Z", False, False)]),
]


# ----- Records in the service's shape ----------------------------------------------------------

def flare_records(flares, cmes, seps):
    """Each flare linked to the CMEs and proton events that name it, CMEs first."""
    records = []
    for begin, peak, end, cls, loc, _approx in flares:
        fid = stamp(begin) + "-FLR-001"
        links = [stamp(c[0]) + "-CME-001" for c in cmes if c[3] == begin]
        links += [sid for sid, (_t, _i, named) in zip(sep_ids(seps), seps) if fid in named]
        records.append({
            "flrID": fid, "catalog": "M2M_CATALOG",
            "instruments": [{"displayName": "GOES-19: EXIS 1.0-8.0" if begin[:4] > "2020" else "GOES15: SEM/XRS 1.0-8.0"}],
            "beginTime": begin, "peakTime": peak, "endTime": end,
            "classType": cls, "sourceLocation": loc, "activeRegionNum": 12673 if begin[:4] == "2017" else None,
            "note": "", "submissionTime": begin, "versionId": 1, "link": page("FLR"),
            "linkedEvents": linked(*links),
        })
    return records


def sep_ids(seps):
    """"<time>-SEP-001", "-SEP-002" for a second event at the same minute."""
    ids, counts = [], {}
    for time, _instrument, _links in seps:
        counts[time] = counts.get(time, 0) + 1
        ids.append("%s-SEP-%03d" % (stamp(time), counts[time]))
    return ids


def cme_records(cmes):
    records = []
    for start, loc, analyses, flare, note in cmes:
        cid = stamp(start) + "-CME-001"
        records.append({
            "activityID": cid, "catalog": "M2M_CATALOG", "startTime": start,
            "instruments": [{"displayName": "SOHO: LASCO/C2"}, {"displayName": "SOHO: LASCO/C3"}],
            "sourceLocation": loc, "activeRegionNum": None, "note": note, "submissionTime": start,
            "versionId": 1, "link": page("CME"),
            "cmeAnalyses": [{
                "isMostAccurate": best, "time21_5": t21, "latitude": -9.0, "longitude": 30.0,
                "halfAngle": 45.0, "speed": float(speed), "type": kind, "featureCode": "LE",
                "imageType": None, "measurementTechnique": "SWPC_CAT", "note": "", "levelOfData": 1,
                "tilt": None, "minorHalfWidth": None, "speedMeasuredAtHeight": None, "submissionTime": t21,
                "link": page("CMEAnalysis"), "enlilList": None,
            } for t21, speed, kind, best in analyses],
            "linkedEvents": linked(stamp(flare) + "-FLR-001") if flare else None,
        })
    return records


def cme_analysis_records(cmes):
    records = []
    for start, _loc, analyses, _flare, _note in cmes:
        cid = stamp(start) + "-CME-001"
        for t21, speed, kind, best in analyses:
            records.append({
                "time21_5": t21, "latitude": -9.0, "longitude": 30.0, "halfAngle": 45.0,
                "speed": float(speed), "type": kind, "isMostAccurate": best, "associatedCMEID": cid,
                "associatedCMEstartTime": start, "note": "", "associatedCMELink": page("CME"),
                "catalog": "M2M_CATALOG", "featureCode": "LE", "dataLevel": "1",
                "measurementTechnique": "SWPC_CAT", "imageType": None, "tilt": None,
                "minorHalfWidth": None, "speedMeasuredAtHeight": None, "submissionTime": t21,
                "versionId": 1, "link": page("CMEAnalysis"),
            })
    return records


def sep_records(seps):
    records = []
    for sid, (time, instrument, links) in zip(sep_ids(seps), seps):
        records.append({
            "sepID": sid, "eventTime": time,
            "instruments": [{"displayName": instrument}], "submissionTime": time, "versionId": 1,
            "link": page("SEP"), "linkedEvents": linked(*links),
        })
    return records


def shock_records(shocks):
    return [{
        "catalog": "M2M_CATALOG", "activityID": stamp(time) + "-IPS-001", "location": place,
        "eventTime": time, "submissionTime": time, "versionId": 1, "link": page("IPS"),
        "instruments": [{"displayName": instrument}], "linkedEvents": linked(cme),
    } for time, place, instrument, cme in shocks]


def storm_records(storm):
    start, kps, links = storm
    return [{
        "gstID": stamp(start) + "-GST-001", "startTime": start,
        "allKpIndex": [{"observedTime": t, "kpIndex": kp, "source": "NOAA"} for t, kp in kps],
        "link": page("GST"), "linkedEvents": linked(*links), "submissionTime": start, "versionId": 1,
    }]


def note_records(notes):
    return [{
        "messageType": kind, "messageID": mid,
        "messageURL": "%s/Alert/%s/1" % (VIEW, mid.replace("-", "")), "messageIssueTime": time,
        "messageBody": "## NASA Goddard Space Flight Center, Space Weather Research Center ##\n"
                       "## Message Type: %s\n## Message Issue Date: %s\n## Message ID: %s\n\n## %s\n"
                       % (kind, time, mid, body),
    } for mid, time, kind, body in notes]


def enlil_records(runs):
    records = []
    for sid, done, cme, speeds, impacts in runs:
        records.append({
            "simulationID": sid, "modelCompletionTime": done, "au": 2.0,
            "cmeInputs": [{
                "cmeStartTime": cme[:16] + "Z", "latitude": -9.0, "longitude": 60.0, "speed": float(s),
                "halfAngle": 46.0, "time21_5": cme[:16] + "Z", "isMostAccurate": True, "levelOfData": 1,
                "ccmcLink": page("CMEAnalysis"), "cmeid": cme,
            } for s in speeds],
            "estimatedShockArrivalTime": next((t for p, t, g, m in impacts if p == "Earth" and not g), None),
            "estimatedDuration": None, "rmin_re": None, "kp_18": None, "kp_90": None, "kp_135": None,
            "kp_180": None, "isEarthGB": any(p == "Earth" and g for p, t, g, m in impacts),
            "impactList": [{"isGlancingBlow": g, "isMinorImpact": m, "location": p, "arrivalTime": t}
                           for p, t, g, m in impacts],
            "cmeIDs": [cme], "link": "https://iswa.gsfc.nasa.gov/downloads/%s.tar" % sid.replace("/", "_"),
        })
    return records


def write(kind, window, records):
    path = OUT / ("%s_%s_%s.json" % (kind, window[0], window[1]))
    if records:
        body = "[\n" + ",\n".join(json.dumps(r, ensure_ascii=False, separators=(",", ":")) for r in records) + "\n]"
    else:
        body = "[]"  # the service's answer when nothing happened
    path.write_text(body, encoding="utf-8")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for window, flares, cmes, seps, shocks, storm, notes, runs in (
            (HISTORIC, FLARES_2017, CMES_2017, SEPS_2017, SHOCKS_2017, STORM_2017, NOTES_2017, ENLIL_2017),
            (RECENT, FLARES_2026, CMES_2026, [], SHOCKS_2026, STORM_2026, NOTES_2026, ENLIL_2026)):
        write("FLR", window, flare_records(flares, cmes, seps))
        write("CME", window, cme_records(cmes))
        write("CMEAnalysis", window, cme_analysis_records(cmes))
        write("SEP", window, sep_records(seps))
        write("IPS", window, shock_records(shocks))
        write("GST", window, storm_records(storm))
        write("notifications", window, note_records(notes))
        write("WSAEnlilSimulations", window, enlil_records(runs))


if __name__ == "__main__":
    main()
