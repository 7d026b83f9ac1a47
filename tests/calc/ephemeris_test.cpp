/*
 * Tests the ephemeris reader at three levels. The arithmetic helpers get hand-made values:
 * unwrapping arc-minute samples, the cubic through four samples, folding to radians, and ordering
 * bodies by longitude. Small files written to a per-test temporary folder check windowing, body
 * masks and the refusal of unopened, damaged or shrunk files. The delivered ZYN.LNG is checked
 * against its own stored samples, its range, the full integrity check, the formulas worked out
 * literally, and reference longitudes. Open state is global, so every fixture closes the ephemeris
 * in TearDown and each test starts unopened.
 */
#include "calc/ephemeris.h"
#include "calc/ephemeris_detail.h"
#include "calc/errors.h"
#include "calc/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

namespace zyn {
namespace {
namespace fs = std::filesystem;
using namespace ephemeris_detail;

// ---- Arithmetic on hand-made samples ----------------------------------------

TEST(EphemerisUnwrap, CorrectsEachSampleAgainstItsCorrectedPredecessor) {
    // A step of more than half a circle (10800') from the corrected predecessor is undone by
    // 21600'. For example, 21580 then 20 gives 20 + 21600 = 21620. In the third row, 21590 is
    // compared with the corrected 21610, a step of -20, so it stays. A step of exactly 10800
    // stays.
    struct Row {
        Samples in, out;
    };
    const Row rows[] = {
        {{21540, 21580, 20, 60}, {21540, 21580, 21620, 21660}}, // forward across 0°
        {{40, 5, 21570, 21530}, {40, 5, -30, -70}},             // backward across 0°
        {{21590, 10, 21590, 10}, {21590, 21610, 21590, 21610}}, // each pair sees the corrected one
        {{100, 10900, 200, 300}, {100, 10900, 200, 300}},       // exactly half a circle stays
        {{5000, 5100, 5200, 5300}, {5000, 5100, 5200, 5300}},
    };
    for (const Row& r : rows) {
        Samples p = r.in;
        Unwrap(p);
        EXPECT_EQ(p, r.out) << r.in[0] << " " << r.in[1] << " " << r.in[2] << " " << r.in[3];
    }
}

// At whole u the cubic must return the sample itself, and a cubic curve through four samples is
// reproduced exactly.
TEST(EphemerisCubic, PassesThroughTheSamplesAndReproducesCubics) {
    const Samples p = {21540, 21580, 21620, 21660};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Cubic(p, k), p[static_cast<std::size_t>(k)]);
    // u³ sampled at 0..3 is reproduced between the samples.
    const Samples cube = {0, 1, 8, 27};
    for (double u : {1.0, 1.25, 1.5, 1.999}) EXPECT_NEAR(Cubic(cube, u), u * u * u, 1e-12);
    // The middle of the wrapped Moon sequence is 21600' and folds back to 0°.
    EXPECT_NEAR(Cubic(p, 1.5), 21600.0, 1e-12);
    EXPECT_NEAR(static_cast<double>(ArcMinutesToRadians(Cubic(p, 1.75))),
                static_cast<double>(10.0L / 60 / 180 * kPi), 1e-15);
}

// Whole circles are removed by truncating toward zero: 43210 - 2 × 21600 = 10. A value below zero
// but within one circle stays negative here.
TEST(EphemerisCubic, FoldsWholeCirclesTowardsZeroAndKeepsSmallNegatives) {
    EXPECT_NEAR(static_cast<double>(ArcMinutesToRadians(21620)),
                static_cast<double>(20.0L / 60 / 180 * kPi), 1e-15);
    EXPECT_NEAR(static_cast<double>(ArcMinutesToRadians(43210)),
                static_cast<double>(10.0L / 60 / 180 * kPi), 1e-15);
    EXPECT_LT(ArcMinutesToRadians(-12.1875), 0);
    EXPECT_NEAR(static_cast<double>(ArcMinutesToRadians(-12.1875)),
                static_cast<double>(-12.1875L / 60 / 180 * kPi), 1e-15);
}

// Finish sets the South Node (slot 12) to the node's 0 plus π and orders slots 1..12 by longitude,
// with order[13] repeating order[1]. The smallest value, 0.0, is slot 11; the largest, 6.2, is
// slot 5.
TEST(EphemerisOrder, SortsAscendingAndRepeatsTheFirst) {
    BodyPositions pos;
    const Extended lon[] = {5.0L, 0.5L, 3.0L, 3.0L, 6.2L, 0.1L, 2.0L, 4.0L, 1.0L, 3.0L, 0.0L};
    for (int slot = 1; slot <= 11; ++slot)
        pos.longitude[static_cast<std::size_t>(slot)] = lon[slot - 1];
    Finish(pos); // South Node := 0 + π
    std::vector<bool> seen(13, false);
    for (int i = 1; i <= 12; ++i) {
        const int slot = pos.order[static_cast<std::size_t>(i)];
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, 12);
        EXPECT_FALSE(seen[static_cast<std::size_t>(slot)]) << "slot " << slot << " twice";
        seen[static_cast<std::size_t>(slot)] = true;
        if (i > 1) {
            EXPECT_LE(pos.longitude[static_cast<std::size_t>(pos.order[i - 1])],
                      pos.longitude[static_cast<std::size_t>(slot)]);
        }
    }
    EXPECT_EQ(pos.order[1], 11);
    EXPECT_EQ(pos.order[12], 5);
    EXPECT_EQ(pos.order[13], pos.order[1]);

    // Equal longitudes are never exchanged: the slot order stays.
    BodyPositions same;
    // All twelve longitudes are equal, so the order must stay 1..12, and order[13] must still
    // repeat slot 1.
    same.longitude.fill(1.0L);
    same.longitude[12] = 1.0L;
    SortByLongitude(same);
    for (int i = 1; i <= 12; ++i) EXPECT_EQ(same.order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(same.order[13], 1);
}

// The fixed seed makes every round reproducible, and the sort is compared against the exchange
// sort on exactly the same input each time.
TEST(EphemerisOrder, FastOrderEqualsTheExchangeSortTiesIncluded) {
    // Values drawn from a small set make ties common; -0, negatives, values
    // above 2π and NaN reach the exchange sort's own handling.
    std::mt19937 random(7);
    const Extended pool[] = {0.0L,
                             -0.0L,
                             0.25L,
                             1.0L,
                             1.0L + 1e-18L,
                             2.5L,
                             3.0L,
                             6.28L,
                             7.0L,
                             -1.0L,
                             std::numeric_limits<Extended>::quiet_NaN()};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_real_distribution<double> spread(0.0, 6.283);
    for (int round = 0; round < 3000; ++round) {
        BodyPositions fast, plain;
        for (std::size_t slot = 1; slot <= 12; ++slot) {
            // Every third round draws continuous values, except in slots divisible by 4; all other
            // rounds draw from the pool.
            const bool fromPool = round % 3 != 0 || slot % 4 == 0;
            fast.longitude[slot] = fromPool ? pool[pick(random)] : spread(random);
        }
        plain.longitude = fast.longitude;
        SortByLongitude(fast);
        ExchangeSortByLongitude(plain);
        ASSERT_EQ(fast.order, plain.order) << "round " << round;
    }
}

// ---- Small files ------------------------------------------------------------

// A file of `records` zeroed records; `set(record, byteOffset, value)` writes a sample.
class EphemerisFixture : public ::testing::Test {
protected:
    // The folder is named after the suite and the test, so tests never share files.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               (std::string("zyn-eph-") + info->test_suite_name() + "-" + info->name());
        fs::create_directories(dir_);
    }
    // Closing the ephemeris and clearing the resources folder first means the next test starts
    // unopened with the default folder.
    void TearDown() override {
        CloseEphemeris();
        SetResourcesDir({});
        fs::remove_all(dir_);
    }
    fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    // Writes value as a 16-bit two's-complement little-endian sample at byte offset within record:
    // -1 becomes 0xFF 0xFF, and 30000 fits as written.
    static void Set(std::vector<std::uint8_t>& bytes, int record, int offset, int value) {
        const auto at = static_cast<std::size_t>(record * kEphemerisRecordBytes + offset);
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
        bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    fs::path dir_;
};

// These are the byte offsets of the Sun's first sample and the node's first sample (layout entries
// 0 and 10; the node is slot 11).
constexpr int kSunOffset = kLayout[0].offset;
constexpr int kNodeOffset = kLayout[10].offset;

// Converts to radians without folding, as an independent reference.
Radians ArcMinutes(Extended minutes) { return minutes / 60 / 180 * kPi; }

TEST_F(EphemerisFixture, InterpolatesAcrossZeroAndNormalisesAFourRecordFile) {
    // Four records: the one window of day 32 .. 63. The Sun and the node take
    // one sample per record, so their four samples are records 0..3.
    std::vector<std::uint8_t> bytes(4 * kEphemerisRecordBytes, 0);
    // The Sun crosses 0° forward and the node crosses it backward; both sequences equal rows of
    // the Unwrap test.
    const int sun[] = {21540, 21580, 20, 60};
    const int node[] = {40, 5, 21570, 21530};
    for (int r = 0; r < 4; ++r) {
        Set(bytes, r, kSunOffset, sun[r]);
        Set(bytes, r, kNodeOffset, node[r]);
    }
    OpenEphemerisFile(Write("four.lng", bytes));
    const JulianSpan span = EphemerisSpan();
    EXPECT_EQ(span.first, kEphemerisEpoch + 32);
    EXPECT_EQ(span.end, kEphemerisEpoch + 64);
    EXPECT_LT(span.last, span.end);

    BodyPositions out;
    // With one 32-day interval, day 56 has s = 32 and u = 24/32 + 1 = 1.75, so the Sun reads
    // 21610', which is 10'.
    ReadPositions(out, kAllBodies, kEphemerisEpoch + 32 + 24); // u = 1.75
    EXPECT_NEAR(static_cast<double>(out.longitude[1]), static_cast<double>(ArcMinutes(10)), 1e-15);
    ReadPositions(out, kAllBodies, kEphemerisEpoch + 32 + 16); // u = 1.5
    // The node's cubic gives −12.1875': folded into [0, 2π), the South Node opposite.
    EXPECT_NEAR(static_cast<double>(out.longitude[11]),
                static_cast<double>(kTwoPi + ArcMinutes(-12.1875L)), 1e-15);
    // The South Node is the node plus π, so it lies at π - 12.1875'.
    EXPECT_NEAR(static_cast<double>(out.longitude[12]),
                static_cast<double>(kPi + ArcMinutes(-12.1875L)), 1e-15);
    for (int slot = 1; slot <= 12; ++slot) {
        EXPECT_GE(out.longitude[static_cast<std::size_t>(slot)], 0) << slot;
        EXPECT_LT(out.longitude[static_cast<std::size_t>(slot)], kTwoPi) << slot;
    }

    // Only the slots of the mask are computed; the others keep their values.
    BodyPositions partial;
    partial.longitude.fill(1.0L);
    ReadPositions(partial, "1", kEphemerisEpoch + 32 + 24);
    EXPECT_NEAR(static_cast<double>(partial.longitude[1]), static_cast<double>(ArcMinutes(10)),
                1e-15);
    EXPECT_EQ(partial.longitude[2], 1.0L);
    EXPECT_EQ(partial.longitude[11], 1.0L);
}

// The message must carry the full path of the file the resources folder would give, and a failed
// open leaves nothing open.
TEST_F(EphemerisFixture, MissingFileNamesThePath) {
    SetResourcesDir(dir_);
    const std::string expected = "File " + ResourcePath("ZYN.LNG").string() + " not found!";
    try {
        OpenEphemeris();
        FAIL() << "no error";
    } catch (const EZynError& e) {
        EXPECT_EQ(e.what(), expected);
    }
    EXPECT_FALSE(EphemerisIsOpen());
}

// Reading before any open throws this fixed message, and the span of an unopened ephemeris ends at
// 0.
TEST_F(EphemerisFixture, UnopenedHandleIsRefusedAtReadTime) {
    BodyPositions out;
    try {
        ReadPositions(out, kAllBodies, 2451545.0L);
        FAIL() << "no error";
    } catch (const EHoroscopeException& e) {
        EXPECT_STREQ(e.what(), "Invalid file handle. DOS Error 1");
    }
    EXPECT_EQ(EphemerisSpan().end, 0);
}

// The first file is not whole records, three records are fewer than the four a window needs, and
// the last is empty.
TEST_F(EphemerisFixture, DamagedFilesAreRefusedNamingTheFile) {
    struct Row {
        const char* name;
        std::size_t bytes;
    };
    // Not whole records, and too few records for one window.
    for (const Row& r :
         {Row{"partial.lng", 4 * 80 + 17}, Row{"three.lng", 3 * 80}, Row{"empty.lng", 0}}) {
        const fs::path p = Write(r.name, std::vector<std::uint8_t>(r.bytes, 0));
        try {
            OpenEphemerisFile(p);
            FAIL() << r.name << " accepted";
        } catch (const EZynError& e) {
            EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
        }
        EXPECT_FALSE(EphemerisIsOpen());
    }

    // A sample outside 0..21599 is never interpolated.
    std::vector<std::uint8_t> bytes(4 * kEphemerisRecordBytes, 0);
    Set(bytes, 2, kNodeOffset, 30000);
    const fs::path bad = Write("bad.lng", bytes);
    OpenEphemerisFile(bad);
    BodyPositions out;
    EXPECT_THROW(
        {
            try {
                ReadPositions(out, kAllBodies, kEphemerisEpoch + 40);
            } catch (const EZynError& e) {
                EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos);
                throw;
            }
        },
        EZynError);
}

TEST_F(EphemerisFixture, FileShortenedAfterOpeningGivesAReadError) {
    // A file cut to two records after a five-record open must fail at read time, naming the file.
    const fs::path p = Write("shrinks.lng", std::vector<std::uint8_t>(5 * 80, 0));
    OpenEphemerisFile(p);
    fs::resize_file(p, 2 * 80);
    BodyPositions out;
    try {
        ReadPositions(out, kAllBodies, kEphemerisEpoch + 40);
        FAIL() << "no error";
    } catch (const EZynError& e) {
        EXPECT_NE(std::string(e.what()).find(p.string()), std::string::npos) << e.what();
    }
}

// ---- The delivered file -----------------------------------------------------

class DeliveredEphemeris : public ::testing::Test {
protected:
    static fs::path File() { return fs::path(ZYN_RESOURCES_DIR) / "ZYN.LNG"; }
    void SetUp() override { OpenEphemerisFile(File()); }
    void TearDown() override { CloseEphemeris(); }
};

// With no path, OpenEphemeris uses the build tree's resources folder; a second call while open
// leaves the span unchanged.
TEST_F(DeliveredEphemeris, OpensThroughTheResourcesFolderOnce) {
    CloseEphemeris();
    OpenEphemeris(); // the build tree's resources folder
    ASSERT_TRUE(EphemerisIsOpen());
    const JulianSpan span = EphemerisSpan();
    OpenEphemeris(); // already open: nothing happens
    EXPECT_EQ(EphemerisSpan().end, span.end);
}

// The start of the span is exact, the last day is a lower bound, and the file holds only whole
// records.
TEST_F(DeliveredEphemeris, CoversThe16thTo21stCenturies) {
    const JulianSpan span = EphemerisSpan();
    EXPECT_EQ(span.first, 2268943.5L); // 1500-01-12 (Julian calendar)
    EXPECT_GE(span.last, 2488436.5L);  // 2101-01-03 0h UT
    EXPECT_EQ(fs::file_size(File()) % 80, 0u);
}

// At a record's start day u is 1, so the cubic returns the stored sample unchanged. The last
// record tested is records - 3, because a window reads the records from r - 1 to r + 2.
TEST_F(DeliveredEphemeris, RecordStartGivesTheStoredSamples) {
    std::ifstream in(File(), std::ios::binary);
    const long lastRecord = static_cast<long>(fs::file_size(File()) / 80) - 3;
    for (long r : {1L, 2L, 1000L, 3424L, 5000L, lastRecord}) {
        std::array<std::uint8_t, 80> record{};
        in.seekg(r * 80);
        in.read(reinterpret_cast<char*>(record.data()), 80);
        ASSERT_TRUE(in) << r;
        BodyPositions out;
        ReadPositions(out, kAllBodies, kEphemerisEpoch + 32 * r);
        for (int b = 0; b < kEphemerisBodyCount; ++b) {
            const auto at = static_cast<std::size_t>(kLayout[static_cast<std::size_t>(b)].offset);
            // Samples are assembled unsigned, which is enough because stored values lie in
            // 0..21599.
            const int sample = record[at] | record[at + 1] << 8;
            EXPECT_NEAR(static_cast<double>(out.longitude[static_cast<std::size_t>(b + 1)]),
                        static_cast<double>(ArcMinutes(sample)), 1e-14) // a few double ulps
                << "record " << r << " body " << b + 1;
        }
    }
}

// Both ends of the span are accepted. Just before the start, the exclusive end, the epoch, zero, a
// huge negative, NaN and infinity must all be refused with the range in the message.
TEST_F(DeliveredEphemeris, MomentsOutsideTheSpanAreRefusedNamingTheRange) {
    const JulianSpan span = EphemerisSpan();
    BodyPositions out;
    EXPECT_NO_THROW(ReadPositions(out, kAllBodies, span.first));
    EXPECT_NO_THROW(ReadPositions(out, kAllBodies, span.last));
    for (Extended jd :
         {span.first - 1e-6L, span.end, kEphemerisEpoch, 0.0L, -1e300L,
          std::numeric_limits<Extended>::quiet_NaN(), std::numeric_limits<Extended>::infinity()}) {
        try {
            ReadPositions(out, kAllBodies, jd);
            ADD_FAILURE() << "accepted " << static_cast<double>(jd);
        } catch (const EHoroscopeException& e) {
            EXPECT_NE(std::string(e.what()).find(
                          "outside the ephemeris range 1500-01-12 to 2101-01-29 UT"),
                      std::string::npos)
                << e.what();
        }
    }
}

// Damaged copies of the delivered file: the full check of the program's open
// refuses each one, naming the file and the first bad record.
TEST_F(EphemerisFixture, DamagedCopiesOfTheDeliveredFileAreRefusedOnOpen) {
    // Each row damages a fresh copy of the delivered bytes; the full check must refuse it, name
    // the file and the first bad record, and leave nothing open.
    std::ifstream in(fs::path(ZYN_RESOURCES_DIR) / "ZYN.LNG", std::ios::binary);
    const std::vector<std::uint8_t> good{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(good.size() % 80, 0u);
    const long records = static_cast<long>(good.size() / 80);
    using Bytes = std::vector<std::uint8_t>;
    auto get = [](const Bytes& b, int record, int offset) {
        return b[static_cast<std::size_t>(record * 80 + offset)] |
               b[static_cast<std::size_t>(record * 80 + offset + 1)] << 8;
    };
    auto swapRecords = [](Bytes& b, long r) {
        std::swap_ranges(b.begin() + r * 80, b.begin() + (r + 1) * 80, b.begin() + (r + 1) * 80);
    };
    struct Row {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* expected; // in the message after the file name
    };
    const Row rows[] = {
        {"zeros", [](Bytes& b) { std::fill(b.begin(), b.end(), 0); },
         "record 0 (1499-12-11): the Sun at 0°00'"},
        {"garbage record", [](Bytes& b) { std::fill_n(b.begin() + 3000 * 80, 80, 0x41); },
         "record 3000 ("},
        {"zeroed record", [](Bytes& b) { std::fill_n(b.begin() + 4100 * 80, 80, 0); },
         "record 4100 ("},
        {"swapped records", [&](Bytes& b) { swapRecords(b, 5000); }, "record 5000 ("},
        {"repeated record",
         [](Bytes& b) { std::copy_n(b.begin() + 2000 * 80, 80, b.begin() + 2001 * 80); },
         "record 2001 ("},
        {"Moon sample off by 5°",
         [&](Bytes& b) { Set(b, 4321, 12, (get(b, 4321, 12) + 300) % 21600); }, "record 4321 ("},
        {"node moving forward",
         [&](Bytes& b) { Set(b, 1234, kNodeOffset, (get(b, 1233, kNodeOffset) + 5) % 21600); },
         "record 1234 ("},
        {"sample above 21599", [](Bytes& b) { Set(b, 6000, kLayout[6].offset, 21600); },
         "record 6000 ("},
        {"truncated at a record boundary", [](Bytes& b) { b.resize(4000 * 80); },
         "cut short: 4000 records"},
        {"one record short", [](Bytes& b) { b.erase(b.end() - 80, b.end()); }, "cut short"},
    };
    for (const Row& r : rows) {
        Bytes bytes = good;
        r.damage(bytes);
        const fs::path p = Write(std::string(r.name) + ".lng", bytes);
        try {
            OpenEphemerisFile(p, EphemerisCheck::kFull);
            ADD_FAILURE() << r.name << " accepted";
        } catch (const EZynError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Ephemeris file " + p.string() + " is damaged: "),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find(r.expected), std::string::npos) << r.name << ": " << message;
        }
        EXPECT_FALSE(EphemerisIsOpen()) << r.name;
    }
    // The intact copy passes, and the program's own open applies the check.
    OpenEphemerisFile(Write("intact.lng", good), EphemerisCheck::kFull);
    EXPECT_EQ(EphemerisSpan().end, kEphemerisEpoch + 32 * (records - 2));
    CloseEphemeris();
    Bytes zeros(good.size(), 0);
    const fs::path resources = dir_ / "resources";
    fs::create_directories(resources);
    std::ofstream(resources / "ZYN.LNG", std::ios::binary)
        .write(reinterpret_cast<const char*>(zeros.data()),
               static_cast<std::streamsize>(zeros.size()));
    SetResourcesDir(resources);
    EXPECT_THROW(OpenEphemeris(), EZynError);
    EXPECT_FALSE(EphemerisIsOpen());
}

// The 4000 moments are spread evenly over the span and shifted by 0.37 day, so they avoid record
// boundaries.
TEST_F(DeliveredEphemeris, LuminariesAndNodesNeverRetrogradeAndTheNodesOppose) {
    const JulianSpan span = EphemerisSpan();
    BodyPositions out;
    int retrograde[13] = {};
    const int steps = 4000;
    for (int i = 0; i < steps; ++i) {
        const Extended jd = span.first + (span.end - span.first) * i / steps + 0.37L;
        ReadPositions(out, kAllBodies, jd);
        for (int slot : {1, 2, 11, 12})
            EXPECT_FALSE(out.retrograde[static_cast<std::size_t>(slot)]);
        // Wrap2Pi makes the gap between the two nodes comparable across 0°: it must be π.
        EXPECT_NEAR(static_cast<double>(Wrap2Pi(out.longitude[12] - out.longitude[11])),
                    static_cast<double>(kPi), 1e-15);
        for (int slot = 3; slot <= 10; ++slot)
            retrograde[slot] += out.retrograde[static_cast<std::size_t>(slot)] ? 1 : 0;
    }
    // Mercury to Pluto do turn retrograde, each for a good share of the time.
    for (int slot = 3; slot <= 10; ++slot) EXPECT_GT(retrograde[slot], steps / 20) << slot;
}

// The reader takes sample days by shifts, divides by intervals through exact
// reciprocals, works in double precision and compares probe numerators: its
// results must be those of the formulas taken literally in extended precision,
// within rounding (1e-13 rad is 3e-10 arc minutes), and the same retrograde
// flags wherever the two cubic values are not within rounding of each other.
TEST_F(DeliveredEphemeris, AgreesWithTheLiteralFormulasInExtendedPrecision) {
    std::ifstream in(File(), std::ios::binary);
    const JulianSpan span = EphemerisSpan();
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> where(0.0, 1.0);
    for (int i = 0; i < 2000; ++i) {
        const Extended jd =
            span.first + static_cast<Extended>(where(random)) * (span.end - span.first);
        BodyPositions out;
        ReadPositions(out, kAllBodies, jd);

        // This recomputes every body straight from the file's bytes: x is days from the file's
        // first day, r is its record, and four records from r - 1 are read.
        const Extended x = jd - 2268911.5L;
        const long r = static_cast<long>(std::trunc(x / 32));
        std::array<std::uint8_t, 320> window{};
        in.seekg(80 * (r - 1));
        in.read(reinterpret_cast<char*>(window.data()), 320);
        ASSERT_TRUE(in);
        for (int b = 0; b < 11; ++b) {
            const int h = kLayout[static_cast<std::size_t>(b)].interval;
            const Extended s = std::trunc(x / h) * h;
            Extended p[4];
            for (int k = 0; k < 4; ++k) {
                // Sample k lies on day s + (k - 1)h; its record is day/32, its index within the
                // record is (day - 32 × record)/h, and its byte offset is relative to record r -
                // 1.
                const long day = static_cast<long>(s) + (k - 1) * h;
                const long rec = day / 32;
                const long index = (day - 32 * rec) / h;
                const std::size_t at = (rec - (r - 1)) * 80 + kLayout[b].offset + 2 * index;
                p[k] = static_cast<std::int16_t>(window[at] | window[at + 1] << 8);
            }
            for (int k = 1; k < 4; ++k)
                if (std::fabs(p[k] - p[k - 1]) > 10800) p[k] += p[k] > p[k - 1] ? -21600 : 21600;
            // This is the cubic through p[0..3] at u = 0, 1, 2 and 3, written out literally.
            const auto cubic = [&](Extended u) {
                return ((p[3] * u - p[0] * (u - 3)) * (u - 1) * (u - 2) +
                        3 * (p[1] * (u - 2) - p[2] * (u - 1)) * u * (u - 3)) /
                       6;
            };
            // u lies in [1, 2), between p[1] and p[2].
            const Extended u = (x - s) / h + 1;
            const Extended v = cubic(u);
            Extended d = v / 60;
            d = d - std::trunc(d / 360) * 360;
            Extended lon = d / 180 * kPi;
            if (lon < 0) lon += kTwoPi;
            const int step = kLayout[static_cast<std::size_t>(b)].retroStep;
            // The probe is the cubic a fixed small time later, step × 0.0005 day scaled into u.
            // The body counts as retrograde when the probe is below v; near-equal values are
            // skipped because rounding could flip the flag.
            const Extended probe = step != 0 ? cubic(u + step * 0.0005L / h) : v;
            ASSERT_NEAR(static_cast<double>(out.longitude[b + 1]), static_cast<double>(lon), 1e-13)
                << "JD " << static_cast<double>(jd) << " body " << b + 1;
            if (std::fabs(probe - v) > 1e-9L) {
                ASSERT_EQ(out.retrograde[b + 1], probe < v)
                    << "JD " << static_cast<double>(jd) << " body " << b + 1;
            }
        }
    }
}

// Reference longitudes from Swiss Ephemeris 2.10.03 (Debian libswe), computed
// with swe_calc_ut(jd_ut, body, SEFLG_SPEED | SEFLG_SWIEPH) and the files of
// swe-basic-data from 1800-01-02, SEFLG_MOSEPH before; body SE_SUN..SE_PLUTO
// and SE_MEAN_NODE; apparent geocentric tropical degrees. "R" marks a negative
// speed. Allowed error: what arc-minute samples and the cubic give at worst,
// plus 0.1'.
TEST_F(DeliveredEphemeris, AgreesWithSwissEphemerisOncePerCentury) {
    struct Row {
        Extended jd;
        double degrees[11];
        const char* retrograde;
    };
    const Row rows[] = {
        // 1550-03-07 06:30 UT (Julian calendar)
        {2287260.770833L,
         {356.057089, 231.107664, 8.622942, 42.065276, 318.656328, 52.413757, 306.948053,
          181.568136, 34.629182, 327.043091, 184.555308},
         "-------R---"},
        // 1648-11-23 18:15 UT
        {2323307.260417L,
         {242.184596, 350.769513, 261.179991, 259.680744, 153.034230, 184.303413, 73.441863,
          248.860416, 252.107437, 69.250819, 75.736404},
         "------R--R-"},
        // 1759-07-30 03:45 UT
        {2363731.656250L,
         {126.562151, 195.160833, 143.383417, 171.279122, 89.427568, 285.144620, 345.383738,
          0.932106, 136.890894, 262.909550, 95.099321},
         "-----RRR-R-"},
        // 1837-02-14 22:00 UT
        {2392055.416667L,
         {326.078915, 84.035311, 307.071115, 302.708881, 133.760179, 131.455441, 227.065076,
          334.003732, 306.441538, 14.288393, 35.245202},
         "--R-RR-----"},
        // 1969-07-20 20:18 UT
        {2440423.345833L,
         {117.911406, 187.882600, 115.844394, 75.038187, 242.773412, 180.746342, 38.098035,
          180.690046, 236.022919, 173.007200, 353.978922},
         "--------R--"},
        // 2024-04-08 18:18 UT
        {2460409.262500L,
         {19.398488, 19.370650, 24.799124, 4.442648, 343.049886, 49.045318, 344.455034, 51.171026,
          358.190081, 301.967636, 15.647068},
         "--R--------"},
        // 2100-12-31 23:54 UT
        {2488434.495833L,
         {280.359831, 293.889310, 298.288693, 265.812516, 254.003823, 227.006635, 216.955004,
          21.731601, 169.503064, 33.378618, 331.611304},
         "--------RR-"},
    };
    // These are per-body floors in arc minutes, and the check allows each floor plus 0.1'.
    const double floor[11] = {0.95, 1.75, 3.09, 2.14, 0.69, 0.75, 1.75, 1.02, 0.79, 0.74, 0.50};
    for (const Row& row : rows) {
        BodyPositions out;
        ReadPositions(out, kAllBodies, row.jd);
        for (int b = 0; b < 11; ++b) {
            const auto slot = static_cast<std::size_t>(b + 1);
            // Adding 540 before the modulo and subtracting 180 folds the gap into [-180, 180):
            // 0.1° against 359.9° gives 180.2 - 180 = 0.2°.
            double apart = std::fmod(static_cast<double>(RadToDeg(out.longitude[slot])) -
                                         row.degrees[b] + 540.0,
                                     360.0) -
                           180.0;
            EXPECT_LE(std::fabs(apart) * 60, floor[b] + 0.1)
                << "JD " << static_cast<double>(row.jd) << " body " << b + 1;
            EXPECT_EQ(out.retrograde[slot], row.retrograde[b] == 'R')
                << "JD " << static_cast<double>(row.jd) << " body " << b + 1;
        }
    }
}

} // namespace
} // namespace zyn
