// Regenerates records of the delivered ephemeris file with the generator and
// compares them byte for byte. Needs Swiss Ephemeris (the generator is built
// only where libswe is installed).
#include "calc/ephemeris.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

#ifdef ZYN_EPHEMERIS_GENERATOR
namespace fs = std::filesystem;

std::vector<char> ReadBytes(const fs::path& p, std::streamoff offset, std::streamsize count) {
    std::ifstream in(p, std::ios::binary);
    in.seekg(offset);
    std::vector<char> bytes(static_cast<std::size_t>(count));
    in.read(bytes.data(), count);
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}
#endif

TEST(EphemerisGenerator, RegeneratesDeliveredRecordsByteForByte) {
#ifndef ZYN_EPHEMERIS_GENERATOR
    GTEST_SKIP() << "Swiss Ephemeris (libswe-dev, swe-basic-data) was not found when the build "
                    "was configured: the generator of ZYN.LNG was not built, so the delivered "
                    "file cannot be regenerated here";
#else
    const fs::path delivered = fs::path(ZYN_RESOURCES_DIR) / "ZYN.LNG";
    const long records = static_cast<long>(fs::file_size(delivered) / zyn::kEphemerisRecordBytes);
    const fs::path dir = fs::temp_directory_path() / "zyn-eph-regenerate";
    fs::create_directories(dir);
    // The epoch (Moshier), the switch to the ephemeris files in 1800, the end.
    for (long first : {0L, 3424L, records - 2}) {
        const fs::path out = dir / ("records-" + std::to_string(first) + ".bin");
        const std::string command = std::string("\"") + ZYN_EPHEMERIS_GENERATOR + "\" --output \"" +
                                    out.string() + "\" --first-record " + std::to_string(first) +
                                    " --record-count 2";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto expected = ReadBytes(delivered, first * zyn::kEphemerisRecordBytes,
                                        2 * zyn::kEphemerisRecordBytes);
        EXPECT_EQ(ReadBytes(out, 0, 4 * zyn::kEphemerisRecordBytes), expected)
            << "records " << first << ".." << first + 1;
    }
    fs::remove_all(dir);
#endif
}

} // namespace
