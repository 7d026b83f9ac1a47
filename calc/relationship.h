// The two charts of a relationship itself, cast from two partners' charts:
// the composite chart (every point at the shorter-arc midpoint of the
// partners' points, houses from the composite Midheaven) and the Davison
// chart (an ordinary chart for the midpoint in time and on the globe).
#pragma once

#include "calc/horoscope.h"

namespace zyn {

// The midpoint of two longitudes on the shorter arc between them, [0, 2π):
// 350° and 10° give 0°. Points exactly opposite take the midpoint 90° ahead
// of the first.
Radians ShorterArcMidpoint(Radians a, Radians b);

// A place on the globe in decimal degrees, north and east positive.
struct TGlobePlace {
    Degrees latitude = 0;
    Degrees longitudeEast = 0;
};
// The midpoint of the great-circle arc between two places. Antipodal places
// have no single one: then the mean latitude and the shorter-arc midpoint of
// the longitudes.
TGlobePlace GreatCircleMidpoint(const TGlobePlace& a, const TGlobePlace& b);

// The right ascension of an ecliptic longitude (on the ecliptic, latitude 0)
// for the obliquity, [0, 2π): the sidereal angle at which it culminates.
Radians RightAscensionOfEcliptic(Radians longitude, Radians obliquity);

// The composite chart of two active charts, cast into `target` (its partner
// link and orbs stay; it ends active):
// - Sun .. North Node at the shorter-arc midpoints, the South Node opposite
//   the North Node; a body is retrograde when it is in both charts;
// - houses by the derived-ARMC method: the Midheaven at the midpoint of the
//   two astronomical Midheavens, the sidereal angle at which it culminates
//   (for the mean of the two true obliquities), and the house system of the
//   first chart at the mean of the two latitudes;
// - aspects within the chart under the target's orbs;
// - for reference the birth data of the Davison moment (in UT) at the mean
//   latitude and the midpoint of the longitudes; the name "A & B".
// The birth time counts as unknown when either partner's is.
void CastComposite(THoroscope& target, const THoroscope& first, const THoroscope& second);

// The Davison moment and place of two charts: the midpoint of their UT
// Julian days, rounded to the minute (the chart's clock counts whole
// minutes; the Moon moves at most 0.25' in the half minute), and the
// great-circle midpoint of their places, rounded to the arc second.
struct TDavisonMidpoint {
    PackedDate date;           // YYYY.MMDD, Julian before 1582-10-15, Gregorian from then
    PackedHM time;             // UT, H.MM
    PackedDMS latitude;        // positive north
    PackedDMS longitude;       // positive west, as a chart holds it
    PackedDate gregorianStart; // 1582.1015: the calendar of `date`
};
TDavisonMidpoint DavisonMidpoint(const THoroscope& first, const THoroscope& second);

// The Davison chart: an ordinary chart for the midpoint moment in UT (zone
// and summer time 0) and place, with the first chart's house system; the
// birth time counts as unknown when either partner's is. `target` ends
// active with the name "A & B".
void CastDavison(THoroscope& target, const THoroscope& first, const THoroscope& second);

} // namespace zyn
