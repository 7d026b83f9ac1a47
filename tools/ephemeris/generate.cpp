// Writes the ephemeris file "ZYN.LNG" from Swiss Ephemeris: for every 32-day
// record from the epoch, each body's geocentric apparent tropical longitude
// (the mean node for slot 11) at 0h UT of its sample days, rounded to the
// nearest arc minute, as little-endian 16-bit integers 0..21599.
//
//   zyn_ephemeris_gen --output resources/ZYN.LNG
//   zyn_ephemeris_gen --output part.bin --first-record 3424 --record-count 2
#include "calc/ephemeris_detail.h"
#include "tools/ephemeris/swe_source.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace {
namespace fs = std::filesystem;
using zyn::ephemeris_detail::kLayout;

constexpr double kEpoch = static_cast<double>(zyn::kEphemerisEpoch);

// Tallies the samples by the source Swiss Ephemeris used for them, for the closing report.
struct Counts {
    long moshier = 0;
    long files = 0;
};

// Within a record, all of one body's samples come before the next body's. A body sampled every 4
// days gives 8 samples, on days 0, 4 … 28 of a 32-day record, each stored as two bytes, low byte
// first.
void AppendRecord(std::vector<std::uint8_t>& bytes, long record, const zyn::swe::Source& source,
                  Counts& counts) {
    for (int b = 0; b < zyn::swe::kBodyCount; ++b) {
        const int h = kLayout[static_cast<std::size_t>(b)].interval;
        for (int day = 0; day < zyn::kEphemerisRecordDays; day += h) {
            const double jd =
                kEpoch + static_cast<double>(record * zyn::kEphemerisRecordDays + day);
            const zyn::swe::Position p = source.Body(b, jd);
            ++(p.moshier ? counts.moshier : counts.files);
            // The cast to 16 bits holds only because samples run from 0 to 21599.
            const auto sample = static_cast<std::uint16_t>(zyn::swe::ArcMinuteSample(p.longitude));
            bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(sample >> 8));
        }
    }
}

// Writes beside the target and renames, so a failed run leaves the old file.
void WriteFile(const fs::path& output, const std::vector<std::uint8_t>& bytes) {
    const fs::path partial = output.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        out.close();
        // The stream is checked after close so a failed flush also counts; the partial file is
        // removed before throwing.
        if (!out) {
            fs::remove(partial);
            throw std::runtime_error("cannot write " + partial.string());
        }
    }
    // The rename replaces the old output only once the new bytes are fully written.
    fs::rename(partial, output);
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Generates the ephemeris file ZYN.LNG from Swiss Ephemeris"};
    std::string output;
    std::string through = "2101-01-02";
    std::string ephePath;
    long firstRecord = 0;
    long recordCount = -1;
    app.add_option("-o,--output", output, "file to write")->required();
    app.add_option("--through", through,
                   "last UT day (Gregorian YYYY-MM-DD) the reader must accept in full")
        ->capture_default_str();
    app.add_option("--first-record", firstRecord, "first record to write (0 is the epoch)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--record-count", recordCount, "records to write (default: to the end)");
    app.add_option("--ephe-path", ephePath, "Swiss Ephemeris data folder")
        ->default_str(zyn::swe::Source::DefaultEphePath());
    CLI11_PARSE(app, argc, argv);

    try {
        // Moments up to the end of `through` need their record and two more.
        const double endDay = zyn::swe::JulianDayOfIsoDate(through) + 1 - kEpoch;
        // For example, an endDay of 100 gives ceil(100 / 32) = 4 records, plus 2, so 6 in all.
        const long total = static_cast<long>(std::ceil(endDay / zyn::kEphemerisRecordDays)) + 2;
        // Without --record-count, writing runs from the first record to the end; a first record at
        // or past the total leaves a count of 0 or less, which the next line rejects.
        if (recordCount < 0) recordCount = total - firstRecord;
        if (recordCount <= 0) throw std::runtime_error("no records to write");

        const zyn::swe::Source source(ephePath);
        std::vector<std::uint8_t> bytes;
        // Reserves the whole output at once, since each record adds kEphemerisRecordBytes bytes.
        bytes.reserve(static_cast<std::size_t>(recordCount * zyn::kEphemerisRecordBytes));
        Counts counts;
        for (long r = firstRecord; r < firstRecord + recordCount; ++r)
            AppendRecord(bytes, r, source, counts);
        WriteFile(output, bytes);

        std::printf("Swiss Ephemeris %s, data folder %s\n", zyn::swe::Source::Version().c_str(),
                    source.EphePath().c_str());
        std::printf("Apparent geocentric tropical longitudes at 0h UT, mean node; ephemeris files "
                    "from JD %.1f, Moshier before\n",
                    zyn::swe::kFilesFrom);
        std::printf("Wrote %s: records %ld..%ld (%ld bytes), %ld samples from the files, %ld from "
                    "Moshier\n",
                    output.c_str(), firstRecord, firstRecord + recordCount - 1,
                    static_cast<long>(bytes.size()), counts.files, counts.moshier);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zyn_ephemeris_gen: %s\n", e.what());
        return 1;
    }
    return 0;
}
