"""The date from which each country counts in the Gregorian calendar: the
first Gregorian day after the last Julian one. A birth date before it is
taken as a Julian date.

Sources (where they disagree by a few days the date of the capital's area is
taken, and the source named first wins):
- Wikipedia, "List of adoption dates of the Gregorian calendar by country"
  (its table of historic areas, last Julian and first Gregorian day);
- Explanatory Supplement to the Astronomical Ephemeris and the American
  Ephemeris and Nautical Almanac (1961), section on calendar reform;
- E. Poulsen, "The transition from Julian to Gregorian Calendar",
  Rundetaarn observatory, Copenhagen;
- C. Toendering, "Calendar FAQ", section "When did country X change";
- US Social Security Administration, POMS GN 00307.180 "Gregorian/Julian
  Calendar" (eastern Europe).

Only countries that counted in the Julian calendar before their change are
listed. Countries that moved to the Gregorian calendar from another calendar
(China 1912, Japan 1873, Korea 1896, Thailand, the Islamic, Hindu, Coptic
and Ethiopian calendars ...) get the default like the Catholic countries of
1582: their older dates reach a chart only after conversion, which yields
Gregorian dates. Some areas went back and forth (Lithuania and Courland were
Gregorian from 1586/1617 until the Russian annexation, Sweden kept a calendar
of its own from 1700 to 1712); one date per zone region cannot express that,
and the latest change is given.
"""

import datetime

DEFAULT = datetime.date(1582, 10, 15)

# ISO 3166-1 alpha-2 code -> first Gregorian date.
BY_COUNTRY = {
    # 1582/1583: France, the Low Countries, Habsburg lands
    "FR": datetime.date(1582, 12, 20),
    "LU": datetime.date(1582, 12, 25),
    "BE": datetime.date(1583, 1, 1),  # Brabant, Flanders, Hainaut
    "NL": datetime.date(1583, 1, 1),  # Holland and Zeeland; the east 1700-1701
    "AT": datetime.date(1583, 10, 31),  # Lower and Upper Austria
    "CZ": datetime.date(1584, 1, 17),  # Bohemia and Moravia
    "HU": datetime.date(1587, 11, 1),
    "SK": datetime.date(1587, 11, 1),  # then part of Hungary
    # Protestant states
    "DE": datetime.date(1700, 3, 1),  # Protestant states; Catholic ones 1583-1585
    "DK": datetime.date(1700, 3, 1),
    "NO": datetime.date(1700, 3, 1),
    "FO": datetime.date(1700, 3, 1),
    "GL": datetime.date(1700, 3, 1),
    "SJ": datetime.date(1700, 3, 1),
    "IS": datetime.date(1700, 11, 28),
    "CH": datetime.date(1701, 1, 12),  # Zurich, Bern, Basel; Catholic cantons 1584
    # Great Britain and the colonies it held in 1752
    "GB": datetime.date(1752, 9, 14),
    "IE": datetime.date(1752, 9, 14),
    "IM": datetime.date(1752, 9, 14),
    "JE": datetime.date(1752, 9, 14),
    "GG": datetime.date(1752, 9, 14),
    "US": datetime.date(1752, 9, 14),
    "CA": datetime.date(1752, 9, 14),
    "BM": datetime.date(1752, 9, 14),
    "BS": datetime.date(1752, 9, 14),
    "BB": datetime.date(1752, 9, 14),
    "JM": datetime.date(1752, 9, 14),
    "AG": datetime.date(1752, 9, 14),
    "KN": datetime.date(1752, 9, 14),
    "MS": datetime.date(1752, 9, 14),
    "SE": datetime.date(1753, 3, 1),
    "FI": datetime.date(1753, 3, 1),
    "AX": datetime.date(1753, 3, 1),
    # Eastern Europe and the former Russian Empire
    "AL": datetime.date(1912, 11, 28),
    "LT": datetime.date(1915, 5, 25),  # Kovno and Vilna governorates
    "BG": datetime.date(1916, 4, 14),
    "TR": datetime.date(1917, 3, 1),  # Ottoman fiscal (Rumi) calendar
    "RU": datetime.date(1918, 2, 14),
    "BY": datetime.date(1918, 2, 14),
    "LV": datetime.date(1918, 2, 14),
    "KZ": datetime.date(1918, 2, 14),
    "KG": datetime.date(1918, 2, 14),
    "TJ": datetime.date(1918, 2, 14),
    "TM": datetime.date(1918, 2, 14),
    "UZ": datetime.date(1918, 2, 14),
    "EE": datetime.date(1918, 3, 1),
    "UA": datetime.date(1918, 3, 1),
    "AM": datetime.date(1918, 5, 1),  # Transcaucasian republic
    "AZ": datetime.date(1918, 5, 1),
    "GE": datetime.date(1918, 5, 1),
    "RS": datetime.date(1919, 1, 28),  # Kingdom of Serbs, Croats and Slovenes
    "ME": datetime.date(1919, 1, 28),
    "MK": datetime.date(1919, 1, 28),
    "XK": datetime.date(1919, 1, 28),
    "RO": datetime.date(1919, 4, 14),
    "MD": datetime.date(1919, 4, 14),  # Bessarabia, then part of Romania
    "GR": datetime.date(1923, 3, 1),
}

# Zone regions whose area changed at another date than the rest of their
# country.
BY_ZONE = {
    # Russian America until its transfer to the United States
    **{z: datetime.date(1867, 10, 18) for z in (
        "America/Anchorage", "America/Juneau", "America/Sitka", "America/Yakutat",
        "America/Nome", "America/Metlakatla", "America/Adak", "America/Atka",
        "US/Alaska", "US/Aleutian")},
    # New France (Quebec) counted in the French calendar
    **{z: datetime.date(1582, 12, 20) for z in (
        "America/Toronto", "America/Montreal", "America/Nipigon",
        "America/Thunder_Bay", "Canada/Eastern")},
    "Europe/Kaliningrad": datetime.date(1610, 9, 2),  # Duchy of Prussia
    "Europe/Uzhgorod": datetime.date(1587, 11, 1),  # Transcarpathia, Hungarian
}


def gregorian_start(zone_name: str, country: str | None) -> datetime.date:
    if zone_name in BY_ZONE:
        return BY_ZONE[zone_name]
    return BY_COUNTRY.get(country or "", DEFAULT)
