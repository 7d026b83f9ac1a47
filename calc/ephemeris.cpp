/*
 * Reads body longitudes from a file of fixed-size records and interpolates them at a Julian day.
 * OpenEphemerisFile checks the file's size and, with the full check, its content through
 * RecordChecker in blocks, then stores the handle and accepted span in the single static Reader.
 * ReadPositions needs an open file: it loads the four records around the moment into the Reader's
 * window, InterpolateWindow turns each requested body's samples into a longitude and retrograde
 * flag, and Finish adds the South Node, folds longitudes into [0, 2π) and orders them. Every chart
 * shares the one handle and window kept by State().
 */
#include "calc/ephemeris.h"

#include "calc/ephemeris_detail.h"
#include "calc/errors.h"
#include "calc/resources.h"
#include "calc/timecalc.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zyn {
namespace fs = std::filesystem;

namespace ephemeris_detail {

// Each sample is compared with its already corrected predecessor, so one correction carries
// forward. Example: 21590 then 5 differ by 21585 > 10800, and 5 is smaller, so 5 becomes 21605.
void Unwrap(Samples& p) {
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (std::abs(p[i] - p[i - 1]) > kHalfCircle)
            p[i] += p[i] > p[i - 1] ? -kArcMinutesPerCircle : kArcMinutesPerCircle;
    }
}

Radians ArcMinutesToRadians(double v) {
    constexpr double kPiD = 3.14159265358979323846;
    // Degrees. Example: v = 21660 gives d = 361, which folds to 1° (about 0.01745 rad); v = -30
    // gives -0.5°, left negative for Finish to fold.
    double d = v / 60;
    // Below 359° in size d / 360 truncates to 0: the division is skipped.
    if (!(std::fabs(d) < 359)) d = d - std::trunc(d / 360) * 360;
    return static_cast<Radians>(d / 180 * kPiD);
}

namespace {

inline int SampleAt(std::span<const std::uint8_t, kWindowBytes> window, long firstRecord,
                    const BodyLayout& body, long day) {
    // Day within the window, 0..127: record and index by shifts (day >= 0).
    const auto inWindow = static_cast<unsigned long>(day - kEphemerisRecordDays * firstRecord);
    // A record spans 32 days, so the shift by 5 picks the record and the low five bits the day
    // within it, divided by the body's interval. Example: Moon (interval 2, offset 2) at day 37 of
    // the window gives record 1, index 2, byte 80 + 2 + 4 = 86.
    const unsigned long record = inWindow >> 5;
    const unsigned long index = (inWindow & 31u) >> body.shift;
    const std::size_t at =
        record * kEphemerisRecordBytes + static_cast<unsigned long>(body.offset) + 2 * index;
    // Little-endian signed 16-bit, independent of the host's byte order.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(window[at] | window[at + 1] << 8));
}

} // namespace

Samples WindowSamples(std::span<const std::uint8_t, kWindowBytes> window, long firstRecord, int b,
                      long sampleDay) {
    const BodyLayout& body = kLayout[static_cast<std::size_t>(b)];
    // Because the interval divides 32 and firstRecord is the record before the moment's, all four
    // days fall inside the four-record window.
    return {SampleAt(window, firstRecord, body, sampleDay - body.interval),
            SampleAt(window, firstRecord, body, sampleDay),
            SampleAt(window, firstRecord, body, sampleDay + body.interval),
            SampleAt(window, firstRecord, body, sampleDay + 2 * body.interval)};
}

bool InterpolateWindow(BodyPositions& out, std::string_view bodyMask, Extended x,
                       std::span<const std::uint8_t, kWindowBytes> window) {
    // Int(x / h) for every interval h from the whole days of x: for x >= 0
    // and h a power of two, Int(x / h) = Int(x) >> log2(h), exactly. x lies
    // within the file's span (0 < x < 2^18 days).
    const auto days = static_cast<long>(x);
    const auto dayFraction = static_cast<double>(x - static_cast<Extended>(days));
    // The window begins one record before the moment's record, which is days >> 5.
    const long firstRecord = (days >> 5) - 1;
    for (int b = 0; b < kEphemerisBodyCount; ++b) {
        // Slot 0 of BodyPositions is unused, so body b fills slot b + 1.
        const auto slot = static_cast<std::size_t>(b + 1);
        if (static_cast<std::size_t>(b) >= bodyMask.size() ||
            bodyMask[static_cast<std::size_t>(b)] != '1')
            continue;
        const BodyLayout& body = kLayout[static_cast<std::size_t>(b)];
        // The sample day is the whole day rounded down to a multiple of the interval. Example:
        // Mercury (interval 4) at day 1003 samples from day 1000.
        const long sampleDayNumber = (days >> body.shift) << body.shift;
        Samples p = WindowSamples(window, firstRecord, b, sampleDayNumber);
        // The range is checked before Unwrap, which may push samples beyond a circle.
        for (int s : p)
            if (s < 0 || s >= kArcMinutesPerCircle) return false;
        Unwrap(p);
        // Dividing by h (a power of two) is multiplying by body.inverse, exactly.
        const double u =
            (static_cast<double>(days - sampleDayNumber) + dayFraction) * body.inverse + 1;
        const double numerator = CubicNumerator(p, u);
        // Unwrapped samples can interpolate outside one circle; ArcMinutesToRadians folds whole
        // circles and Finish folds what stays negative.
        out.longitude[slot] = ArcMinutesToRadians(numerator / 6);
        if (body.retroStep != 0) {
            // The probe is a short step later in time on the same unwrapped cubic; a smaller
            // numerator there means the longitude is decreasing. Example: Mercury's step 40 is
            // 0.02 days, 0.005 in u.
            const double probe = u + body.retroStep * kRetroStepUnit * body.inverse;
            out.retrograde[slot] = CubicNumerator(p, probe) < numerator;
        } else {
            out.retrograde[slot] = false;
        }
    }
    return true;
}

void ExchangeSortByLongitude(BodyPositions& out) {
    auto& order = out.order;
    for (int i = 1; i <= kBodySlotCount; ++i) order[static_cast<std::size_t>(i)] = i;
    // Only a strictly greater longitude causes a swap, so each pass repeats until no exchange
    // happens and tied slots are never exchanged.
    for (int gap : {6, 3, 1}) {
        bool exchanged = true;
        while (exchanged) {
            exchanged = false;
            for (int i = 1; i <= kBodySlotCount - gap; ++i) {
                int& a = order[static_cast<std::size_t>(i)];
                int& b = order[static_cast<std::size_t>(i + gap)];
                if (out.longitude[static_cast<std::size_t>(a)] >
                    out.longitude[static_cast<std::size_t>(b)]) {
                    std::swap(a, b);
                    exchanged = true;
                }
            }
        }
    }
    // The repeated first entry lets callers read order[k + 1] for every k in 1..12 without
    // wrapping.
    order[kBodySlotCount + 1] = order[1];
}

void SortByLongitude(BodyPositions& out) {
    // With distinct longitudes there is one ascending order, whatever sorts
    // it: rank in double precision without branches, then confirm strict
    // ascent in full precision. Ties, near-ties and NaN take the exchange
    // sort, whose handling of equal longitudes is the one that counts.
    std::array<double, kBodySlotCount> approx{};
    for (std::size_t i = 0; i < approx.size(); ++i)
        approx[i] = static_cast<double>(out.longitude[i + 1]);
    std::array<int, kBodySlotCount + 1> byRank{};
    for (std::size_t i = 0; i < approx.size(); ++i) {
        std::int64_t below = 0;
        // The rank is the number of strictly smaller approximations. Example: ten distinct values
        // give ranks 0..9, one to a slot.
        for (std::size_t j = 0; j < approx.size(); ++j) below += approx[j] < approx[i] ? 1 : 0;
        // Equal approximations share a rank and leave a gap: the check below fails.
        byRank[static_cast<std::size_t>(below) + 1] = static_cast<int>(i + 1);
    }
    // A zero slot in byRank means two bodies shared a rank; NaN makes every comparison false and
    // ranks collide the same way.
    bool ascending = byRank[1] != 0;
    for (std::size_t k = 2; k <= kBodySlotCount; ++k)
        ascending = ascending && byRank[k] != 0 &&
                    out.longitude[static_cast<std::size_t>(byRank[k - 1])] <
                        out.longitude[static_cast<std::size_t>(byRank[k])];
    // The full-precision comparison catches values that differ only beyond double precision.
    if (!ascending) {
        ExchangeSortByLongitude(out);
        return;
    }
    for (std::size_t k = 1; k <= kBodySlotCount; ++k) out.order[k] = byRank[k];
    out.order[kBodySlotCount + 1] = out.order[1];
}

void Finish(BodyPositions& out) {
    // Slot 12, the South Node, is placed opposite the North Node in slot 11 and is never flagged
    // retrograde.
    out.longitude[12] = Wrap2Pi(out.longitude[11] + kPi);
    out.retrograde[12] = false;
    for (int slot = 1; slot <= kBodySlotCount; ++slot) {
        Radians& lon = out.longitude[static_cast<std::size_t>(slot)];
        // A single addition suffices because ArcMinutesToRadians has already folded whole circles.
        if (lon < 0) lon += kTwoPi;
    }
    SortByLongitude(out);
}

double MeanSunArcMinutes(long day) {
    // 280.46646° + 0.98564736° d + 0.0003032° t², d days and t centuries
    // from J2000.0.
    const double d =
        static_cast<double>(kEphemerisEpoch - kJulianDayJ2000) + static_cast<double>(day);
    const double t = d / 36525;
    // fmod keeps the sign of its argument, so dates before J2000 can give a negative angle, moved
    // into [0, 360) on the next line.
    const double degrees = std::fmod(280.46646 + 0.98564736 * d + 0.0003032 * t * t, 360.0);
    return (degrees < 0 ? degrees + 360.0 : degrees) * 60;
}

std::string_view BodyName(int b) {
    static constexpr std::array<std::string_view, kEphemerisBodyCount> kNames = {
        "Sun",    "Moon",   "Mercury", "Venus", "Mars",      "Jupiter",
        "Saturn", "Uranus", "Neptune", "Pluto", "North Node"};
    return kNames[static_cast<std::size_t>(b)];
}

namespace {

// Little-endian signed 16-bit, as in SampleAt.
int RecordSample(const std::uint8_t* record, int offset) {
    return static_cast<std::int16_t>(
        static_cast<std::uint16_t>(record[offset] | record[offset + 1] << 8));
}

// Folded into (−10800, 10800].
int SignedArc(int arcMinutes) {
    // The C++ remainder keeps the sign of its dividend, so both folds are needed. Example: 21590 -
    // 5 = 21585 becomes -15.
    int d = arcMinutes % kArcMinutesPerCircle;
    if (d > kHalfCircle) d -= kArcMinutesPerCircle;
    if (d <= -kHalfCircle) d += kArcMinutesPerCircle;
    return d;
}

std::string ArcText(int arcMinutes) {
    // Minutes below 10 take a leading zero. Example: 125 gives 2°05'.
    return std::to_string(arcMinutes / 60) + "°" + (arcMinutes % 60 < 10 ? "0" : "") +
           std::to_string(arcMinutes % 60) + "'";
}

} // namespace

std::optional<Implausible> RecordChecker::Check(std::span<const std::uint8_t> bytes,
                                                long firstRecord) {
    // A trailing partial record is not checked.
    const std::size_t count = bytes.size() / kEphemerisRecordBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const long record = firstRecord + static_cast<long>(i);
        const std::uint8_t* data = bytes.data() + i * kEphemerisRecordBytes;
        // The Sun first: it dates the record.
        const int sun = RecordSample(data, kLayout[0].offset);
        const auto meanSun =
            static_cast<int>(std::lround(MeanSunArcMinutes(record * kEphemerisRecordDays)));
        // An out-of-range Sun is skipped here and reported by the sample check below.
        if (sun >= 0 && sun < kArcMinutesPerCircle &&
            std::abs(SignedArc(sun - meanSun)) > kSunClockToleranceArcMin)
            return Implausible{record, "the Sun at " + ArcText(sun) +
                                           " is not where the record's date puts it (near " +
                                           ArcText(meanSun % kArcMinutesPerCircle) + ")"};
        for (int b = 0; b < kEphemerisBodyCount; ++b) {
            const BodyLayout& body = kLayout[static_cast<std::size_t>(b)];
            const MotionBounds bounds = kMotionBounds[static_cast<std::size_t>(b)];
            // last_ carries each body's latest sample across calls, so the first motion of a block
            // is measured from the previous block's last record.
            int& last = last_[static_cast<std::size_t>(b)];
            // A record holds 32 / interval samples of the body. Example: the Moon has 16.
            for (int j = 0; j < kEphemerisRecordDays / body.interval; ++j) {
                const int sample = RecordSample(data, body.offset + 2 * j);
                if (sample < 0 || sample >= kArcMinutesPerCircle)
                    return Implausible{
                        record, std::string(BodyName(b)) + " sample " + std::to_string(j) + " is " +
                                    std::to_string(sample) + ", outside 0..21599 arc minutes"};
                // Only the very first sample of the file has no predecessor; every later sample,
                // across record and block boundaries, is compared.
                if (haveLast_ || j > 0) {
                    const int step = SignedArc(sample - last);
                    if (step < bounds.min || step > bounds.max)
                        return Implausible{record, std::string(BodyName(b)) + " moves " +
                                                       std::to_string(step) + "' in " +
                                                       std::to_string(body.interval) +
                                                       " days to sample " + std::to_string(j) +
                                                       " (plausible " + std::to_string(bounds.min) +
                                                       "' to " + std::to_string(bounds.max) + "')"};
                }
                last = sample;
            }
        }
        haveLast_ = true;
    }
    return std::nullopt;
}

} // namespace ephemeris_detail

namespace {
using namespace ephemeris_detail;

// The process-wide reader state: one handle and one window for all charts.
struct Reader {
    // The window is reused by every ReadPositions call, so reads allocate nothing.
    int handle = -1; // negative while no file is open
    fs::path path;
    long records = 0;
    // All zero while no file is open.
    JulianSpan span;
    std::array<std::uint8_t, kWindowBytes> window{};
};

Reader& State() {
    static Reader reader;
    return reader;
}

std::string ErrnoText(int error) { return std::system_category().message(error); }

#if defined(_WIN32)
int OpenReadOnly(const fs::path& p) { return _wopen(p.c_str(), _O_RDONLY | _O_BINARY); }
long long FileSize(int handle) {
    struct _stat64 st {};
    return _fstat64(handle, &st) == 0 ? st.st_size : -1;
}
// A single _read may return fewer bytes than asked; callers compare the count with the request.
long long ReadAt(int handle, std::uint8_t* buffer, int bytes, long long offset) {
    if (_lseeki64(handle, offset, SEEK_SET) != offset) return -1;
    return _read(handle, buffer, static_cast<unsigned>(bytes));
}
void CloseFile(int handle) { _close(handle); }
#else
// O_CLOEXEC keeps the handle from being inherited by child processes.
int OpenReadOnly(const fs::path& p) { return ::open(p.c_str(), O_RDONLY | O_CLOEXEC); }
long long FileSize(int handle) {
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}
long long ReadAt(int handle, std::uint8_t* buffer, int bytes, long long offset) {
    // pread leaves the file offset untouched; the loop retries after EINTR and returns a short
    // count at end of file.
    long long total = 0;
    while (total < bytes) {
        const ssize_t n = ::pread(handle, buffer + total, static_cast<std::size_t>(bytes - total),
                                  static_cast<off_t>(offset + total));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
    }
    return total;
}
void CloseFile(int handle) { ::close(handle); }
#endif

std::string DateText(Extended jd) {
    // Adding 0.5 before flooring gives the Julian day number of the civil date, whose Julian day
    // starts at noon.
    const DateParts date = DateOfJulianDayNumber(static_cast<long>(std::floor(jd + 0.5L)));
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string OutOfSpanMessage(Extended jd, const JulianSpan& span) {
    char moment[64];
    // Only finite values of moderate size get a date, which keeps the conversion within range and
    // the text within 64 bytes.
    if (std::isfinite(jd) && std::fabs(jd) < 1e9L)
        std::snprintf(moment, sizeof moment, "%.4Lf (%s UT)", jd, DateText(jd).c_str());
    else
        std::snprintf(moment, sizeof moment, "%Lg", jd);
    return "Julian day " + std::string(moment) + " lies outside the ephemeris range " +
           DateText(span.first) + " to " + DateText(span.last) + " UT";
}

[[noreturn]] void ThrowDamaged(const fs::path& path, const std::string& why) {
    throw EZynError("Ephemeris file " + path.string() + " is damaged: " + why);
}

// The end of the span of a file of `records` records (exclusive): the
// moment's record needs two more after it.
Extended SpanEnd(long records) {
    // Example: 100 records give the epoch plus 32 × 98 days.
    return kEphemerisEpoch + static_cast<Extended>(kEphemerisRecordDays * (records - 2));
}

// The full check of EphemerisCheck::kFull: throws naming the file and the
// first implausible record.
void CheckContent(const fs::path& file, int handle, long records) {
    if (SpanEnd(records) <= kLastChartMoment) {
        // Records needed so that the last chart moment lies before SpanEnd: its record index plus
        // the three after it.
        const auto needed = static_cast<long>(std::floor((kLastChartMoment - kEphemerisEpoch) /
                                                         kEphemerisRecordDays)) +
                            3;
        ThrowDamaged(file, "it is cut short: " + std::to_string(records) + " records reach " +
                               DateText(SpanEnd(records)) + ", charts need " +
                               std::to_string(needed) + " records to reach " +
                               DateText(kLastChartMoment));
    }
    // One sequential pass in blocks of whole records; nothing is kept.
    constexpr long kBlockRecords = 512;
    // 512 records of 80 bytes, 40960 bytes per block.
    std::vector<std::uint8_t> block(static_cast<std::size_t>(kBlockRecords) *
                                    kEphemerisRecordBytes);
    RecordChecker checker;
    for (long first = 0; first < records; first += kBlockRecords) {
        const long count = std::min(kBlockRecords, records - first);
        const int bytes = static_cast<int>(count) * kEphemerisRecordBytes;
        const long long offset = static_cast<long long>(first) * kEphemerisRecordBytes;
        const long long got = ReadAt(handle, block.data(), bytes, offset);
        if (got != bytes) {
            // errno is saved before the message is built, since string allocation can change it.
            const int error = errno;
            throw EZynError("Cannot read ephemeris file " + file.string() + " at byte " +
                            std::to_string(offset) + ": " +
                            (got < 0 ? ErrnoText(error) : "the file ended early"));
        }
        // The checker is told the file index of the block's first record, so reported record
        // numbers and dates count from the file's start.
        if (const auto bad =
                checker.Check(std::span(block.data(), static_cast<std::size_t>(bytes)), first))
            ThrowDamaged(file,
                         "record " + std::to_string(bad->record) + " (" +
                             DateText(kEphemerisEpoch +
                                      static_cast<Extended>(bad->record * kEphemerisRecordDays)) +
                             "): " + bad->why);
    }
}

} // namespace

void OpenEphemerisFile(const fs::path& file, EphemerisCheck check) {
    // Closing first means a failed open leaves no file open.
    CloseEphemeris();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) throw EZynError("File " + file.string() + " not found!");
    const int handle = OpenReadOnly(file);
    if (handle < 0) {
        const int error = errno;
        throw EZynError("Cannot open ephemeris file " + file.string() + ": " + ErrnoText(error));
    }
    const long long size = FileSize(handle);
    if (size < 0) {
        const int error = errno;
        CloseFile(handle);
        throw EZynError("Cannot read ephemeris file " + file.string() + ": " + ErrnoText(error));
    }
    // The smallest file holds one window of four records.
    if (size % kEphemerisRecordBytes != 0 || size < kWindowBytes) {
        CloseFile(handle);
        ThrowDamaged(file, std::to_string(size) + " bytes is not a whole number of " +
                               std::to_string(kEphemerisRecordBytes) + "-byte records (at least " +
                               std::to_string(kWindowRecords) + ")");
    }
    const auto records = static_cast<long>(size / kEphemerisRecordBytes);
    if (check == EphemerisCheck::kFull) {
        // The handle is closed on any failure of the check before the exception leaves, since the
        // Reader does not own it yet.
        try {
            CheckContent(file, handle, records);
        } catch (...) {
            CloseFile(handle);
            throw;
        }
    }
    Reader& reader = State();
    reader.handle = handle;
    reader.path = file;
    reader.records = records;
    // The moment's record r needs records r-1 .. r+2: 1 <= r <= records - 3.
    const Extended first = kEphemerisEpoch + kEphemerisRecordDays;
    const Extended end = SpanEnd(reader.records);
    // last is the largest Extended below end. Example: 100 records give first = epoch + 32 and end
    // = epoch + 3136.
    reader.span = {first, std::nextafter(end, first), end};
}

void OpenEphemeris() {
    // A file already open, whichever path it came from, is kept.
    if (EphemerisIsOpen()) return;
    OpenEphemerisFile(ResourcePath(kEphemerisFileName), EphemerisCheck::kFull);
}

void CloseEphemeris() {
    Reader& reader = State();
    if (reader.handle >= 0) CloseFile(reader.handle);
    reader.handle = -1;
    reader.path.clear();
    reader.records = 0;
    reader.span = {};
}

bool EphemerisIsOpen() { return State().handle >= 0; }

JulianSpan EphemerisSpan() { return State().span; }

void ReadPositions(BodyPositions& out, std::string_view bodyMask, Extended julianDay) {
    Reader& reader = State();
    // The handle is -1 while closed.
    if (reader.handle < 0)
        throw EHoroscopeException("Invalid file handle. DOS Error " +
                                  std::to_string(-reader.handle));
    const Extended x = julianDay - kEphemerisEpoch;
    const JulianSpan& span = reader.span;
    // Also refuses NaN, whose comparisons are all false.
    if (!(julianDay >= span.first && julianDay < span.end))
        throw EHoroscopeException(OutOfSpanMessage(julianDay, span));
    // The moment's record index; the span check keeps it at 1 or more, so the window's first
    // record is never negative.
    const auto record = static_cast<long>(Int(x / kEphemerisRecordDays));
    const long long offset = static_cast<long long>(record - 1) * kEphemerisRecordBytes;
    // The window is read afresh on every call, one read of four records starting at record - 1.
    const long long got = ReadAt(reader.handle, reader.window.data(), kWindowBytes, offset);
    if (got != kWindowBytes) {
        const int error = errno;
        throw EZynError("Cannot read ephemeris file " + reader.path.string() + " at byte " +
                        std::to_string(offset) + ": " +
                        (got < 0 ? ErrnoText(error)
                                 : "only " + std::to_string(got) + " of " +
                                       std::to_string(kWindowBytes) +
                                       " bytes (the file is shorter than when it was opened)"));
    }
    // A failed interpolation has already written some slots of out.
    if (!InterpolateWindow(out, bodyMask, x, reader.window))
        ThrowDamaged(reader.path, "records " + std::to_string(record - 1) + " to " +
                                      std::to_string(record + 2) +
                                      " hold a longitude outside 0..21599 arc minutes");
    // Runs for every call, so slots outside the mask take part in the South Node and the sort with
    // their previous values.
    Finish(out);
}

} // namespace zyn
