#include "calc/horoscope.h"

#include "calc/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zyn {
namespace {

namespace fs = std::filesystem;

constexpr Extended kRadPerDeg = kPi / 180;

// ---- Test doubles and fixtures ---------------------------------------------------

// Longitudes (arc minutes) that a synthetic ephemeris holds still for every
// day, so that a chart's bodies sit exactly there whatever its birth data.
struct FixedSky {
    std::array<int, kEphemerisBodyCount> arcMinutes;
};

// Sun 15° Leo, Moon 5° Aquarius, Mercury 29°50' Aries, Venus 0°10' Gemini,
// Mars 0° Aries, Jupiter 0° Taurus, Saturn 20° Libra, Uranus 5° Scorpio,
// Neptune 15° Capricorn, Pluto 15° Virgo, North Node 10° Cancer.
constexpr FixedSky kSky{{135 * 60, 305 * 60, 29 * 60 + 50, 60 * 60 + 10, 0, 30 * 60, 200 * 60,
                         215 * 60, 285 * 60, 165 * 60, 100 * 60}};

// Writes an ephemeris whose every sample of a body is the same longitude,
// covering 1500 to 2000.
fs::path WriteFixedEphemeris(const FixedSky& sky) {
    static const int kSamplesPerRecord[kEphemerisBodyCount] = {1, 16, 8, 4, 4, 2, 1, 1, 1, 1, 1};
    // A name of its own: ctest runs test processes side by side.
    const fs::path file = fs::path(::testing::TempDir()) /
                          ("zyn-fixed-sky-" + std::to_string(std::random_device{}()) + ".lng");
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    std::vector<char> record;
    for (int body = 0; body < kEphemerisBodyCount; ++body)
        for (int i = 0; i < kSamplesPerRecord[body]; ++i) {
            const auto v = static_cast<std::uint16_t>(sky.arcMinutes[static_cast<size_t>(body)]);
            record.push_back(static_cast<char>(v & 0xFF));
            record.push_back(static_cast<char>(v >> 8));
        }
    EXPECT_EQ(record.size(), static_cast<size_t>(kEphemerisRecordBytes));
    constexpr int kRecords = 5800; // to about 2006
    for (int r = 0; r < kRecords; ++r) out.write(record.data(), std::ssize(record));
    EXPECT_TRUE(out.good());
    return file;
}

fs::path RealEphemeris() { return fs::path(ZYN_RESOURCES_DIR) / "ZYN.LNG"; }

// One observer of a chart: the events it heard, in order.
struct EventLog {
    explicit EventLog(THoroscope& chart)
        : subscription(chart.Subscribe([this](THoroscope& sender, TChartEvent e) {
            EXPECT_EQ(&sender, watched);
            events.push_back(e);
        }))
        , watched(&chart) {}
    int Count(TChartEvent e) const { return static_cast<int>(std::ranges::count(events, e)); }
    std::vector<TChartEvent> events;
    TChartSubscription subscription;
    const THoroscope* watched;
};

struct BirthData {
    PackedDate date;
    PackedHM time, zone, summer;
    PackedDMS latitude, longitude;
};

void Cast(THoroscope& chart, const BirthData& b) {
    const bool wasActive = chart.Active();
    chart.SetActive(false);
    chart.SetBirthDate(b.date);
    chart.SetBirthTime(b.time);
    chart.SetZoneTime(b.zone);
    chart.SetSummerTime(b.summer);
    chart.SetLatitude(b.latitude);
    chart.SetLongitude(b.longitude);
    chart.SetActive(wasActive);
}

// London, an evening in 1975.
constexpr BirthData kLondon{1975.0602L, 20.30L, 0, 1.00L, 51.3000L, 0.0800L};

// Counts the recalculations a chart reports.
struct ChangeCounter {
    explicit ChangeCounter(THoroscope& chart)
        : subscription(chart.Subscribe([this](THoroscope&, TChartEvent e) {
            if (e == TChartEvent::Recalculated) ++count;
        })) {}
    int count = 0;
    TChartSubscription subscription;
};

Extended DegreesOfSlot(const THoroscope& c, int slot) {
    return c.PositionRad(PositionSlot{slot}) / kRadPerDeg;
}

// Difference a − b in degrees folded into (−180, 180].
Extended AngleDiff(Extended a, Extended b) {
    Extended d = std::fmod(a - b, 360.0L);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

template <class F>
std::string MessageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no exception)";
}

class FixedSkyChart : public ::testing::Test {
protected:
    static void SetUpTestSuite() { File() = WriteFixedEphemeris(kSky); }
    static void TearDownTestSuite() {
        CloseEphemeris();
        fs::remove(File());
    }
    void SetUp() override { OpenEphemerisFile(File()); }

    static fs::path& File() {
        static fs::path file;
        return file;
    }
};

class RealSkyChart : public ::testing::Test {
protected:
    void SetUp() override { OpenEphemerisFile(RealEphemeris()); }
    void TearDown() override { CloseEphemeris(); }
};

// ---- Properties ------------------------------------------------------------------

TEST(ChartProperties, RangesAreInclusiveAndRejectionsKeepTheValue) {
    using Setter = void (THoroscope::*)(Extended);
    using Getter = Extended (THoroscope::*)() const;
    struct Row {
        Setter set;
        Getter get;
        Extended low, high;
        const char* message;
    };
    const Row rows[] = {
        {&THoroscope::SetLatitude, &THoroscope::Latitude, -90, 90, "Incorrect Latitude Value!"},
        {&THoroscope::SetLongitude, &THoroscope::Longitude, -180, 180,
         "Incorrect Longitude Value!"},
        {&THoroscope::SetBirthTime, &THoroscope::BirthTime, 0, 24, "Incorrect Time Value!"},
        {&THoroscope::SetZoneTime, &THoroscope::ZoneTime, -12, 12, "Incorrect Zone Time!"},
        {&THoroscope::SetSummerTime, &THoroscope::SummerTime, -12, 12, "Incorrect Summer Time!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        THoroscope c;
        for (Extended v : {r.low, r.high}) {
            (c.*r.set)(v);
            EXPECT_EQ((c.*r.get)(), v);
        }
        (c.*r.set)(1.30L);
        for (Extended bad :
             {r.low - 0.01L, r.high + 0.01L, r.high + 1, Extended(NAN), Extended(INFINITY)}) {
            EXPECT_EQ(MessageOf([&] { (c.*r.set)(bad); }), r.message);
            EXPECT_EQ((c.*r.get)(), 1.30L);
        }
    }
    // 25 o'clock is refused, 24 accepted.
    THoroscope c;
    EXPECT_THROW(c.SetBirthTime(25), EHoroscopeException);
    c.SetBirthTime(24);
    EXPECT_EQ(c.BirthTime(), 24);
}

TEST(ChartProperties, DatesAreUncheckedExceptForNonNumbers) {
    THoroscope c;
    c.SetBirthDate(1970.1301L); // an impossible month flows through
    EXPECT_EQ(c.BirthDate(), 1970.1301L);
    EXPECT_EQ(c.Times().date.month, 13);
    EXPECT_EQ(MessageOf([&] { c.SetBirthDate(NAN); }), "Incorrect Birth Date!");
    EXPECT_EQ(MessageOf([&] { c.SetBirthDate(1e30L); }), "Incorrect Birth Date!");
    EXPECT_EQ(MessageOf([&] { c.SetGregorianStart(INFINITY); }), "Incorrect Gregorian Start!");
    EXPECT_EQ(c.BirthDate(), 1970.1301L);
    EXPECT_EQ(c.GregorianStart(), kDefaultGregorianStart);
}

TEST(ChartProperties, DefaultsAndNames) {
    THoroscope c;
    EXPECT_FALSE(c.Active());
    EXPECT_EQ(c.BirthDate(), kDefaultBirthDate);
    EXPECT_EQ(c.GregorianStart(), kDefaultGregorianStart);
    EXPECT_EQ(c.HouseSystem(), kPlacidus);
    EXPECT_EQ(c.FromYear(), 1996);
    EXPECT_EQ(c.ToYear(), 1997);
    EXPECT_EQ(c.AspectOptions(), 0);
    for (int rank = 1; rank <= 12; ++rank) EXPECT_EQ(c.PointInOrder(rank).value, rank);
    EXPECT_EQ(c.PointInOrder(0).value, 0);
    EXPECT_EQ(c.PointInOrder(13).value, 0);
    EXPECT_EQ(c.Orbs(), TOrbTable::Synastry());

    // Names hold at most 48 characters, cut between characters, not bytes.
    const std::string long50(50, 'x');
    c.SetFirstName(long50);
    EXPECT_EQ(c.FirstName(), std::string(48, 'x'));
    std::string accented;
    for (int i = 0; i < 50; ++i) accented += "\xC3\xA9"; // é
    c.SetLastName(accented);
    EXPECT_EQ(c.LastName().size(), 96u);
    c.SetStateName("Bayern");
    EXPECT_EQ(c.StateName(), "Bayern");
    c.SetPlaceName("Ulm (Donau)");
    EXPECT_EQ(c.PlaceName(), "Ulm (Donau)");
}

TEST(ChartProperties, YearRangeStaysWithinThreeYears) {
    struct Row {
        int from, to; // start
        bool setFrom; // which setter
        int value;    // argument
        int wantFrom, wantTo;
    };
    const Row rows[] = {
        {1996, 1997, true, 2050, 2050, 2051},  {2050, 2051, false, 1600, 1599, 1600},
        {1996, 1997, true, 1499, 1996, 1997},  {1996, 1997, false, 2101, 1996, 1997},
        {1996, 1997, true, 2100, 1996, 1997},  {1996, 1997, false, 1500, 1996, 1997},
        {1996, 1997, true, 1500, 1500, 1501},  {1996, 1997, false, 2100, 2099, 2100},
        {1996, 1999, true, 1995, 1995, 1996},  {1996, 1999, true, 1997, 1997, 1999},
        {1996, 1997, false, 1999, 1996, 1999}, {1996, 1997, false, 2000, 1999, 2000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << r.from << "-" << r.to << (r.setFrom ? " from " : " to ") << r.value);
        THoroscope c;
        c.SetToYear(r.to);
        c.SetFromYear(r.from);
        ASSERT_EQ(c.FromYear(), r.from);
        ASSERT_EQ(c.ToYear(), r.to);
        if (r.setFrom)
            c.SetFromYear(r.value);
        else
            c.SetToYear(r.value);
        EXPECT_EQ(c.FromYear(), r.wantFrom);
        EXPECT_EQ(c.ToYear(), r.wantTo);
    }
}

TEST(ChartProperties, HouseStoriesAreEmptyRecordsOfHousesSixAndSeven) {
    THoroscope c;
    EXPECT_EQ(c.GetTxHouseStory(6), THouseStory{});
    EXPECT_EQ(c.GetTxHouseStory(7), THouseStory{});
    for (int h : {0, 5, 8, 12})
        EXPECT_EQ(MessageOf([&] { c.GetTxHouseStory(h); }), "Invalid index in GetTxHouseStory!");
}

TEST(ChartProperties, LatitudeInsideThePolarCircleForcesEqualHousesAtOnce) {
    THoroscope c;
    c.SetHouseSystem(kKoch);
    c.SetLatitude(66.00L);
    EXPECT_EQ(c.HouseSystem(), kKoch);
    c.SetLatitude(67.30L);
    EXPECT_EQ(c.HouseSystem(), kEqualHouses);
    c.SetLatitude(50.00L); // the change stays until the system is set again
    EXPECT_EQ(c.HouseSystem(), kEqualHouses);

    // Also when nobody looked while the latitude was polar, on any date: a
    // chart read only at the end agrees with one read after every change.
    for (PackedDate date : {1975.0602L, 2500.0101L, 99999.0101L, -5000.0101L}) {
        for (PackedDMS polar : {-67.30L, 80.00L}) {
            THoroscope unread, read;
            for (THoroscope* chart : {&unread, &read}) {
                chart->SetBirthDate(date);
                chart->SetLatitude(polar);
                if (chart == &read) (void)chart->HouseSystem();
                chart->SetLatitude(40.00L);
            }
            EXPECT_EQ(unread.HouseSystem(), read.HouseSystem())
                << static_cast<double>(date) << " " << static_cast<double>(polar);
        }
    }
    THoroscope far; // 80° is polar even where the obliquity is smallest
    far.SetBirthDate(99999.0101L);
    far.SetLatitude(80.00L);
    far.SetLatitude(0);
    EXPECT_EQ(far.HouseSystem(), kEqualHouses);
}

TEST(ChartProperties, CopyPersonTakesTheGregorianStartAndTheSourcesInactiveState) {
    THoroscope from, to;
    from.SetFirstName("Tycho");
    from.SetBirthDate(1546.1214L);
    from.SetGregorianStart(1700.0301L);
    from.SetTimeUnknown(true);
    CopyPerson(from, to);
    EXPECT_EQ(to.FirstName(), "Tycho");
    EXPECT_EQ(to.BirthDate(), 1546.1214L);
    EXPECT_EQ(to.GregorianStart(), 1700.0301L) << "Assign alone keeps the target's";
    EXPECT_TRUE(to.TimeUnknown());
    EXPECT_FALSE(to.Active());
}

// ---- Lazy recalculation ------------------------------------------------------------------

TEST_F(FixedSkyChart, InactiveChartValidatesButComputesNothingUntilActivated) {
    THoroscope c;
    EventLog log(c);
    ChangeCounter changes(c);
    Cast(c, kLondon);
    c.SetHouseSystem(kKoch);
    c.SetPartner(nullptr);
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(c.PositionRad(PositionSlot{1}), 0);
    EXPECT_EQ(c.PendingFlags(), THoroscope::kAllPending);

    c.SetActive(true);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(c.PendingFlags(), 0);
    EXPECT_NEAR(DegreesOfSlot(c, 1), 135, 1e-9);
    // Activation tells each observer once (a display rebuilds once).
    EXPECT_EQ(log.events, std::vector{TChartEvent::Recalculated});

    // Activating again recalculates again, even with nothing pending.
    c.SetActive(true);
    EXPECT_EQ(changes.count, 2);
}

TEST_F(FixedSkyChart, EachChangeOfAnActiveChartRecalculatesOnceAndEqualValuesDoNothing) {
    THoroscope c;
    Cast(c, kLondon);
    c.SetActive(true);
    ChangeCounter changes(c);
    c.SetLatitude(kLondon.latitude);
    c.SetBirthTime(kLondon.time);
    c.SetHouseSystem(kPlacidus);
    c.SetTimeUnknown(false);
    c.SetOrb(1, PointNumber{1}, 10);
    EXPECT_EQ(changes.count, 0);

    int expected = 0;
    c.SetLatitude(40.00L);
    EXPECT_EQ(changes.count, ++expected);
    c.SetBirthTime(3.15L);
    EXPECT_EQ(changes.count, ++expected);
    c.SetHouseSystem(kKoch);
    EXPECT_EQ(changes.count, ++expected);
    c.SetOrb(1, PointNumber{1}, 9);
    EXPECT_EQ(changes.count, ++expected);
    c.SetFromYear(2001); // the analysis years feed no calculation
    EXPECT_EQ(changes.count, expected);
    c.SetPartner(nullptr); // stored and recalculated even when unchanged
    EXPECT_EQ(changes.count, ++expected);
    c.SetFirstName("Ann"); // plain fields never recalculate
    c.SetPlaceName("Leeds");
    EXPECT_EQ(changes.count, expected);

    // Setting the stored value on an inactive chart marks nothing either.
    c.SetActive(false);
    c.SetLatitude(40.00L);
    EXPECT_EQ(c.PendingFlags(), 0);
    c.SetLatitude(41.00L);
    EXPECT_EQ(c.PendingFlags(), THoroscope::kAllPending);
}

TEST_F(FixedSkyChart, ChangedOrbsMarkEveryStepAndAnActiveChartRecalculates) {
    // Mercury (29°50') and Venus (60°10') are 30°20' apart: a semi-sextile
    // within the built-in 2°, none once Mercury's semi-sextile orb is 0.
    const int semiSextile = AspectSlot(2);
    TOrbTable narrow = TOrbTable::Synastry();
    narrow.Set(semiSextile, NumberOf(TPlanet::plMercury).value, 0);
    const auto mercuryVenus = [](const THoroscope& c) { return c.AspectKindOf("ME", "VE") == 2; };

    THoroscope c;
    Cast(c, kLondon);
    ChangeCounter changes(c);
    c.SetOrbs(narrow); // inactive: marks, computes nothing
    EXPECT_EQ(c.PendingFlags(), THoroscope::kAllPending);
    c.SetActive(true);
    EXPECT_FALSE(mercuryVenus(c));
    EXPECT_EQ(changes.count, 1);

    c.SetOrbs(narrow); // the same table: nothing
    c.SetOrb(semiSextile, NumberOf(TPlanet::plMercury), 0);
    EXPECT_EQ(changes.count, 1);
    c.SetOrbs(TOrbTable::Synastry()); // active: one recalculation
    EXPECT_EQ(changes.count, 2);
    EXPECT_EQ(c.PendingFlags(), 0);
    EXPECT_TRUE(mercuryVenus(c));

    c.SetActive(false);
    c.SetOrb(semiSextile, NumberOf(TPlanet::plMercury), 0);
    EXPECT_EQ(c.PendingFlags(), THoroscope::kAllPending);
    EXPECT_TRUE(mercuryVenus(c)); // nothing computed while inactive
    c.SetActive(true);
    EXPECT_FALSE(mercuryVenus(c));
    EXPECT_EQ(changes.count, 3);
}

// ---- Observers ------------------------------------------------------------------------------

TEST_F(FixedSkyChart, EveryObserverHearsEachRecalculationOnce) {
    THoroscope c;
    EventLog wheel(c), table(c), graph(c), report(c);
    EXPECT_EQ(c.SubscriberCount(), 4);
    Cast(c, kLondon);
    c.SetActive(true);
    c.SetBirthTime(4.00L);
    c.SetHouseSystem(kKoch);
    for (const EventLog* log : {&wheel, &table, &graph, &report})
        EXPECT_EQ(log->events, std::vector<TChartEvent>(3, TChartEvent::Recalculated));
}

TEST_F(FixedSkyChart, LinkedPairTellsEachChartsObserversOncePerChange) {
    THoroscope a, b;
    a.SetPartner(&b);
    b.SetPartner(&a);
    EventLog aLog(a), bLog(b);
    Cast(a, kLondon); // both inactive: nothing yet
    Cast(b, kLondon);
    EXPECT_TRUE(aLog.events.empty() && bLog.events.empty());
    a.SetActive(true);
    b.SetActive(true);
    EXPECT_EQ(aLog.Count(TChartEvent::Recalculated), 1);
    EXPECT_EQ(bLog.Count(TChartEvent::Recalculated), 1);

    // One chart's change renews both inter-chart lists and tells its own
    // observers only (who show the pair watch both charts).
    const int before = b.InterAspectCount();
    a.SetBirthTime(9.00L);
    EXPECT_EQ(aLog.Count(TChartEvent::Recalculated), 2);
    EXPECT_EQ(bLog.Count(TChartEvent::Recalculated), 1);
    EXPECT_EQ(a.InterAspectCount(), b.InterAspectCount());
    EXPECT_NE(b.InterAspectCount(), before); // the angles moved

    // Replacing the birth data of both: one event per chart.
    Cast(a, {1975.0602L, 21.00L, 0, 1.00L, 51.3000L, 0.0800L});
    Cast(b, {1980.1010L, 7.00L, -1.00L, 0, 48.0800L, -11.3400L});
    EXPECT_EQ(aLog.Count(TChartEvent::Recalculated), 3);
    EXPECT_EQ(bLog.Count(TChartEvent::Recalculated), 2);
}

TEST_F(FixedSkyChart, SubscriptionsEndFromEitherSide) {
    auto chart = std::make_unique<THoroscope>();
    chart->SetActive(true);

    // The observer ends first: reset, destroyed or replaced by a move.
    std::optional<EventLog> gone(std::in_place, *chart);
    EventLog reset(*chart), moved(*chart);
    TChartSubscription kept = std::move(moved.subscription);
    EXPECT_FALSE(moved.subscription.Connected());
    EXPECT_EQ(chart->SubscriberCount(), 3);
    reset.subscription.Reset();
    reset.subscription.Reset(); // twice is harmless
    gone.reset();
    EXPECT_EQ(chart->SubscriberCount(), 1);
    chart->SetBirthTime(1.00L);
    EXPECT_TRUE(reset.events.empty());
    EXPECT_EQ(moved.events, std::vector{TChartEvent::Recalculated}); // via `kept`

    // Move-assigning over a live subscription ends that one.
    EventLog other(*chart);
    other.subscription = TChartSubscription{};
    EXPECT_EQ(chart->SubscriberCount(), 1);

    // The chart ends first: each observer hears it once, then holds nothing.
    EventLog last(*chart);
    chart.reset();
    EXPECT_EQ(moved.events.back(), TChartEvent::Destroyed);
    EXPECT_EQ(last.events, std::vector{TChartEvent::Destroyed});
    EXPECT_FALSE(kept.Connected());
    kept.Reset(); // inert: touches no chart
    EXPECT_TRUE(other.events.empty());
}

TEST_F(FixedSkyChart, HandlersMayEndAndStartSubscriptionsWhileTold) {
    THoroscope c;
    c.SetActive(true);
    std::vector<std::string> heard;
    TChartSubscription first, second, late;
    first = c.Subscribe([&](THoroscope& chart, TChartEvent) {
        heard.push_back("first");
        first.Reset();  // ends itself while running
        second.Reset(); // and the next one, which is then skipped
        late = chart.Subscribe([&](THoroscope&, TChartEvent) { heard.push_back("late"); });
    });
    second = c.Subscribe([&](THoroscope&, TChartEvent) { heard.push_back("second"); });
    c.SetBirthTime(2.00L);
    EXPECT_EQ(heard, std::vector<std::string>{"first"});
    c.SetBirthTime(3.00L); // the new one hears from the next event on
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
    EXPECT_EQ(c.SubscriberCount(), 1);
}

TEST_F(FixedSkyChart, ChartActivatedWithoutBirthDataShowsTheDefaultDate) {
    THoroscope c;
    c.SetActive(true);
    EXPECT_NEAR(c.Times().julianDay, 2415020.5L, 1e-9L);
    EXPECT_NEAR(DegreesOfSlot(c, 2), 305, 1e-9);
    EXPECT_GT(c.AspectCount(), 0);
}

TEST_F(FixedSkyChart, AspectOptionBitZeroEmptiesTheInChartList) {
    THoroscope c;
    c.SetActive(true);
    ASSERT_GT(c.AspectCount(), 0);
    c.SetAspectOptions(3);
    EXPECT_GT(c.AspectCount(), 0); // bit 0 set: the aspects step ran
    c.SetActive(false);
    c.SetAspectOptions(2);
    EXPECT_EQ(c.AspectCount(), 0);
    EXPECT_EQ(c.PendingFlags() & THoroscope::kPendingAspects, 0);
}

// ---- Errors -------------------------------------------------------------------------------

TEST_F(FixedSkyChart, FailedRecalculationKeepsPositionsAndPendingFlags) {
    THoroscope c;
    ChangeCounter changes(c);
    int busyBegin = 0, busyEnd = 0;
    SetBusyHooks({[&] { ++busyBegin; }, [&] { ++busyEnd; }});
    struct ClearHooks {
        ~ClearHooks() { SetBusyHooks({}); }
    } clearHooks;
    Cast(c, kLondon);
    c.SetActive(true);
    const Radians sun = c.PositionRad(PositionSlot{1});
    const Radians asc = c.PositionRad(PositionSlot{16});
    ASSERT_EQ(changes.count, 1);

    // Past the end of the file.
    const std::string message = MessageOf([&] { c.SetBirthDate(2050.0101L); });
    EXPECT_NE(message.find("outside the ephemeris range"), std::string::npos) << message;
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(c.PendingFlags(), THoroscope::kAllPending);
    EXPECT_EQ(c.PositionRad(PositionSlot{1}), sun);
    EXPECT_EQ(c.PositionRad(PositionSlot{16}), asc);
    EXPECT_EQ(busyBegin, busyEnd);

    // An unknown house system is refused at calculation time.
    c.SetActive(false);
    c.SetBirthDate(1975.0602L);
    c.SetHouseSystem(3);
    EXPECT_EQ(MessageOf([&] { c.SetActive(true); }), "Invalid House System!");
    EXPECT_EQ(c.PositionRad(PositionSlot{16}), asc);
    c.SetHouseSystem(kPlacidus);
    EXPECT_EQ(c.PendingFlags(), 0);
    EXPECT_EQ(busyBegin, busyEnd);
    EXPECT_GT(busyBegin, 0);
}

TEST(ChartErrors, MissingEphemerisLeavesTheChartInactive) {
    CloseEphemeris();
    const fs::path empty = fs::path(::testing::TempDir()) / "zyn-no-ephemeris";
    fs::create_directories(empty);
    SetResourcesDir(empty);
    THoroscope c;
    const std::string message = MessageOf([&] { c.SetActive(true); });
    EXPECT_THROW(c.SetActive(true), EZynError);
    SetResourcesDir({});
    EXPECT_EQ(message.rfind("File ", 0), 0u) << message;
    EXPECT_NE(message.find("not found!"), std::string::npos) << message;
    EXPECT_FALSE(c.Active());
}

TEST(ChartErrors, IndexQueriesOutsideTheirRange) {
    THoroscope c;
    EXPECT_EQ(MessageOf([&] { c.AspectPointPosition(PointNumber{0}); }), "Incorrect Aspect Index.");
    EXPECT_EQ(MessageOf([&] { c.AspectPointPosition(PointNumber{15}); }),
              "Incorrect Aspect Index.");
    EXPECT_THROW(c.PositionRad(PositionSlot{19}), EHoroscopeException);
    EXPECT_THROW(c.CuspRad(CuspIndex{14}), EHoroscopeException);
    EXPECT_THROW(c.SetOrb(15, PointNumber{1}, 3), EHoroscopeException);
    EXPECT_FALSE(c.GetAspect(1));
    EXPECT_FALSE(c.IsRetrograde(PositionSlot{13}));
}

// ---- Houses in the chart ---------------------------------------------------------------------

TEST_F(FixedSkyChart, QuadrantHousesAtSeventyDegreesFallBackToEqualHouses) {
    for (HouseSystemCode system : {kPlacidus, kKoch}) {
        SCOPED_TRACE(static_cast<int>(system));
        THoroscope c;
        c.SetLatitude(70.00L);    // forces Equal at once
        c.SetHouseSystem(system); // chosen afterwards: the calculation fails numerically
        c.SetActive(true);
        EXPECT_EQ(c.HouseSystem(), kEqualHouses);
        EXPECT_FALSE(c.RetryFlag());
        for (int h = 1; h <= 12; ++h)
            EXPECT_NEAR(AngleDiff(c.CuspRad(CuspIndex{h}) / kRadPerDeg,
                                  c.CuspRad(CuspIndex{1}) / kRadPerDeg + 30 * (h - 1)),
                        0, 1e-9)
                << h;
    }
}

TEST_F(FixedSkyChart, UnknownBirthTimeRotatesEqualHousesOntoTheSunsSign) {
    THoroscope c;
    c.SetTimeUnknown(true);
    EXPECT_EQ(c.HouseSystem(), kPlacidus); // until the next recalculation
    c.SetActive(true);
    EXPECT_EQ(c.HouseSystem(), kEqualHouses);
    for (PackedHM t : {0.00L, 6.15L, 13.40L, 23.59L}) {
        c.SetBirthTime(t);
        EXPECT_NEAR(c.CuspRad(CuspIndex{1}) / kRadPerDeg, 120, 1e-9) << t; // Sun in Leo
        EXPECT_NEAR(c.CuspRad(CuspIndex{2}) / kRadPerDeg, 150, 1e-9) << t;
        EXPECT_EQ(c.CuspRad(CuspIndex{0}), c.CuspRad(CuspIndex{12}));
        EXPECT_EQ(c.CuspRad(CuspIndex{13}), c.CuspRad(CuspIndex{1}));
        // The Ascendant slot keeps the unrotated Equal value.
        EXPECT_NEAR(AngleDiff(DegreesOfSlot(c, 16), DegreesOfSlot(c, 13) + 90), 0, 1e-9);
        // Only Sun .. South Node take part in the in-chart aspects.
        for (int n = 1; n <= c.AspectCount(); ++n) EXPECT_LE(c.GetAspect(n)->second, 12);
    }
    // The Moon at 305° lies in house 7 (300° .. 330°).
    EXPECT_EQ(c.HouseCodeOf("MO"), "07");
    EXPECT_EQ(c.HouseOfPlanet(TPlanet::plMoon), 7);
    // The flag cleared again leaves Equal houses until the system is set.
    c.SetTimeUnknown(false);
    EXPECT_EQ(c.HouseSystem(), kEqualHouses);
}

TEST_F(FixedSkyChart, HouseOfTakesEachCuspIntoTheHouseItStarts) {
    THoroscope c;
    Cast(c, kLondon);
    c.SetActive(true);
    for (int h = 1; h <= 12; ++h) {
        EXPECT_EQ(c.HouseOf(c.CuspDeg(CuspIndex{h})), h);
    }
    EXPECT_EQ(c.HouseOf(725), c.HouseOf(5));
    EXPECT_EQ(c.HouseOf(-30), c.HouseOf(330));
    EXPECT_EQ(c.HouseOf(360), c.HouseOf(0));
    EXPECT_NE(c.HouseOf(0), 0);
    // Just below 0° wraps to 360° in long double: still the house of 0°.
    EXPECT_EQ(c.HouseOf(-1e-30L), c.HouseOf(0));
    // Every body lies in exactly one house, and PlanetsInHouse agrees.
    TPlanetSet all;
    for (int h = 1; h <= 12; ++h) {
        const TPlanetSet in = c.PlanetsInHouse(h);
        EXPECT_TRUE((in & all).Empty());
        all = all | in;
    }
    EXPECT_EQ(all.Count(), 12);
    for (int o = 0; o < 12; ++o)
        EXPECT_TRUE(c.PlanetsInHouse(c.HouseOfPlanet(static_cast<TPlanet>(o)))
                        .Contains(static_cast<TPlanet>(o)));
    EXPECT_TRUE(c.PlanetsInHouse(0).Empty());
    // The Descendant and Imum Coeli fall in houses 7 and 4 under Placidus.
    EXPECT_EQ(c.HouseCodeOf("DS"), "07");
    EXPECT_EQ(c.HouseCodeOf("IC"), "04");
    EXPECT_EQ(c.HouseCodeOf("AS"), "01");
    EXPECT_EQ(c.HouseCodeOf("MC"), "10");
}

TEST_F(FixedSkyChart, SignQueries) {
    THoroscope c;
    Cast(c, kLondon);
    c.SetActive(true);
    // Mars at 0° and Mercury at 29°50' are in Aries; Jupiter at 30°00' in Taurus.
    EXPECT_EQ(c.PlanetsInSign(TSign::siAries), (TPlanetSet{TPlanet::plMars, TPlanet::plMercury}));
    EXPECT_EQ(c.PlanetsInSign(TSign::siTaurus), (TPlanetSet{TPlanet::plJupiter}));
    EXPECT_EQ(c.SignOfPoint(TPlanet::plSun), TSign::siLeo);
    EXPECT_EQ(c.SignCodeOf("SU"), "LE");
    EXPECT_EQ(c.SignCodeOf("SN"), "CP");
    EXPECT_EQ(c.SignCodeOf("ABC"), "XX");
    EXPECT_EQ(c.SignCodeOf("DS"),
              SignCode(SignFromOrdinal(Ordinal(c.SignOfPoint(TPlanet::plAsc)) + 6)));
    EXPECT_EQ(c.SignCodeOf("IC"),
              SignCode(SignFromOrdinal(Ordinal(c.SignOfPoint(TPlanet::plMc)) + 6)));
    // Every cusp lies in the sign(s) HousesInSign names for it.
    std::uint16_t covered = 0;
    for (int s = 0; s < 12; ++s) {
        const std::uint16_t bits = c.HousesInSign(static_cast<TSign>(s));
        for (int h = 1; h <= 12; ++h)
            if (bits & (1u << (h - 1))) {
                EXPECT_GE(c.CuspDeg(CuspIndex{h}), 30 * s);
                EXPECT_LE(c.CuspDeg(CuspIndex{h}), 30 * s + 30);
            }
        covered = static_cast<std::uint16_t>(covered | bits);
    }
    EXPECT_EQ(covered, 0x0FFF);
}

TEST_F(FixedSkyChart, DescendantRulerStandsForItsPlanet) {
    // Find a birth time with the Ascendant in Leo: the Descendant is then in
    // Aquarius, ruled by Uranus (5° Scorpio).
    THoroscope c;
    Cast(c, kLondon);
    c.SetActive(true);
    bool found = false;
    for (int hour = 0; hour < 24 && !found; ++hour) {
        c.SetBirthTime(hour);
        found = c.SignOfPoint(TPlanet::plAsc) == TSign::siLeo;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(c.SignCodeOf("DS"), "AQ");
    EXPECT_EQ(c.DescendantRuler(), "UR");
    EXPECT_EQ(c.SignCodeOf("DR"), "SC");
    EXPECT_EQ(c.HouseCodeOf("DR"), c.HouseCodeOf("UR"));
    EXPECT_EQ(c.SlotIndexOfCode("DR"), 7);
    EXPECT_EQ(c.PointOrdinalOfCode("DR"), 7);
}

TEST(ChartCodes, SlotIndicesAndOrdinalsOfCodes) {
    THoroscope c;
    const char* planets[] = {"SU", "MO", "ME", "VE", "MA", "JU",
                             "SA", "UR", "NE", "PL", "NN", "SN"};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(c.SlotIndexOfCode(planets[i]), i);
        EXPECT_EQ(c.PointOrdinalOfCode(planets[i]), i);
    }
    EXPECT_EQ(c.SlotIndexOfCode("MC"), 12);
    EXPECT_EQ(c.SlotIndexOfCode("AS"), 15);
    EXPECT_EQ(c.SlotIndexOfCode("DS"), 18);
    EXPECT_EQ(c.SlotIndexOfCode("IC"), 21);
    EXPECT_EQ(c.SlotIndexOfCode("XY"), 0);
    EXPECT_EQ(c.PointOrdinalOfCode("AS"), 12);
    EXPECT_EQ(c.PointOrdinalOfCode("IC"), 15);
    EXPECT_EQ(c.PointOrdinalOfCode(""), 0);
    EXPECT_EQ(c.PartnerHouseCodeOf("SU"), "99");
    EXPECT_EQ(c.PositionOrder("SU", "MO"), "U");
}

// ---- Aspects in the chart and between charts ------------------------------------------------

class FixedSkyPair : public FixedSkyChart {
protected:
    void SetUp() override {
        FixedSkyChart::SetUp();
        Cast(a, kLondon);
        Cast(b, {1980.1010L, 7.00L, -1.00L, 0, 48.0800L, -11.3400L});
        a.SetPartner(&b);
        b.SetPartner(&a);
        a.SetActive(true);
        b.SetActive(true);
    }
    THoroscope a, b;
};

TEST_F(FixedSkyPair, InChartLookupsByCode) {
    // Sun 135°, Moon 305°: an opposition 10° from exact, within the Sun's and
    // Moon's 10°, found from either side.
    EXPECT_EQ(a.AspectKindOf("SU", "MO"), 12);
    EXPECT_EQ(a.AspectKindOf("MO", "SU"), 12);
    const int n = a.AspectRecordOf("SU", "MO");
    ASSERT_GT(n, 0);
    EXPECT_EQ(a.AspectRecordOf("MO", "SU"), n);
    EXPECT_EQ(*a.GetAspect(n), (TAspectRecord{1, 2, 12, 600}));
    EXPECT_EQ(a.AspectHarmony("SU", "MO"), Harmony::Minus);
    // Moon 305° and Mars 0° are 305° apart: kind 20 folds to a sextile, 5° off.
    EXPECT_EQ(a.AspectKindOf("MO", "MA"), 4);
    // Sun–Neptune quincunx: harmonious within one chart.
    EXPECT_EQ(a.AspectKindOf("SU", "NE"), kQuincunx);
    EXPECT_EQ(a.AspectHarmony("NE", "SU"), Harmony::Plus);
    // Mercury–Jupiter conjunction (10'): Mercury, first, is harmonious.
    EXPECT_EQ(a.AspectKindOf("JU", "ME"), kConjunction);
    EXPECT_EQ(a.AspectHarmony("JU", "ME"), Harmony::Plus);
    // Mars–Jupiter semi-sextile exact, Mars–Saturn nothing.
    EXPECT_EQ(a.AspectKindOf("MA", "JU"), 2);
    EXPECT_EQ(a.AspectKindOf("MA", "SA"), -1);
    EXPECT_EQ(a.AspectRecordOf("MA", "SA"), -1);
    EXPECT_EQ(a.AspectHarmony("MA", "SA"), Harmony::Unknown);
    // The node axis is never an aspect within a chart.
    EXPECT_EQ(a.AspectKindOf("NN", "SN"), -1);

    THoroscope single;
    single.SetActive(true);
    EXPECT_EQ(single.AspectKindOf("SU", "MO"), 12);
    EXPECT_EQ(single.AspectHarmony("SU", "MO"), Harmony::Unknown); // no partner
    EXPECT_EQ(single.InterAspectHarmony("SU", "MO"), Harmony::Unknown);
}

TEST_F(FixedSkyPair, InterChartLookupsByCode) {
    // Both charts hold the same bodies: every body conjoins its twin.
    EXPECT_EQ(a.InterAspectKindOf("SU", "SU"), kConjunction);
    EXPECT_EQ(a.InterAspectOrb("SU", "SU"), 0);
    EXPECT_EQ(a.InterAspectHarmony("SU", "SU"), Harmony::Plus);
    EXPECT_EQ(a.InterAspectHarmony("MA", "MA"), Harmony::Minus);
    EXPECT_EQ(a.InterAspectHarmony("VE", "MA"), Harmony::Plus);  // sextile
    EXPECT_EQ(a.InterAspectHarmony("SU", "NE"), Harmony::Minus); // quincunx between charts
    EXPECT_EQ(a.InterAspectHarmony("ME", "JU"), Harmony::Plus);
    EXPECT_EQ(a.InterAspectHarmony("SA", "MA"), Harmony::Unknown);
    EXPECT_EQ(a.InterAspectOrb("SU", "MO"), 600);
    EXPECT_EQ(a.InterAspectOrb("SU", "ME"), -1);
    EXPECT_EQ(a.InterAspectKindOf("SU", "ME"), -1);
    // A house number where a point code belongs never has a harmony.
    EXPECT_EQ(a.InterAspectHarmony("07", "SU"), Harmony::Unknown);
    EXPECT_EQ(a.InterAspectHarmony("SU", "12"), Harmony::Unknown);
    // Between two charts the nodes do oppose each other.
    EXPECT_EQ(a.InterAspectKindOf("NN", "SN"), kOpposition);
    EXPECT_EQ(a.InterAspectKindOf("SN", "NN"), kOpposition);
}

TEST_F(FixedSkyPair, PositionOrderComparesAcrossOneSignBoundary) {
    // Mercury 29°50' (this chart) against Venus 0°10' Gemini (the partner):
    // within their signs 29.50 and 0.10, so Venus counts as 30.10: "X".
    EXPECT_EQ(a.PositionOrder("ME", "VE"), "X");
    EXPECT_EQ(a.PositionOrder("VE", "ME"), "Z");
    EXPECT_EQ(a.PositionOrder("SU", "SU"), "Z");
    EXPECT_EQ(a.PositionOrder("MA", "JU"), "X");
    // The Descendant and Imum Coeli count as 0°.
    EXPECT_EQ(a.PositionOrder("DS", "MA"), "Z");
    EXPECT_EQ(a.PositionOrder("IC", "VE"), "X");
}

TEST_F(FixedSkyPair, PartnerHouseLooksUpThisPositionInThePartnersHouses) {
    // The bodies are the same in both charts, so their houses agree.
    for (const char* code : {"SU", "MO", "NN"})
        EXPECT_EQ(a.PartnerHouseCodeOf(code), b.HouseCodeOf(code));
    EXPECT_EQ(a.PartnerHouseCodeOf("AS"), TwoDigits(b.HouseOf(a.PositionDeg(PositionSlot{16}))));
    EXPECT_EQ(a.PartnerHouseCodeOf("MC"), TwoDigits(b.HouseOf(a.PositionDeg(PositionSlot{13}))));
    EXPECT_EQ(a.PartnerHouseCodeOf("DS"), TwoDigits(b.HouseOf(a.CuspDeg(CuspIndex{7}))));
    EXPECT_EQ(a.PartnerHouseCodeOf("DR"), a.PartnerHouseCodeOf(a.DescendantRuler()));
}

// Each chart's inter-chart list holds the same aspects seen from its side.
void ExpectMirroredInterLists(const THoroscope& a, const THoroscope& b) {
    ASSERT_EQ(a.InterAspectCount(), b.InterAspectCount());
    for (int n = 1; n <= a.InterAspectCount(); ++n) {
        const TAspectRecord r = *a.GetInterAspect(n);
        bool mirrored = false;
        for (int m = 1; m <= b.InterAspectCount() && !mirrored; ++m) {
            const TAspectRecord s = *b.GetInterAspect(m);
            mirrored =
                s.first == r.second && s.second == r.first && s.kind == r.kind && s.orb == r.orb;
        }
        EXPECT_TRUE(mirrored) << r.first << "-" << r.second << " kind " << r.kind;
    }
}

TEST_F(RealSkyChart, PartnersRefreshEachOthersInterChartList) {
    THoroscope a, b;
    Cast(a, kLondon);
    Cast(b, {1980.1010L, 7.00L, -1.00L, 0, 48.0800L, -11.3400L});
    a.SetPartner(&b);
    b.SetPartner(&a);
    a.SetActive(true);
    b.SetActive(true);
    ExpectMirroredInterLists(a, b);
    ChangeCounter bChanges(b);
    // Changing one chart refreshes the other's list, without notifying it.
    a.SetBirthDate(1990.0315L);
    ExpectMirroredInterLists(a, b);
    EXPECT_EQ(bChanges.count, 0);
}

std::vector<TAspectRecord> RecordsOf(const TAspectList& list) {
    std::vector<TAspectRecord> r;
    for (int n = 1; n <= list.Count(); ++n) r.push_back(*list.Get(n));
    return r;
}

AspectPoints PointsOf(const THoroscope& c) {
    AspectPoints p{};
    for (int n = 1; n <= kAspectPointCount; ++n)
        p[size_t(n)] = c.AspectPointPosition(PointNumber{n});
    return p;
}

// What a chart's inter-chart list holds against the partner's points now.
std::vector<TAspectRecord> Between(const THoroscope& own, const THoroscope& partner, int ownCount,
                                   int partnerCount) {
    TAspectList list;
    FindAspectsBetweenCharts(list, own.Orbs(), PointsOf(own), ownCount, PointsOf(partner),
                             partnerCount);
    return RecordsOf(list);
}

// Mutual partners' inter-chart lists are computed when first read after a
// recalculation; whatever changes what they are computed from before that
// read (orbs, the point count, the link, the partner's end) renews them first.
TEST_F(RealSkyChart, InterChartListsReadLateHoldWhatTheRecalculationSaw) {
    TOrbTable wide;
    for (int slot = 0; slot < TOrbTable::kSlotCount; ++slot)
        for (int point = 0; point < TOrbTable::kPointCount; ++point) wide.Set(slot, point, 600);
    const BirthData other{1980.1010L, 7.00L, -1.00L, 0, 48.0800L, -11.3400L};
    THoroscope a;
    Cast(a, kLondon);
    a.SetActive(true);
    auto b = std::make_unique<THoroscope>();
    Cast(*b, other);
    a.SetPartner(b.get());
    b->SetPartner(&a);
    b->SetActive(true);

    a.SetBirthDate(1990.0315L); // both lists due
    auto expectedB = Between(*b, a, 14, 14);
    b->SetActive(false);
    b->SetOrbs(wide); // inactive: no recalculation
    EXPECT_EQ(RecordsOf(b->InterAspects()), expectedB);

    a.SetBirthDate(1991.0315L);
    const auto expectedA = Between(a, *b, 14, 14);
    expectedB = Between(*b, a, 14, 14);
    a.SetActive(false);
    a.SetTimeUnknown(true); // would leave the angles out
    EXPECT_EQ(RecordsOf(a.InterAspects()), expectedA);
    EXPECT_EQ(RecordsOf(b->InterAspects()), expectedB);

    a.SetTimeUnknown(false);
    a.SetActive(true);
    a.SetBirthDate(1992.0315L);
    expectedB = Between(*b, a, 14, 14);
    a.SetActive(false);
    a.SetPartner(nullptr);
    EXPECT_EQ(RecordsOf(b->InterAspects()), expectedB);

    a.SetPartner(b.get());
    a.SetActive(true);
    const auto beforeEnd = Between(a, *b, 14, 14);
    b.reset();
    EXPECT_EQ(RecordsOf(a.InterAspects()), beforeEnd);
}

TEST_F(RealSkyChart, PartnerWithUnknownTimeLendsNoAnglesToAspects) {
    THoroscope a, b;
    Cast(a, kLondon);
    Cast(b, {1980.1010L, 7.00L, -1.00L, 0, 48.0800L, -11.3400L});
    b.SetTimeUnknown(true);
    a.SetPartner(&b);
    b.SetPartner(&a);
    a.SetActive(true);
    b.SetActive(true);
    for (int n = 1; n <= a.InterAspectCount(); ++n) EXPECT_LE(a.GetInterAspect(n)->second, 12);
    for (int n = 1; n <= b.InterAspectCount(); ++n) EXPECT_LE(b.GetInterAspect(n)->first, 12);
    ExpectMirroredInterLists(a, b);
}

TEST_F(FixedSkyChart, DestroyedPartnerUnlinksItself) {
    THoroscope a;
    std::optional<EventLog> log;
    {
        auto b = std::make_unique<THoroscope>();
        a.SetPartner(b.get());
        b->SetPartner(&a);
        log.emplace(*b);
        a.SetActive(true);
        b->SetActive(true);
        EXPECT_EQ(a.InterAspectHarmony("SU", "SU"), Harmony::Plus);
    }
    EXPECT_EQ(log->events.back(), TChartEvent::Destroyed);
    EXPECT_FALSE(log->subscription.Connected());
    EXPECT_EQ(a.Partner(), nullptr);
    EXPECT_EQ(a.InterAspectHarmony("SU", "SU"), Harmony::Unknown);
    a.SetBirthTime(5.00L); // recalculates against itself, no dangling partner
    EXPECT_GT(a.InterAspectCount(), 0);
}

// ---- Assign -----------------------------------------------------------------------------------

TEST_F(FixedSkyChart, AssignCopiesBirthDataButNotCalendarOrbsOrPartner) {
    THoroscope source, target, other;
    source.SetFirstName("Ada");
    source.SetLastName("Byron");
    source.SetSex("F");
    source.SetPlaceName("London");
    source.SetStateName("England");
    Cast(source, kLondon);
    source.SetGregorianStart(1752.0914L);
    source.SetHouseSystem(kKoch);
    source.SetTimeUnknown(true);
    source.SetOrb(1, PointNumber{1}, 3);
    source.SetPartner(&other);

    target.SetActive(true);
    ChangeCounter changes(target);
    target.Assign(source);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(target.FirstName(), "Ada");
    EXPECT_EQ(target.LastName(), "Byron");
    EXPECT_EQ(target.Sex(), "F");
    EXPECT_EQ(target.PlaceName(), "London");
    EXPECT_EQ(target.StateName(), "England");
    EXPECT_EQ(target.BirthDate(), kLondon.date);
    EXPECT_EQ(target.BirthTime(), kLondon.time);
    EXPECT_EQ(target.SummerTime(), kLondon.summer);
    EXPECT_EQ(target.Latitude(), kLondon.latitude);
    EXPECT_EQ(target.Longitude(), kLondon.longitude);
    EXPECT_TRUE(target.TimeUnknown());
    EXPECT_EQ(target.HouseSystem(), kEqualHouses); // time unknown
    EXPECT_EQ(target.GregorianStart(), kDefaultGregorianStart);
    EXPECT_EQ(target.Orb(1, PointNumber{1}), 600);
    EXPECT_EQ(target.Partner(), nullptr);
    EXPECT_TRUE(target.Active());

    THoroscope inactive;
    ChangeCounter none(inactive);
    inactive.Assign(source);
    EXPECT_FALSE(inactive.Active());
    EXPECT_EQ(none.count, 0);
}

// ---- Two real charts cast end to end ---------------------------------------------------------

struct Reference {
    const char* name;
    BirthData birth;
    // Swiss Ephemeris 2.10 (swe_calc_ut, SE files, apparent geocentric
    // longitudes, mean node; swe_houses with true sidereal time), degrees.
    std::array<double, 11> bodies;
    std::array<bool, 11> retrograde;
    double asc, mc;
    std::array<double, 12> placidus;
};

// Public birth data: Charles, 14 Nov 1948 21:14 GMT, London 51°30'N 0°08'W;
// Diana, 1 Jul 1961 19:45 BST, Sandringham 52°50'N 0°30'E; Albert
// Einstein, 14 Mar 1879 11:30 local mean time, Ulm 48°24'N 10°00'E.
const Reference kReferences[] = {
    {"Charles",
     {1948.1114L, 21.14L, 0, 0, 51.3000L, 0.0800L},
     {232.42255, 30.43115, 216.95700, 196.38392, 260.94863, 269.88552, 155.26741, 89.92911,
      194.12907, 136.56274, 33.93322},
     {false, false, false, false, false, false, false, true, false, false, false},
     125.40888,
     13.30328,
     {125.4089, 142.1710, 163.6671, 193.3033, 232.9384, 273.8558, 305.4089, 322.1710, 343.6671,
      13.3033, 52.9384, 93.8558}},
    {"Diana",
     {1961.0701L, 19.45L, 0, 1.00L, 52.5000L, -0.3000L},
     {99.66306, 325.03794, 93.20140, 54.39985, 151.64572, 305.09708, 297.81401, 143.33602,
      218.63668, 156.04403, 149.71649},
     {false, false, true, false, false, true, true, false, true, false, false},
     258.40850,
     203.05210,
     {258.4085, 299.8049, 348.3559, 23.0521, 46.0527, 63.2926, 78.4085, 119.8049, 168.3559,
      203.0521, 226.0527, 243.2926}},
    {"Einstein",
     {1879.0314L, 11.30L, -0.40L, 0, 48.2400L, -10.0000L},
     {353.50775, 254.52590, 3.14388, 16.98501, 296.91422, 327.48410, 4.18983, 151.28857, 37.87188,
      54.72560, 301.48036},
     {false, false, false, false, false, false, false, true, false, false, false},
     101.64640,
     342.83987,
     {101.6464, 118.6172, 137.8080, 162.8399, 198.3330, 243.1095, 281.6464, 298.6172, 317.8080,
      342.8399, 18.3330, 63.1095}},
};

// The file holds whole arc minutes sampled every 2 days (Moon) to 32 days
// (slow bodies): the interpolated bodies stay within 1.5'. The angles use the
// apparent sidereal time and true obliquity, as Swiss Ephemeris does: within
// 0.05' of its Ascendant and Midheaven, and of its cusps (given to 0.0001°).
constexpr double kBodyToleranceDeg = 1.5 / 60;
constexpr double kAngleToleranceDeg = 0.05 / 60;

TEST_F(RealSkyChart, PublicChartsMatchSwissEphemeris) {
    for (const Reference& ref : kReferences) {
        SCOPED_TRACE(ref.name);
        THoroscope c;
        Cast(c, ref.birth);
        c.SetActive(true);
        for (int slot = 1; slot <= 11; ++slot) {
            EXPECT_NEAR(AngleDiff(DegreesOfSlot(c, slot), ref.bodies[slot - 1]), 0,
                        kBodyToleranceDeg)
                << "slot " << slot;
            EXPECT_EQ(c.IsRetrograde(PositionSlot{slot}), ref.retrograde[slot - 1])
                << "slot " << slot;
        }
        EXPECT_NEAR(AngleDiff(DegreesOfSlot(c, 12), ref.bodies[10] + 180), 0, kBodyToleranceDeg);
        EXPECT_NEAR(AngleDiff(DegreesOfSlot(c, 16), ref.asc), 0, kAngleToleranceDeg);
        EXPECT_NEAR(AngleDiff(DegreesOfSlot(c, 13), ref.mc), 0, kAngleToleranceDeg);
        for (int h = 1; h <= 12; ++h)
            EXPECT_NEAR(AngleDiff(c.CuspRad(CuspIndex{h}) / kRadPerDeg, ref.placidus[h - 1]), 0,
                        kAngleToleranceDeg)
                << "cusp " << h;
        // The longitude order sorts the twelve bodies.
        for (int rank = 1; rank < 12; ++rank)
            EXPECT_LE(c.PositionRad(c.PointInOrder(rank)), c.PositionRad(c.PointInOrder(rank + 1)));
        EXPECT_NEAR(c.WheelRotation(), kTwoPi - c.CuspRad(CuspIndex{1}), 1e-15);
    }
}

// The aspects one would read off the reference longitudes with the same orbs:
// the nearest multiple of 15° that is an aspect, within both points' orbs.
struct Contact {
    int first, second;
    AspectKind kind;
    double deviationArcMin;
};

std::vector<Contact> ContactsFromReference(const Reference& x, const Reference& y,
                                           const TOrbTable& orbs) {
    auto point = [](const Reference& r, int p) {
        if (p <= 11) return r.bodies[static_cast<size_t>(p - 1)];
        if (p == 12) return r.bodies[10] + 180;
        return p == 13 ? r.asc : r.mc;
    };
    std::vector<Contact> out;
    for (int a = 1; a <= 14; ++a)
        for (int b = 1; b <= 14; ++b) {
            double sep = std::fabs(std::fmod(point(x, a) - point(y, b) + 720, 360));
            if (sep > 180) sep = 360 - sep;
            for (AspectKind k : kAspectKinds) {
                const double dev = std::fabs(sep - 15 * k) * 60;
                const int slot = AspectSlot(k);
                if (dev <= std::min(orbs.At(slot, a), orbs.At(slot, b)))
                    out.push_back({a, b, k, dev});
            }
        }
    return out;
}

TEST_F(RealSkyChart, CharlesAndDianaInterChartAspects) {
    THoroscope charles, diana;
    Cast(charles, kReferences[0].birth);
    Cast(diana, kReferences[1].birth);
    charles.SetPartner(&diana);
    diana.SetPartner(&charles);
    charles.SetActive(true);
    diana.SetActive(true);
    ExpectMirroredInterLists(charles, diana);

    const auto expected =
        ContactsFromReference(kReferences[0], kReferences[1], TOrbTable::Synastry());
    ASSERT_GT(expected.size(), 20u);
    // Contacts closer to their orb limit than the position error may fall
    // either way; every other one must be found, with a matching deviation.
    constexpr double kMarginArcMin = 4;
    int checked = 0;
    for (const Contact& e : expected) {
        const int limit = std::min(TOrbTable::Synastry().At(AspectSlot(e.kind), e.first),
                                   TOrbTable::Synastry().At(AspectSlot(e.kind), e.second));
        if (e.deviationArcMin > limit - kMarginArcMin) continue;
        bool found = false;
        for (int n = 1; n <= charles.InterAspectCount() && !found; ++n) {
            const TAspectRecord r = *charles.GetInterAspect(n);
            if (r.first == e.first && r.second == e.second && r.kind == e.kind) {
                found = true;
                EXPECT_NEAR(static_cast<double>(r.orb), e.deviationArcMin, kMarginArcMin);
            }
        }
        EXPECT_TRUE(found) << e.first << "-" << e.second << " kind " << e.kind;
        ++checked;
    }
    EXPECT_GT(checked, 15);
    // Contacts often quoted for this pair: his Sun squares her Moon and
    // opposes her Venus, his Mars conjoins her Ascendant, the Moons sextile.
    EXPECT_EQ(charles.InterAspectKindOf("SU", "MO"), 6);
    EXPECT_EQ(charles.InterAspectKindOf("SU", "VE"), kOpposition);
    EXPECT_EQ(charles.InterAspectKindOf("MA", "AS"), kConjunction);
    EXPECT_EQ(charles.InterAspectKindOf("MO", "MO"), 4);
    EXPECT_EQ(diana.InterAspectKindOf("MO", "SU"), 6);
    EXPECT_EQ(diana.InterAspectKindOf("AS", "MA"), kConjunction);
    EXPECT_EQ(charles.InterAspectHarmony("MA", "AS"), Harmony::Minus);
    EXPECT_EQ(charles.InterAspectHarmony("MO", "MO"), Harmony::Plus);
    EXPECT_NEAR(static_cast<double>(charles.InterAspectOrb("SU", "MO")), 157, kMarginArcMin);
}

} // namespace
} // namespace zyn
