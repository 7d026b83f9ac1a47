/*
 * Casts the two relationship charts from two partner charts. Both share the Davison moment from
 * DavisonMidpoint and the name, house system and unknown-time flag from TakeSharedData. The
 * composite fills a derived sky of longitude midpoints and a synthetic sidereal angle, while the
 * Davison chart clears that sky and keeps only the midpoint birth data. Each cast leaves the
 * target inactive while it sets fields and activates it at the end.
 */
#include "calc/relationship.h"

#include <cmath>
#include <string>

namespace zyn {
namespace {

constexpr PackedDate kReformDate = 1582.1015L; // where DateOfJulianDayNumber turns Gregorian

// Plain radians and degrees for the geometry of places (DegToRad keeps the
// chart's historical factor, which is not quite π/180).
double Radian(Degrees d) { return static_cast<double>(d * kPi / 180); }
// Converts with exact π/180, so it does not undo DegToRad.
Degrees Degree(Radians r) { return r * 180 / kPi; }

// D.MMSS of decimal degrees, rounded to the arc second.
PackedDMS PackedArcSeconds(Degrees degrees) {
    // Rounds the magnitude to whole seconds before splitting, so carries propagate: 51.5042° is
    // 185415 s, i.e. 51°30'15" = 51.3015. The sign is applied last, to the packed value.
    const long long total = std::llround(std::fabs(static_cast<double>(degrees)) * 3600.0);
    const Extended packed = static_cast<Extended>(total / 3600) +
                            static_cast<Extended>(total / 60 % 60) / 100.0L +
                            static_cast<Extended>(total % 60) / 10000.0L;
    return degrees < 0 ? -packed : packed;
}

Radians AstronomicalMidheaven(const THoroscope& chart) {
    const TimeResults& t = chart.Times();
    // The chart's latitude is D.MMSS, so it goes through DmsToDec and the chart's degree factor
    // before reaching MidheavenOf with the sidereal angle and obliquity.
    return MidheavenOf({t.ramc, t.obliquity, DegToRad(DmsToDec(chart.Latitude()))});
}

// "A & B" of the partners' first names (or last names where none), at most 48 characters.
std::string PairName(const THoroscope& first, const THoroscope& second) {
    const auto nameOf = [](const THoroscope& c) {
        return c.FirstName().empty() ? c.LastName() : c.FirstName();
    };
    return String48(nameOf(first) + " & " + nameOf(second));
}

// The birth data both relationship charts take from the partners.
void TakeSharedData(THoroscope& target, const THoroscope& first, const THoroscope& second) {
    // Zone and summer time are set to 0 so the birth time is read as UT, matching the UT moment
    // both casts store.
    target.SetFirstName(PairName(first, second));
    target.SetLastName("");
    target.SetHouseSystem(first.HouseSystem());
    target.SetTimeUnknown(first.TimeUnknown() || second.TimeUnknown());
    target.SetZoneTime(0);
    target.SetSummerTime(0);
}

} // namespace

Radians ShorterArcMidpoint(Radians a, Radians b) {
    // The signed arc from a to b in (−π, π]; exactly opposite gives +π.
    Radians arc = std::fmod(b - a, kTwoPi);
    // std::fmod keeps the sign of b − a, so the arc starts in (−2π, 2π); these two folds bring it
    // into (−π, π]. Example a = 350°, b = 10°: −340° becomes +20°, so the midpoint is a + 10° =
    // 360°, which wraps to 0.
    if (arc > kPi) arc -= kTwoPi;
    if (arc <= -kPi) arc += kTwoPi;
    const Radians m = Wrap2Pi(a + arc / 2);
    // A midpoint a rounding short of the full circle is 0° (350° and 10°).
    return m > kTwoPi - 1e-12L ? 0 : m;
}

TGlobePlace GreatCircleMidpoint(const TGlobePlace& a, const TGlobePlace& b) {
    const auto vector = [](const TGlobePlace& p) {
        const double lat = Radian(p.latitude);
        const double lon = Radian(p.longitudeEast);
        return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                     std::sin(lat)};
    };
    const auto u = vector(a);
    const auto v = vector(b);
    // The sum of the two unit vectors points at the arc's midpoint; for antipodal places it is
    // nearly zero and has no direction.
    const double x = u[0] + v[0], y = u[1] + v[1], z = u[2] + v[2];
    const double length = std::sqrt(x * x + y * y + z * z);
    if (length < 1e-9) {
        // Fallback keeps the longitude in (−180°, 180°] by folding values above 180.
        const Radians lon = ShorterArcMidpoint(Radian(a.longitudeEast), Radian(b.longitudeEast));
        Degrees east = Degree(lon);
        if (east > 180) east -= 360;
        return {(a.latitude + b.latitude) / 2, east};
    }
    // The clamp keeps rounding from pushing z/length just outside [−1, 1], where asin would fail.
    const Degrees lat = Degree(static_cast<Radians>(std::asin(std::clamp(z / length, -1.0, 1.0))));
    // At a pole the longitude is undefined: 0 then.
    const Degrees lon =
        std::hypot(x, y) < 1e-12 ? 0 : Degree(static_cast<Radians>(std::atan2(y, x)));
    return {lat, lon};
}

Radians RightAscensionOfEcliptic(Radians longitude, Radians obliquity) {
    // tan α = tan λ · cos ε through atan2, keeping the quadrant; λ = 90° gives atan2(cos ε, 0) =
    // 90°.
    return Wrap2Pi(std::atan2(std::sin(longitude) * std::cos(obliquity), std::cos(longitude)));
}

TDavisonMidpoint DavisonMidpoint(const THoroscope& first, const THoroscope& second) {
    const Extended jd = (first.Times().julianDay + second.Times().julianDay) / 2;
    // The UT day of Julian day number z runs from z − 0.5 to z + 0.5.
    auto day = static_cast<long>(std::floor(jd + 0.5L));
    long long minutes = std::llround(static_cast<double>((jd + 0.5L - day) * 1440));
    // Rounding can reach 1440 minutes, which becomes 00:00 of the next day.
    if (minutes >= 1440) {
        minutes -= 1440;
        ++day;
    }
    const DateParts d = DateOfJulianDayNumber(day);
    // Charts hold longitude positive west, so it is negated into the east-positive TGlobePlace and
    // negated back at 590.
    const TGlobePlace place =
        GreatCircleMidpoint({DmsToDec(first.Latitude()), -DmsToDec(first.Longitude())},
                            {DmsToDec(second.Latitude()), -DmsToDec(second.Longitude())});
    TDavisonMidpoint m;
    m.date = static_cast<Extended>(d.year) + static_cast<Extended>(d.month) / 100.0L +
             static_cast<Extended>(d.day) / 10000.0L;
    // Whole minutes to H.MM: 725 becomes 12 + 5/100 = 12.05.
    m.time = static_cast<Extended>(minutes / 60) + static_cast<Extended>(minutes % 60) / 100.0L;
    m.latitude = PackedArcSeconds(place.latitude);
    m.longitude = PackedArcSeconds(-place.longitudeEast);
    m.gregorianStart = kReformDate;
    return m;
}

void CastDavison(THoroscope& target, const THoroscope& first, const THoroscope& second) {
    const TDavisonMidpoint m = DavisonMidpoint(first, second);
    // The target stays inactive while its fields change and is activated only after all of them
    // are set.
    target.SetActive(false);
    // Clears any derived sky an earlier CastComposite left on this target.
    target.SetDerivedSky(std::nullopt);
    TakeSharedData(target, first, second);
    target.SetGregorianStart(m.gregorianStart);
    target.SetBirthDate(m.date);
    target.SetBirthTime(m.time);
    target.SetLatitude(m.latitude);
    target.SetLongitude(m.longitude);
    target.SetPlaceName("");
    target.SetStateName("");
    target.SetActive(true);
}

void CastComposite(THoroscope& target, const THoroscope& first, const THoroscope& second) {
    TDerivedSky sky;
    // Slot numbers index the sky arrays directly, hence the loop from 1 through kBodySlotCount.
    const auto north = static_cast<std::size_t>(SlotOf(TPlanet::plNorthNode)->value);
    const auto south = static_cast<std::size_t>(SlotOf(TPlanet::plSouthNode)->value);
    for (std::size_t slot = 1; slot <= kBodySlotCount; ++slot) {
        const PositionSlot s{static_cast<int>(slot)};
        sky.longitude[slot] = ShorterArcMidpoint(first.PositionRad(s), second.PositionRad(s));
        sky.retrograde[slot] = first.IsRetrograde(s) && second.IsRetrograde(s);
    }
    // Overwrites the South Node's own midpoint so it sits exactly opposite the North Node's.
    sky.longitude[south] = Wrap2Pi(sky.longitude[north] + kPi);
    sky.obliquity = (first.Times().obliquity + second.Times().obliquity) / 2;
    const Radians midheaven =
        ShorterArcMidpoint(AstronomicalMidheaven(first), AstronomicalMidheaven(second));
    // The composite sidereal angle is the right ascension of the midpoint Midheaven under the mean
    // obliquity.
    sky.ramc = RightAscensionOfEcliptic(midheaven, sky.obliquity);

    const TDavisonMidpoint m = DavisonMidpoint(first, second);
    // The latitude is a plain mean and the longitude a shorter-arc midpoint of the west-positive
    // values, not the great-circle place DavisonMidpoint uses.
    const Degrees meanLatitude = (DmsToDec(first.Latitude()) + DmsToDec(second.Latitude())) / 2;
    const Radians longitude = ShorterArcMidpoint(Radian(DmsToDec(first.Longitude())),
                                                 Radian(DmsToDec(second.Longitude())));
    Degrees west = Degree(longitude);
    if (west > 180) west -= 360;
    target.SetActive(false);
    TakeSharedData(target, first, second);
    target.SetGregorianStart(m.gregorianStart);
    target.SetBirthDate(m.date);
    target.SetBirthTime(m.time);
    target.SetLatitude(PackedArcSeconds(meanLatitude));
    target.SetLongitude(PackedArcSeconds(west));
    target.SetPlaceName("");
    target.SetStateName("");
    // The sky is attached last, just before activation, after all birth data is in place.
    target.SetDerivedSky(sky);
    target.SetActive(true);
}

} // namespace zyn
