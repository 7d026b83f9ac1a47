"""Reads compiled time-zone files (TZif, RFC 8536) and expands their POSIX TZ
footer, so that every change of UTC offset of a zone can be listed up to a
chosen year.

Offsets here are seconds EAST of Greenwich (as TZif stores them); the seed
tables use the opposite sign, which the caller applies.
"""

from __future__ import annotations

import calendar
import dataclasses
import datetime
import re
import struct
from pathlib import Path

# Transitions before this moment (0001-01-01 UTC) are zic's "big bang"
# markers and carry no history.
EARLIEST_UTC = -62135596800


@dataclasses.dataclass(frozen=True)
class LocalType:
    utoff: int  # seconds east of UTC
    isdst: bool
    abbr: str


@dataclasses.dataclass(frozen=True)
class Transition:
    utc: int  # Unix seconds at which `after` begins
    after: LocalType


@dataclasses.dataclass
class ZoneHistory:
    initial: LocalType  # in force before the first transition
    transitions: list[Transition]
    footer: str  # POSIX TZ string for moments after the last transition


class TzifError(ValueError):
    pass


def _parse_block(data: bytes, pos: int, time_size: int):
    if data[pos:pos + 4] != b"TZif":
        raise TzifError("missing TZif magic")
    version = data[pos + 4:pos + 5]
    isutcnt, isstdcnt, leapcnt, timecnt, typecnt, charcnt = struct.unpack(
        ">6l", data[pos + 20:pos + 44])
    pos += 44
    fmt = ">%d%s" % (timecnt, "q" if time_size == 8 else "l")
    times = struct.unpack(fmt, data[pos:pos + timecnt * time_size])
    pos += timecnt * time_size
    indices = data[pos:pos + timecnt]
    pos += timecnt
    raw_types = []
    for _ in range(typecnt):
        utoff, isdst, idx = struct.unpack(">lBB", data[pos:pos + 6])
        raw_types.append((utoff, isdst, idx))
        pos += 6
    chars = data[pos:pos + charcnt]
    pos += charcnt
    pos += leapcnt * (time_size + 4) + isstdcnt + isutcnt
    types = []
    for utoff, isdst, idx in raw_types:
        end = chars.index(b"\0", idx)
        types.append(LocalType(utoff, bool(isdst), chars[idx:end].decode("ascii")))
    return version, times, indices, types, pos


def read_tzif(path: Path) -> ZoneHistory:
    data = Path(path).read_bytes()
    version, times, indices, types, pos = _parse_block(data, 0, 4)
    footer = ""
    if version >= b"2":
        version, times, indices, types, pos = _parse_block(data, pos, 8)
        nl = data.index(b"\n", pos + 1)
        footer = data[pos + 1:nl].decode("ascii")
    if not types:
        raise TzifError(f"{path}: no local time types")
    transitions = [Transition(t, types[i]) for t, i in zip(times, indices)
                   if t >= EARLIEST_UTC]
    initial = types[0]
    skipped = [types[i] for t, i in zip(times, indices) if t < EARLIEST_UTC]
    if skipped:
        initial = skipped[-1]
    return ZoneHistory(initial, transitions, footer)


# --- POSIX TZ strings ------------------------------------------------------

_NAME = r"(?:<[^>]*>|[A-Za-z]{3,})"
_OFFSET = r"[+-]?\d{1,3}(?::\d{1,2}){0,2}"
_TZ_RE = re.compile(
    rf"^(?P<std>{_NAME})(?P<stdoff>{_OFFSET})"
    rf"(?:(?P<dst>{_NAME})(?P<dstoff>{_OFFSET})?"
    rf",(?P<start>[^,/]+)(?:/(?P<starttime>{_OFFSET}))?"
    rf",(?P<end>[^,/]+)(?:/(?P<endtime>{_OFFSET}))?)?$")


def _hms(text: str) -> int:
    sign = -1 if text.startswith("-") else 1
    parts = [int(p) for p in text.lstrip("+-").split(":")]
    parts += [0] * (3 - len(parts))
    return sign * (parts[0] * 3600 + parts[1] * 60 + parts[2])


@dataclasses.dataclass(frozen=True)
class PosixRule:
    std: LocalType
    dst: LocalType | None
    start: str = ""
    start_time: int = 7200
    end: str = ""
    end_time: int = 7200

    def _day(self, year: int, rule_date: str) -> int:
        """Unix day number (days since 1970-01-01) of a rule date."""
        jan1 = calendar.timegm((year, 1, 1, 0, 0, 0)) // 86400
        if rule_date.startswith("J"):  # 1..365, February 29 never counted
            n = int(rule_date[1:])
            leap = calendar.isleap(year) and n >= 60
            return jan1 + n - 1 + (1 if leap else 0)
        if rule_date.startswith("M"):
            month, week, weekday = (int(p) for p in rule_date[1:].split("."))
            first = calendar.timegm((year, month, 1, 0, 0, 0)) // 86400
            # 1970-01-01 was a Thursday (weekday 4, Sunday = 0).
            first_wd = (first + 4) % 7
            day = first + (weekday - first_wd) % 7 + (week - 1) * 7
            last = first + calendar.monthrange(year, month)[1] - 1
            while day > last:
                day -= 7
            return day
        return jan1 + int(rule_date)  # zero-based, February 29 counted

    def transitions(self, year: int) -> list[Transition]:
        """The (at most two) transitions of one calendar year, in UTC order."""
        if self.dst is None:
            return []
        on = self._day(year, self.start) * 86400 + self.start_time - self.std.utoff
        off = self._day(year, self.end) * 86400 + self.end_time - self.dst.utoff
        return sorted([Transition(on, self.dst), Transition(off, self.std)],
                      key=lambda t: t.utc)


def parse_posix_tz(text: str) -> PosixRule:
    m = _TZ_RE.match(text)
    if not m:
        raise TzifError(f"unsupported TZ string {text!r}")
    std = LocalType(-_hms(m["stdoff"]), False, m["std"].strip("<>"))
    if not m["dst"]:
        return PosixRule(std, None)
    dstoff = -_hms(m["dstoff"]) if m["dstoff"] else std.utoff + 3600
    dst = LocalType(dstoff, True, m["dst"].strip("<>"))
    return PosixRule(std, dst, m["start"],
                     _hms(m["starttime"]) if m["starttime"] else 7200,
                     m["end"], _hms(m["endtime"]) if m["endtime"] else 7200)


def expand(history: ZoneHistory, until_utc: int) -> list[Transition]:
    """Every transition before `until_utc`: the explicit ones, then those of
    the footer rule. A rule that keeps summer time all year adds nothing."""
    result = list(history.transitions)
    if not history.footer:
        return result
    rule = parse_posix_tz(history.footer)
    last_utc = result[-1].utc if result else EARLIEST_UTC
    current = result[-1].after if result else history.initial
    if rule.dst is None:
        return result
    first_year = max(1970, _year_of(last_utc))
    last_year = _year_of(until_utc)
    for year in range(first_year, last_year + 1):
        for t in rule.transitions(year):
            if last_utc < t.utc < until_utc and t.after != current:
                result.append(t)
                current = t.after
                last_utc = t.utc
    return result


def _year_of(utc: int) -> int:
    return (datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=utc)).year
