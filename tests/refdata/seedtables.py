"""Loads the delivered seed tables and answers the zone, summer-time and
calendar questions the way the program's data store does: find-nearest on
the key, then at most one step back."""

from __future__ import annotations

import bisect
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SEED = Path(os.environ.get("ZYN_SEED_DIR", ROOT / "resources" / "seed"))
sys.path.insert(0, str(ROOT / "tools" / "refdata"))

import seedtsv  # noqa: E402

_cache: dict[str, list[dict]] = {}


def table(name: str) -> list[dict]:
    if name not in _cache:
        fields, rows = seedtsv.read_table(SEED / f"{name}.tsv")
        _cache[name] = [dict(zip(fields, r)) for r in rows]
    return _cache[name]


class KeyedTable:
    """Records in key order with find-key and find-nearest."""

    def __init__(self, records: list[dict], key):
        self.key = key
        self.records = sorted(records, key=key)
        self.keys = [key(r) for r in self.records]

    def find_key(self, values: tuple):
        i = bisect.bisect_left(self.keys, values)
        if i < len(self.keys) and self.keys[i][:len(values)] == values:
            return self.records[i]
        return None

    def find_nearest(self, values: tuple) -> int:
        """Position of the first record whose key is >= values, or of the
        last record when there is none; -1 for an empty table."""
        i = bisect.bisect_left(self.keys, values)
        return min(i, len(self.records) - 1)


class DataStore:
    def __init__(self, language: str = "UK"):
        self.zoneid = KeyedTable(table("ZONEID"), lambda r: (int(r["ZoneID"]),))
        self.zone_by_name = {r["ZoneName"]: r for r in table("ZONEID")}
        self.zone = KeyedTable(table("ZONE"), lambda r: (int(r["ZoneID"]), int(r["StartDate"])))
        self.summer_by_name = {r["SummerName"]: r for r in table("SUMMERID")}
        self.summer = KeyedTable(table("SUMMER"),
                                 lambda r: (int(r["SummerID"]), int(r["FromDate"])))
        self.states = KeyedTable(table("STATES" + language), lambda r: (r["StateName"],))
        self.places = KeyedTable(table("PLACES" + language),
                                 lambda r: (r["StateID"], r["PlaceName"]))

    def zone_offset_at(self, name: str, date: int) -> int:
        """Offset number (hours*100 + minutes, west positive); 0 when not found."""
        if not name or name not in self.zone_by_name:
            return 0
        zid = int(self.zone_by_name[name]["ZoneID"])
        t = self.zone
        i = t.find_nearest((zid, date))
        if i < 0:
            return 0
        r = t.records[i]
        if int(r["ZoneID"]) == zid and int(r["StartDate"]) <= date:
            return int(r["TimeDelta"])
        i -= 1
        if i < 0:
            return 0
        r = t.records[i]
        return int(r["TimeDelta"]) if int(r["ZoneID"]) == zid else 0

    def summer_offset_at(self, name: str, date: int, time: int) -> int:
        """Offset number of summer time at date and clock time hhmmss."""
        if not name or name not in self.summer_by_name:
            return 0
        sid = int(self.summer_by_name[name]["SummerID"])
        t = self.summer
        i = t.find_nearest((sid, date))
        if i < 0:
            return 0
        r = t.records[i]
        if int(r["SummerID"]) == sid and (
                int(r["FromDate"]) < date
                or (int(r["FromDate"]) == date and int(r["FromTime"]) * 100 <= time)):
            return int(r["TimeDiff"])
        i -= 1
        if i < 0:
            return 0
        r = t.records[i]
        return int(r["TimeDiff"]) if int(r["SummerID"]) == sid else 0

    def gregorian_start_at(self, state: str, place: str, date: int) -> int:
        """Date number; 15220101 when not found, as the program's default."""
        default = 15220101
        if date > 19300101 or not state or not place:
            return default
        s = self.states.find_key((state,))
        if s is None:
            return default
        p = self.places.find_key((s["StateID"], place))
        if p is None:
            return default
        z = self.zoneid.find_key((int(p["ZoneRef"]),))
        return int(z["GregDate"]) if z else default


def minutes(offset_number: int) -> int:
    """hours*100 + minutes (signed) -> minutes with the same sign."""
    sign = -1 if offset_number < 0 else 1
    h, m = divmod(abs(offset_number), 100)
    return sign * (h * 60 + m)


def source_tzdata_version() -> str | None:
    """The tzdata version the committed zone tables were generated from."""
    text = (ROOT / "tools" / "refdata" / "SOURCES.txt").read_text(encoding="utf-8")
    for line in text.splitlines():
        if line.startswith("tzdata "):
            return line.split()[1]
    return None


def installed_tzdata_version() -> str | None:
    try:
        with open("/usr/share/zoneinfo/tzdata.zi", encoding="ascii") as f:
            first = f.readline()
    except OSError:
        return None
    return first.split()[2] if first.startswith("# version ") else None
