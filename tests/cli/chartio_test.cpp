#include "cli/chartio.h"

#include <gtest/gtest.h>

namespace zyn::cli {
namespace {

TEST(ChartText, LongNamesKeepTheWholeHeader) {
    THoroscope chart;
    std::string han;
    for (int i = 0; i < 48; ++i) han += "\xE6\xBC\xA2"; // 漢, three bytes each
    chart.SetFirstName(han);
    chart.SetLastName(han);
    const std::string text = ChartText(chart, BirthData{});
    EXPECT_EQ(text.rfind(han + " " + han + "\nBorn 1900-01-01 (1900-01-01 00:00 UT)", 0), 0u)
        << text.substr(0, 400);
}

} // namespace
} // namespace zyn::cli
