"""The delivered atlas (STATES, PLACES per language) and calendar dates, and
the rules that make place names unique."""

from __future__ import annotations

import tempfile
import unittest
from pathlib import Path

from seedtables import DataStore, table

import atlas
import seedtsv

LANGUAGES = ("UK", "DK")


def degrees(angle_number: int) -> float:
    sign = -1 if angle_number < 0 else 1
    d, m = divmod(abs(angle_number), 100)
    return sign * (d + m / 60)


def east_of(west_bound: float, lon: float) -> float:
    """How far east of the western bound a longitude lies, 0..360."""
    return (lon - west_bound) % 360


class DeliveredAtlas(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.states = {lang: table("STATES" + lang) for lang in LANGUAGES}
        cls.places = {lang: table("PLACES" + lang) for lang in LANGUAGES}
        cls.zone_ids = {r["ZoneID"] for r in table("ZONEID")}
        cls.summer_ids = {r["SummerID"] for r in table("SUMMERID")}

    def test_names_unique_and_short(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                seen = set()
                for r in self.places[lang]:
                    key = (r["StateID"], r["PlaceName"].casefold())
                    self.assertNotIn(key, seen, r)
                    seen.add(key)
                    name = r["PlaceName"]
                    self.assertTrue(0 < len(name) <= 48 and name == name.strip(), name)
                states = [r["StateName"].casefold() for r in self.states[lang]]
                self.assertEqual(len(states), len(set(states)))
                self.assertTrue(all(len(s) <= 48 for s in states))
        self.assertGreater(len(self.places["UK"]), 190000)

    def test_references_exist(self):
        ids = {r["StateID"] for r in self.states["UK"]}
        self.assertEqual(ids, {r["StateID"] for r in self.states["DK"]})
        self.assertTrue(all(len(i) == 4 and i < "1001" for i in ids))
        for lang in LANGUAGES:
            for r in self.places[lang]:
                self.assertIn(r["StateID"], ids)
                self.assertRegex(r["ZoneRef"], r"^\d{4}$")
                self.assertIn(str(int(r["ZoneRef"])), self.zone_ids, r)
                self.assertIn(str(int(r["SummerRef"])), self.summer_ids, r)

    def test_bounds_hold_places(self):
        for lang in LANGUAGES:
            states = {r["StateID"]: r for r in self.states[lang]}
            for p in self.places[lang]:
                s = states[p["StateID"]]
                lat, lon = int(p["Latitude"]), int(p["Longitude"])
                for v, limit in ((lat, 9000), (lon, 18000)):
                    self.assertTrue(abs(v) <= limit and abs(v) % 100 < 60, p)
                self.assertTrue(int(s["MinLatitude"]) <= lat <= int(s["MaxLatitude"]), (s, p))
                # Longitudes are west positive; the western bound may lie east
                # of the eastern one for a country across the 180th meridian.
                west = -degrees(int(s["MinLongitude"]))
                east = -degrees(int(s["MaxLongitude"]))
                self.assertLessEqual(east_of(west, -degrees(lon)), east_of(west, east) + 1e-9,
                                     (s, p))

    def test_springfield(self):
        us = [r for r in self.places["UK"] if r["StateID"] == "0840"]
        names = {r["PlaceName"]: r for r in us}
        # the most populous keeps the plain name: Springfield, Missouri
        self.assertEqual((names["Springfield"]["Latitude"], names["Springfield"]["Longitude"]),
                         ("3713", "9318"))
        self.assertEqual((names["Springfield (Illinois)"]["Latitude"],
                          names["Springfield (Illinois)"]["Longitude"]), ("3948", "8939"))
        self.assertIn("Springfield (Massachusetts)", names)

    def test_country_names(self):
        uk = {r["StateID"]: r["StateName"] for r in self.states["UK"]}
        dk = {r["StateID"]: r["StateName"] for r in self.states["DK"]}
        for sid, english, danish in (("0208", "Denmark", "Danmark"),
                                     ("0826", "United Kingdom", "Storbritannien"),
                                     ("0276", "Germany", "Tyskland"),
                                     ("0410", "South Korea", "Sydkorea"),
                                     ("0643", "Russia", "Rusland")):
            self.assertEqual((uk[sid], dk[sid]), (english, danish))

    def test_gregorian_start(self):
        greg = {r["ZoneName"]: int(r["GregDate"]) for r in table("ZONEID")}
        for zone, date in (("Europe/London", 17520914), ("Europe/Copenhagen", 17000301),
                           ("Europe/Moscow", 19180214), ("Europe/Athens", 19230301),
                           ("America/Anchorage", 18671018), ("America/Toronto", 15821220),
                           ("America/New_York", 17520914), ("Asia/Tokyo", 15821015),
                           ("Etc/UTC", 15821015), ("Europe/Rome", 15821015)):
            self.assertEqual(greg[zone], date, zone)
        uk, dk = DataStore("UK"), DataStore("DK")
        self.assertEqual(uk.gregorian_start_at("United Kingdom", "London", 17000101), 17520914)
        self.assertEqual(dk.gregorian_start_at("Danmark", "Copenhagen", 19300101), 17000301)
        self.assertEqual(dk.gregorian_start_at("Danmark", "Copenhagen", 19300102), 15220101)
        self.assertEqual(uk.gregorian_start_at("United Kingdom", "Nowhere", 17000101), 15220101)


def place(gid, name, pop, admin1, admin2="", lat=40.0, lon=-89.0, country="US"):
    return atlas.Place(gid, name, lat, lon, "PPL", country, admin1, admin2, pop, "America/Chicago")


class Labels(unittest.TestCase):
    ADMIN1 = {"US.IL": "Illinois", "US.MO": "Missouri", "US.OR": "Oregon"}
    ADMIN2 = {"US.IL.167": "Sangamon County", "US.IL.019": "Champaign County"}

    def test_disambiguation(self):
        places = [
            place(1, "Springfield", 100, "IL", "167", 39.80, -89.64),
            place(2, "Springfield", 200, "MO", "", 37.22, -93.30),
            place(3, "Springfield", 50, "IL", "019", 40.10, -88.20),
            place(4, "Springfield", 40, "IL", "019", 40.60, -88.90),
            place(5, "Springfield", 30, "MO", "", 37.225, -93.305),  # the same place again
            place(6, "springfield", 10, "OR", "", 44.05, -123.02),
            place(7, "Springfield Lakes", 5, "IL"),
            place(8, "A" * 60, 5, "IL"),
        ]
        kept = atlas.label_places(places, self.ADMIN1, self.ADMIN2)
        labels = {p.geoname_id: p.label for p in kept}
        self.assertEqual(labels, {
            2: "Springfield",
            1: "Springfield (Illinois)",
            3: "Springfield (Champaign County, Illinois)",
            4: "Springfield (Illinois, 40°36'N 88°54'W)",
            6: "springfield (Oregon)",
            7: "Springfield Lakes",
            8: "A" * 47 + "…",
        })

    def test_longitude_bounds(self):
        # Fiji lies across the 180th meridian: west bound 177E, east bound 178W.
        self.assertEqual(atlas.longitude_bounds([177.0, 179.5, -179.0, -178.0]), (177.0, -178.0))
        self.assertEqual(atlas.longitude_bounds([8.1, 15.2, 12.5]), (8.1, 15.2))

    def test_angle_numbers(self):
        self.assertEqual(atlas.angle_number(55.999), 5600)  # 59.94' rounds up to a degree
        self.assertEqual(atlas.angle_number(-12.5), -1230)
        self.assertEqual(atlas.angle_number(-0.001), 0)


class TableFiles(unittest.TestCase):
    def test_round_trip(self):
        rows = [(1, "tab\there", None), (2, "line\nbreak\r\\", "")]
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / "T.tsv"
            seedtsv.write_table(path, ["A", "B", "C"], rows)
            text = path.read_text(encoding="utf-8")
            self.assertEqual(text, "A\tB\tC\n1\ttab\\there\t\\N\n2\tline\\nbreak\\r\\\\\t\n")
            fields, back = seedtsv.read_table(path)
        self.assertEqual(fields, ["A", "B", "C"])
        self.assertEqual(back, [["1", "tab\there", None], ["2", "line\nbreak\r\\", ""]])


if __name__ == "__main__":
    unittest.main()
