"""Builds the zone and summer-time history tables (ZONEID, ZONE, SUMMERID,
SUMMER) from the compiled time-zone files.

How the program reads these tables decides how they are written:
- the zone offset in force on a local date is that of the ZONE record with
  the latest "StartDate" not after the date (no time of day);
- the summer offset at a local date and clock time is that of the SUMMER
  record with the latest ("FromDate", "FromTime") not after it, and a region
  has at most one SUMMER record per date (the key is region and date);
- the chart takes universal time = clock time + zone - summer, with offsets
  positive WEST, the zone within -12..12 hours and the summer offset shown to
  the user without sign, so it must never be negative.

A change of standard offset at a clock time other than midnight therefore
cannot be written as a ZONE record alone. It is moved to midnight and the
difference is carried by a SUMMER record for the hours between midnight and
the change, so that zone + summer still gives the true offset of every
minute. The same carrying writes offsets beyond 12 hours east (Kiribati,
Tonga, Samoa, Chatham) as a zone of 12 hours east plus a summer part.

Offsets are handled here in minutes EAST (as the files store them) and
negated when written.
"""

from __future__ import annotations

import calendar
import dataclasses
import datetime
from pathlib import Path

from tzif import expand, read_tzif

EPOCH = datetime.datetime(1970, 1, 1)
# Start of the first ZONE record of every region, the earliest birth year the
# program accepts: the offset before the first recorded change (local mean
# time) holds from then on.
FIRST_DATE = datetime.date(1500, 1, 1)
# Summer-time rules are expanded up to the end of the latest year the
# program accepts for a birth.
LAST_YEAR = 2099
MAX_ZONE = 12 * 60  # the chart accepts zone offsets of at most 12 hours
# A non-summer stretch between two "negative summer time" stretches is taken
# as summer time of the lower offset when it is shorter than this (Ireland
# since 1971, Namibia 1994-2017, Morocco since 2018): see _split.
SHORT_STRETCH = 400 * 86400


@dataclasses.dataclass
class Interval:
    utc: int | None  # start (Unix seconds); None for "since always"
    total: int  # minutes east, rounded
    isdst: bool
    exact: int = 0  # seconds east, as the file gives it
    std: int = 0  # minutes east
    dst: int = 0  # minutes, >= 0 after _split


def round_minutes(seconds: int) -> int:
    sign = -1 if seconds < 0 else 1
    return sign * ((abs(seconds) + 30) // 60)


def intervals_of(path: Path) -> list[Interval]:
    history = read_tzif(path)
    until = calendar.timegm((LAST_YEAR + 1, 1, 1, 0, 0, 0))
    first = history.initial
    result = [Interval(None, round_minutes(first.utoff), first.isdst, first.utoff)]
    for t in expand(history, until):
        iv = Interval(t.utc, round_minutes(t.after.utoff), t.after.isdst, t.after.utoff)
        if (iv.total, iv.isdst) != (result[-1].total, result[-1].isdst):
            result.append(iv)
        else:
            result[-1].exact = iv.exact  # the clock in force up to the next change
    return result


def _end(ivs: list[Interval], i: int) -> float:
    return ivs[i + 1].utc if i + 1 < len(ivs) else float("inf")


def _split(ivs: list[Interval]) -> None:
    """Sets std and dst of every interval: standard offset = the offset of the
    nearest non-summer stretch, summer = the rest. Summer time that would be
    negative (the files mark Irish winter time, Namibian winter time 1994-2017
    and Moroccan Ramadan time as summer time below standard time) is read the
    other way round: the lower offset is standard, and the short higher
    stretches between are its summer time."""
    for iv in ivs:
        iv.std, iv.dst = iv.total, 0
    negative = []
    for i, iv in enumerate(ivs):
        if not iv.isdst:
            continue
        # Candidates from the nearest non-summer stretch on either side. When
        # the standard offset changed during summer time (France 1940), the
        # two differ; the one nearer to the usual hour is taken.
        before = next((ivs[j] for j in range(i - 1, -1, -1) if not ivs[j].isdst), None)
        after = next((ivs[j] for j in range(i + 1, len(ivs)) if not ivs[j].isdst), None)
        amounts = [iv.total - n.total for n in (before, after) if n is not None]
        positive = [a for a in amounts if a > 0]
        if positive:
            amount = min(positive, key=lambda a: (abs(a - 60), a))
            iv.std, iv.dst = iv.total - amount, amount
        elif any(a < 0 for a in amounts):
            negative.append(i)
    for i in negative:
        low = ivs[i].total
        for j in (i - 1, i + 1):
            if 0 <= j < len(ivs) and not ivs[j].isdst and ivs[j].total > low \
                    and ivs[j].utc is not None and _end(ivs, j) - ivs[j].utc < SHORT_STRETCH:
                ivs[j].std, ivs[j].dst = low, ivs[j].total - low
    for iv in ivs:
        if iv.std > MAX_ZONE:
            iv.dst += iv.std - MAX_ZONE
            iv.std = MAX_ZONE
        elif iv.std < -MAX_ZONE:
            # Only local mean time before 1845-1901 on a few western Pacific
            # islands and in Manila lies more than 12 hours west; the summer
            # part cannot be negative, so this offset is cut to 12 hours.
            iv.std = -MAX_ZONE


@dataclasses.dataclass
class Event:
    date: datetime.date  # local date on the clock in force before the change
    minute: int  # minutes after midnight on that clock, 0..1439
    old_std: int
    old_dst: int
    new_std: int
    new_dst: int


def events_of(ivs: list[Interval]) -> list[Event]:
    merged = [ivs[0]]
    prev_exact = {}
    for before, iv in zip(ivs, ivs[1:]):
        if (iv.std, iv.dst) != (merged[-1].std, merged[-1].dst):
            merged.append(iv)
            prev_exact[id(iv)] = before.exact
    events = []
    for prev, iv in zip(merged, merged[1:]):
        # The change is written in the clock time in force before it (local
        # mean time to the second, so that a change at midnight stays there):
        # a clock time that occurs twice when clocks go back is taken the
        # first time.
        wall = EPOCH + datetime.timedelta(seconds=iv.utc + prev_exact[id(iv)])
        wall = (wall + datetime.timedelta(seconds=30)).replace(second=0, microsecond=0)
        events.append(Event(wall.date(), wall.hour * 60 + wall.minute,
                            prev.std, prev.dst, iv.std, iv.dst))
    return events


@dataclasses.dataclass
class History:
    zone: dict[datetime.date, int]  # StartDate -> minutes east
    summer: dict[datetime.date, tuple[int, int]]  # FromDate -> (minute, minutes)
    inexact: list[str]  # changes that could not be written exactly


ONE_DAY = datetime.timedelta(days=1)


def build_history(ivs: list[Interval]) -> History:
    _split(ivs)
    first = ivs[0]
    h = History({FIRST_DATE: first.std}, {}, [])
    if first.dst:
        h.summer[FIRST_DATE] = (0, first.dst)
    events = events_of(ivs)
    # Dates of later events, so that an earlier one does not take their date.
    taken_later = {}
    for e in events:
        taken_later.setdefault(e.date, 0)
        taken_later[e.date] += 1

    for e in events:
        taken_later[e.date] -= 1
        d, t = e.date, e.minute
        a, b = e.old_std, e.new_std

        def free(day, own=False):
            return day not in h.summer and (own or not taken_later.get(day))

        if a == b:
            options = [({}, {d: (t, e.new_dst)})]
        elif t == 0:
            options = [({d: b}, {d: (0, e.new_dst)} if e.new_dst != e.old_dst else {})]
        else:
            options = []
            # Keep the old zone through the day; the summer part carries the
            # new offset from the change to midnight.
            if b + e.new_dst - a >= 0:
                options.append(({d + ONE_DAY: b},
                                 {d: (t, b + e.new_dst - a), d + ONE_DAY: (0, e.new_dst)}))
            # Take the new zone from the day before; the summer part carries
            # the old offset until the change.
            if a + e.old_dst - b >= 0:
                options.append(({d - ONE_DAY: b},
                                 {d - ONE_DAY: (0, a + e.old_dst - b), d: (t, e.new_dst)}))
        chosen = None
        for zone, summer in options:
            if all(free(day, own=(day == d)) for day in summer) and \
                    all(day > max(h.zone) for day in zone):
                chosen = (zone, summer)
                break
        if chosen is None:
            # Nearest whole day: the minutes between midnight and the change,
            # or between the change and midnight, get the other offset.
            if a == b:
                zone, summer = {}, {d: (t, e.new_dst)}
            else:
                day = d if t < 720 else d + ONE_DAY
                zone, summer = {day: b}, {day: (0, e.new_dst)}
            summer = {k: v for k, v in summer.items() if k not in h.summer}
            chosen = (zone, summer)
            h.inexact.append(f"{d.isoformat()} {t // 60:02d}:{t % 60:02d}")
        zone, summer = chosen
        for day, value in zone.items():
            h.zone[day] = value
        for day, value in summer.items():
            h.summer[day] = value
    # Drop records that change nothing.
    h.zone = _squeeze(h.zone, lambda v: v, None)
    h.summer = _squeeze(h.summer, lambda v: v[1], 0)
    return h


def _squeeze(records: dict, value, before) -> dict:
    result, last = {}, before
    for k in sorted(records):
        if value(records[k]) != last:
            result[k] = records[k]
        last = value(records[k])
    return result

