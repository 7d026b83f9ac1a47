"""The delivered zone and summer-time history, read exactly as the program
reads it, against known historical offsets and against Python's zoneinfo
(the same tz database the tables were generated from)."""

from __future__ import annotations

import datetime
import random
import unittest
import zoneinfo

from seedtables import (DataStore, installed_tzdata_version, minutes,
                        source_tzdata_version, table)


def local_offset(store: DataStore, zone: str, date: int, minute: int) -> tuple[int, int, int]:
    """(zone offset number, summer offset number, total minutes EAST) that
    the name dialog fills in for a birth on this date number at this many
    minutes after midnight on the local clock."""
    z = store.zone_offset_at(zone, date)
    s = store.summer_offset_at(zone, date, (minute // 60) * 10000 + minute % 60 * 100)
    # universal time = clock time + zone - summer
    return z, s, -minutes(z) + minutes(s)


def gregorian_start(zone: str) -> int:
    return next(int(r["GregDate"]) for r in table("ZONEID") if r["ZoneName"] == zone)


def true_moment(date: int, minute: int, gregorian_start: int) -> datetime.datetime:
    """The moment a user means: a date before the region's Gregorian start
    is a Julian date."""
    y, m, d = date // 10000, date // 100 % 100, date % 100
    if date < gregorian_start:
        a = (14 - m) // 12
        yy, mm = y + 4800 - a, m + 12 * a - 3
        jdn = d + (153 * mm + 2) // 5 + 365 * yy + yy // 4 - 32083
        day = datetime.date.fromordinal(jdn - 1721425)
    else:
        day = datetime.date(y, m, d)
    return datetime.datetime.combine(day, datetime.time()) + datetime.timedelta(minutes=minute)


def zoneinfo_minutes(zone: str, when: datetime.datetime, fold: int = 0) -> float:
    return when.replace(tzinfo=zoneinfo.ZoneInfo(zone), fold=fold).utcoffset().total_seconds() / 60


def parse(text: str) -> tuple[int, int]:
    day, clock = text.split()
    y, m, d = (int(v) for v in day.split("-"))
    h, mi = (int(v) for v in clock.split(":"))
    return y * 10000 + m * 100 + d, h * 60 + mi


def same_tzdata() -> bool:
    return installed_tzdata_version() == source_tzdata_version()


# zone, local clock time, true offset in minutes east, and where the split
# is plain, the zone and summer values the dialog shows (offset numbers:
# zone west positive, summer positive when clocks are ahead).
KNOWN = [
    ("Europe/London", "1941-06-15 12:00", 120, 0, 200),  # double summer time
    ("Europe/London", "1941-01-15 12:00", 60, 0, 100),  # summer time all winter
    ("Europe/London", "1990-03-25 00:59", 0, 0, 0),
    ("Europe/London", "1990-03-25 02:00", 60, 0, 100),
    ("Europe/London", "1990-10-28 01:59", 60, 0, 100),  # repeated hour: first pass
    ("Europe/London", "1990-10-28 02:00", 0, 0, 0),
    ("Europe/Copenhagen", "1850-06-01 12:00", 50, -50, 0),  # local mean time 0:50:20
    ("Europe/Copenhagen", "1945-05-15 12:00", 120, -100, 100),
    ("Europe/Copenhagen", "1945-08-20 12:00", 60, -100, 0),
    ("America/New_York", "1850-06-01 12:00", -296, 456, 0),
    ("America/New_York", "1883-11-18 11:00", -296, None, None),  # railway time at noon
    ("America/New_York", "1883-11-18 13:00", -300, None, None),
    ("America/New_York", "1970-01-15 12:00", -300, 500, 0),
    ("America/New_York", "1970-07-01 12:00", -240, 500, 100),
    ("Europe/Paris", "1940-07-01 12:00", 120, -100, 100),  # German occupation
    ("Asia/Kolkata", "1850-06-01 12:00", 353, -553, 0),
    ("Asia/Kolkata", "1942-09-15 12:00", 390, -530, 100),  # war time
    ("Asia/Kolkata", "1950-06-01 12:00", 330, -530, 0),
    ("Europe/Berlin", "1979-07-01 12:00", 60, -100, 0),  # no summer time 1950-1979
    ("Europe/Berlin", "1980-07-01 12:00", 120, -100, 100),
    ("Australia/Sydney", "1999-12-31 23:30", 660, -1000, 100),  # across the new year
    ("Australia/Sydney", "2000-01-01 00:30", 660, -1000, 100),
    ("Australia/Sydney", "2000-07-15 12:00", 600, -1000, 0),
    ("Europe/Moscow", "2014-10-26 01:00", 240, None, None),  # zone moved west at 02:00
    ("Europe/Moscow", "2014-10-26 03:00", 180, -300, 0),
    ("Europe/Dublin", "2020-01-15 12:00", 0, 0, 0),  # files call winter time negative
    ("Europe/Dublin", "2020-07-01 12:00", 60, 0, 100),
    ("Africa/Casablanca", "2024-03-20 12:00", 0, None, None),  # Ramadan
    ("Africa/Casablanca", "2024-06-01 12:00", 60, None, None),
    ("America/Sao_Paulo", "2017-01-15 12:00", -120, 300, 100),
    ("America/Sao_Paulo", "2020-01-15 12:00", -180, 300, 0),
    ("Asia/Tokyo", "1950-07-01 12:00", 600, -900, 100),
    ("Pacific/Kiritimati", "2020-01-01 12:00", 840, -1200, 200),  # beyond 12 hours east
    ("Pacific/Chatham", "2020-07-01 12:00", 765, -1200, 45),
    # Russia counted in the Julian calendar until 1918: summer time began on
    # Gregorian 1 July 1917, Julian 18 June.
    ("Europe/Moscow", "1917-06-17 12:00", 151, -231, 0),
    ("Europe/Moscow", "1917-06-20 12:00", 211, -231, 100),
]


class KnownHistory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.store = DataStore()

    def test_known_cases(self):
        for zone, when_text, want, want_zone, want_summer in KNOWN:
            date, minute = parse(when_text)
            with self.subTest(zone=zone, when=when_text):
                z, s, total = local_offset(self.store, zone, date, minute)
                self.assertEqual(total, want)
                if want_zone is not None:
                    self.assertEqual((z, s), (want_zone, want_summer))
                if same_tzdata():
                    when = true_moment(date, minute, gregorian_start(zone))
                    self.assertLessEqual(abs(zoneinfo_minutes(zone, when) - want), 0.5)

    def test_table_edges(self):
        store = self.store
        london = "Europe/London"
        # before the first record of a region: nothing
        self.assertEqual(store.zone_offset_at(london, 14991231), 0)
        # the record of the start date holds the whole day
        self.assertEqual(store.zone_offset_at("Europe/Copenhagen", 18940101), -100)
        self.assertEqual(store.zone_offset_at("Europe/Copenhagen", 18931231), -50)
        # after the last record of a region, also of the last region of the
        # table; the region with the highest number whose offset is not 0 too,
        # so that "not found" cannot pass
        names = {int(r["ZoneID"]): r["ZoneName"] for r in table("ZONEID")}
        latest = {}
        for r in table("ZONE"):
            zid, start = int(r["ZoneID"]), int(r["StartDate"])
            if zid not in latest or start > latest[zid][0]:
                latest[zid] = (start, int(r["TimeDelta"]))
        last = max(latest)
        nonzero = max(z for z, (_, delta) in latest.items() if delta != 0)
        for zid in (last, nonzero):
            self.assertEqual(store.zone_offset_at(names[zid], 20991231), latest[zid][1], names[zid])
        self.assertEqual(store.zone_offset_at("No/Such_Zone", 20000101), 0)
        self.assertEqual(store.zone_offset_at("", 20000101), 0)
        self.assertEqual(store.summer_offset_at("", 20000101, 120000), 0)

    def test_value_ranges(self):
        regions = {int(r["ZoneID"]): r["ZoneName"] for r in table("ZONEID")}
        summers = {int(r["SummerID"]): r["SummerName"] for r in table("SUMMERID")}
        self.assertEqual(regions, summers)
        self.assertLess(max(regions), 1001)
        first = {}
        for r in table("ZONE"):
            zid, start, delta = int(r["ZoneID"]), int(r["StartDate"]), int(r["TimeDelta"])
            self.assertIn(zid, regions)
            first[zid] = min(first.get(zid, start), start)
            self.assertLessEqual(abs(delta), 1200)
            self.assertLess(abs(delta) % 100, 60)
        self.assertEqual(set(first), set(regions))
        self.assertEqual(set(first.values()), {15000101})
        for r in table("SUMMER"):
            self.assertIn(int(r["SummerID"]), summers)
            self.assertGreaterEqual(int(r["TimeDiff"]), 0)  # shown without sign
            self.assertLess(int(r["TimeDiff"]) % 100, 60)
            self.assertTrue(0 <= int(r["FromTime"]) <= 2359 and int(r["FromTime"]) % 100 < 60)
        for r in table("ZONEID"):
            datetime.date(int(r["GregDate"]) // 10000, int(r["GregDate"]) // 100 % 100,
                          int(r["GregDate"]) % 100)


@unittest.skipUnless(same_tzdata(), "installed tzdata differs from the one the tables came from")
class AgainstZoneinfo(unittest.TestCase):
    """Every zone region, at every recorded change (minute before, minute of,
    and the day's ends) and at random moments 1800-2099."""

    maxDiff = None

    def test_every_region(self):
        store = DataStore()
        # (date number, minute of the day) at which to look, per region
        probes: dict[int, set] = {}
        for r in table("SUMMER"):
            d, t = int(r["FromDate"]), int(r["FromTime"])
            at = t // 100 * 60 + t % 100
            probes.setdefault(int(r["SummerID"]), set()).update(
                {(d, at), (d, at - 1), (d, 0), (d, 1439)})
        for r in table("ZONE"):
            d = int(r["StartDate"])
            probes.setdefault(int(r["ZoneID"]), set()).update({(d, 0), (d, -1), (d, 720)})
        rng = random.Random(1970)
        start = datetime.datetime(1800, 1, 1)
        span = int((datetime.datetime(2100, 1, 1) - start).total_seconds() // 60)
        # Regions with the same records (links of the tz database) are
        # checked once.
        history: dict[int, list] = {}
        for r in table("ZONE"):
            history.setdefault(int(r["ZoneID"]), []).append((r["StartDate"], r["TimeDelta"]))
        for r in table("SUMMER"):
            history.setdefault(int(r["SummerID"]), []).append(
                (r["FromDate"], r["FromTime"], r["TimeDiff"]))
        names, seen = {}, set()
        for r in table("ZONEID"):
            key = tuple(history[int(r["ZoneID"])]) + (r["GregDate"],)
            if key not in seen:
                seen.add(key)
                names[int(r["ZoneID"])] = (r["ZoneName"], int(r["GregDate"]))
        # Midwinter and midsummer noon of every year, so that a missing
        # record shows even where no record points at it.
        seasons = {(y * 10000 + m * 100 + 15, 720) for y in range(1850, 2100) for m in (1, 7)}
        wrong, checked = [], 0
        for zid, (name, greg) in names.items():
            moments = probes.get(zid, set()) | seasons
            for _ in range(100):
                w = start + datetime.timedelta(minutes=rng.randrange(span))
                moments.add((w.year * 10000 + w.month * 100 + w.day, w.hour * 60 + w.minute))
            for date, minute in sorted(moments):
                if minute < 0:  # the last minute of the day before
                    day = true_moment(date, 0, greg) - datetime.timedelta(minutes=1)
                    date, minute = day.year * 10000 + day.month * 100 + day.day, 1439
                    if date < greg:
                        continue  # would be written as a Julian date
                when = true_moment(date, minute, greg)
                if when.year < 1500:
                    continue
                first = zoneinfo_minutes(name, when, 0)
                second = zoneinfo_minutes(name, when, 1)
                if min(first, second) < -12 * 60:
                    continue  # local mean time beyond 12 hours west, cut to 12
                _, _, got = local_offset(store, name, date, minute)
                checked += 1
                # A clock time that occurs twice or not at all may take
                # either offset; any other must match to the rounding of
                # local mean time to whole minutes.
                if min(abs(got - first), abs(got - second)) <= 0.5:
                    continue
                # Changes from or to local mean time to the second are
                # written to the nearest minute.
                near = [zoneinfo_minutes(name, when + datetime.timedelta(minutes=d), fold)
                        for d in (-1, 1) for fold in (0, 1)]
                if any(v % 1 for v in [first] + near) and any(abs(got - v) <= 0.5 for v in near):
                    continue
                wrong.append(f"{name} {date} {minute // 60:02d}:{minute % 60:02d}: "
                             f"{got} != {first}")
        self.assertGreater(checked, 100000)
        self.assertEqual(wrong[:20], [], f"{len(wrong)} wrong")


if __name__ == "__main__":
    unittest.main()
