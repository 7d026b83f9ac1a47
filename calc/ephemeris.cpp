#include "calc/ephemeris.h"

#include "calc/ephemeris_detail.h"
#include "calc/errors.h"
#include "calc/resources.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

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

void Unwrap(Samples& p) {
    for (std::size_t i = 1; i < p.size(); ++i) {
        if (std::abs(p[i] - p[i - 1]) > kHalfCircle)
            p[i] += p[i] > p[i - 1] ? -kArcMinutesPerCircle : kArcMinutesPerCircle;
    }
}

Extended Cubic(const Samples& p, Extended u) {
    const Extended pm1 = p[0], p0 = p[1], p1 = p[2], p2 = p[3];
    return ((p2 * u - pm1 * (u - 3)) * (u - 1) * (u - 2) +
            3 * (p0 * (u - 2) - p1 * (u - 1)) * u * (u - 3)) /
           6;
}

Radians ArcMinutesToRadians(Extended v) {
    Extended d = v / 60;
    d = d - Int(d / 360) * 360;
    return d / 180 * kPi;
}

namespace {

int SampleAt(std::span<const std::uint8_t, kWindowBytes> window, long firstRecord,
             const BodyLayout& body, long day) {
    const long record = day / kEphemerisRecordDays;
    const long index = (day - kEphemerisRecordDays * record) / body.interval;
    const auto at = static_cast<std::size_t>((record - firstRecord) * kEphemerisRecordBytes +
                                             body.offset + 2 * index);
    // Little-endian signed 16-bit, independent of the host's byte order.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(window[at] | window[at + 1] << 8));
}

} // namespace

Samples WindowSamples(std::span<const std::uint8_t, kWindowBytes> window, long firstRecord, int b,
                      long sampleDay) {
    const BodyLayout& body = kLayout[static_cast<std::size_t>(b)];
    Samples p{};
    for (int k = 0; k < 4; ++k)
        p[static_cast<std::size_t>(k)] =
            SampleAt(window, firstRecord, body, sampleDay + (k - 1) * body.interval);
    return p;
}

bool InterpolateWindow(BodyPositions& out, std::string_view bodyMask, Extended x,
                       std::span<const std::uint8_t, kWindowBytes> window) {
    const long firstRecord = static_cast<long>(Int(x / kEphemerisRecordDays)) - 1;
    for (int b = 0; b < kEphemerisBodyCount; ++b) {
        const auto slot = static_cast<std::size_t>(b + 1);
        if (static_cast<std::size_t>(b) >= bodyMask.size() ||
            bodyMask[static_cast<std::size_t>(b)] != '1')
            continue;
        const BodyLayout& body = kLayout[static_cast<std::size_t>(b)];
        const Extended h = body.interval;
        const Extended sampleDay = Int(x / h) * h;
        Samples p = WindowSamples(window, firstRecord, b, static_cast<long>(sampleDay));
        for (int s : p)
            if (s < 0 || s >= kArcMinutesPerCircle) return false;
        Unwrap(p);
        const Extended u = (x - sampleDay) / h + 1;
        const Extended v = Cubic(p, u);
        out.longitude[slot] = ArcMinutesToRadians(v);
        if (body.retroStep != 0) {
            const Extended probe = u + static_cast<Extended>(body.retroStep) * kRetroStepUnit / h;
            out.retrograde[slot] = Cubic(p, probe) < v;
        } else {
            out.retrograde[slot] = false;
        }
    }
    return true;
}

void SortByLongitude(BodyPositions& out) {
    auto& order = out.order;
    for (int i = 1; i <= kBodySlotCount; ++i) order[static_cast<std::size_t>(i)] = i;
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
    order[kBodySlotCount + 1] = order[1];
}

void Finish(BodyPositions& out) {
    out.longitude[12] = Wrap2Pi(out.longitude[11] + kPi);
    out.retrograde[12] = false;
    for (int slot = 1; slot <= kBodySlotCount; ++slot) {
        Radians& lon = out.longitude[static_cast<std::size_t>(slot)];
        if (lon < 0) lon += kTwoPi;
    }
    SortByLongitude(out);
}

} // namespace ephemeris_detail

namespace {
using namespace ephemeris_detail;

// The process-wide reader state: one handle and one window for all charts.
struct Reader {
    int handle = -1; // negative while no file is open
    fs::path path;
    long records = 0;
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
long long ReadAt(int handle, std::uint8_t* buffer, int bytes, long long offset) {
    if (_lseeki64(handle, offset, SEEK_SET) != offset) return -1;
    return _read(handle, buffer, static_cast<unsigned>(bytes));
}
void CloseHandle(int handle) { _close(handle); }
#else
int OpenReadOnly(const fs::path& p) { return ::open(p.c_str(), O_RDONLY | O_CLOEXEC); }
long long FileSize(int handle) {
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}
long long ReadAt(int handle, std::uint8_t* buffer, int bytes, long long offset) {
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
void CloseHandle(int handle) { ::close(handle); }
#endif

struct CalendarDate {
    long year;
    int month;
    int day;
};

// Civil date (Julian calendar before 1582-10-15, Gregorian from then) of the
// UT day that contains the Julian day.
CalendarDate DateOfJulianDay(Extended jd) {
    const auto z = static_cast<long>(std::floor(jd + 0.5L));
    long a = z;
    if (z >= 2299161) {
        const auto alpha =
            static_cast<long>(std::floor((static_cast<double>(z) - 1867216.25) / 36524.25));
        a = z + 1 + alpha - alpha / 4;
    }
    const long b = a + 1524;
    const auto c = static_cast<long>(std::floor((static_cast<double>(b) - 122.1) / 365.25));
    const auto d = static_cast<long>(std::floor(365.25 * static_cast<double>(c)));
    const auto e = static_cast<long>(std::floor(static_cast<double>(b - d) / 30.6001));
    const auto day =
        static_cast<int>(b - d - static_cast<long>(std::floor(30.6001 * static_cast<double>(e))));
    const int month = static_cast<int>(e < 14 ? e - 1 : e - 13);
    const long year = month > 2 ? c - 4716 : c - 4715;
    return {year, month, day};
}

std::string DateText(Extended jd) {
    const CalendarDate date = DateOfJulianDay(jd);
    char text[32];
    std::snprintf(text, sizeof text, "%04ld-%02d-%02d", date.year, date.month, date.day);
    return text;
}

std::string OutOfSpanMessage(Extended jd, const JulianSpan& span) {
    char moment[64];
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

} // namespace

void OpenEphemerisFile(const fs::path& file) {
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
        CloseHandle(handle);
        throw EZynError("Cannot read ephemeris file " + file.string() + ": " + ErrnoText(error));
    }
    if (size % kEphemerisRecordBytes != 0 || size < kWindowBytes) {
        CloseHandle(handle);
        ThrowDamaged(file, std::to_string(size) + " bytes is not a whole number of " +
                               std::to_string(kEphemerisRecordBytes) + "-byte records (at least " +
                               std::to_string(kWindowRecords) + ")");
    }
    Reader& reader = State();
    reader.handle = handle;
    reader.path = file;
    reader.records = static_cast<long>(size / kEphemerisRecordBytes);
}

void OpenEphemeris() {
    if (EphemerisIsOpen()) return;
    OpenEphemerisFile(ResourcePath(kEphemerisFileName));
}

void CloseEphemeris() {
    Reader& reader = State();
    if (reader.handle >= 0) CloseHandle(reader.handle);
    reader.handle = -1;
    reader.path.clear();
    reader.records = 0;
}

bool EphemerisIsOpen() { return State().handle >= 0; }

JulianSpan EphemerisSpan() {
    const Reader& reader = State();
    if (reader.handle < 0) return {};
    // The moment's record r needs records r-1 .. r+2: 1 <= r <= records - 3.
    const Extended first = kEphemerisEpoch + kEphemerisRecordDays;
    const Extended end =
        kEphemerisEpoch + static_cast<Extended>(kEphemerisRecordDays * (reader.records - 2));
    return {first, std::nextafter(end, first), end};
}

void ReadPositions(BodyPositions& out, std::string_view bodyMask, Extended julianDay) {
    Reader& reader = State();
    if (reader.handle < 0)
        throw EHoroscopeException("Invalid file handle. DOS Error " +
                                  std::to_string(-reader.handle));
    const Extended x = julianDay - kEphemerisEpoch;
    const JulianSpan span = EphemerisSpan();
    // Also refuses NaN, whose comparisons are all false.
    if (!(julianDay >= span.first && julianDay < span.end))
        throw EHoroscopeException(OutOfSpanMessage(julianDay, span));
    const auto record = static_cast<long>(Int(x / kEphemerisRecordDays));
    const long long offset = static_cast<long long>(record - 1) * kEphemerisRecordBytes;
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
    if (!InterpolateWindow(out, bodyMask, x, reader.window))
        ThrowDamaged(reader.path, "records " + std::to_string(record - 1) + " to " +
                                      std::to_string(record + 2) +
                                      " hold a longitude outside 0..21599 arc minutes");
    Finish(out);
}

} // namespace zyn
