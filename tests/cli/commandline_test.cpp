/*
 * Tests TOwnOptions. Value and Flag bind option names to variables or to checking callbacks. Take
 * then scans an argument list, sets what it recognizes in either "--name value" or "--name=value"
 * form, and returns every other argument in its original order. Failures come as BadInput, whose
 * message text is compared exactly.
 */
#include <gtest/gtest.h>

#include "cli/commandline.h"

namespace zyn::cli {
namespace {

using Args = std::vector<std::string>;

TEST(OwnOptions, TakesOwnOptionsWhereverTheyStandAndKeepsTheRestInOrder) {
    std::string output, layout = "double";
    bool bw = false, aspects = false;
    TOwnOptions own;
    own.Value("--output", output);
    own.Value("--layout", layout);
    own.Flag("--bw", bw);
    own.Flag("--aspects", aspects);
    // --bw=1 is passed on because a flag is taken only by its bare name. --layout=single overrides
    // the default "double", and "1990-01-02" stays because it follows an option that is not
    // registered.
    const Args rest = own.Take({"--date", "1990-01-02", "--output", "a.png", "--bw", "--with",
                                "--layout=single", "--name", "A B", "--bw=1"});
    EXPECT_EQ(rest, (Args{"--date", "1990-01-02", "--with", "--name", "A B", "--bw=1"}));
    EXPECT_EQ(output, "a.png");
    EXPECT_EQ(layout, "single");
    EXPECT_TRUE(bw);
    EXPECT_FALSE(aspects);
}

TEST(OwnOptions, AValueGivenTwiceOrEmptyIsBadInput) {
    const struct {
        Args args;
        const char* message;
    } rows[] = {
        {{"--output", "a.png", "--date", "1990-01-02", "--output", "b.png"},
         "--output: given more than once"},
        {{"--output=a.png", "--output=a.png"}, "--output: given more than once"},
        {{"--output="}, "--output: give a value, not an empty text"},
        {{"--output", ""}, "--output: give a value, not an empty text"},
    };
    // A fresh TOwnOptions and output for each row, so an option already seen in one row does not
    // make the next row a repeat.
    for (const auto& row : rows) {
        std::string output;
        TOwnOptions own;
        own.Value("--output", output);
        try {
            own.Take(row.args);
            ADD_FAILURE() << row.message;
        } catch (const BadInput& e) {
            EXPECT_EQ(e.message, row.message);
        }
    }
}

TEST(OwnOptions, ValueOptionAtTheEndIsBadInputAndCheckedValuesStopTheScan) {
    std::string output;
    TOwnOptions own;
    own.Value("--output", output);
    own.Value("--size", [](const std::string& v) {
        if (v != "800") throw BadInput{"--size: not \"" + v + "\""};
    });
    try {
        own.Take({"--date", "1990-01-02", "--output"});
        FAIL() << "no error";
    } catch (const BadInput& e) {
        EXPECT_EQ(e.message, "--output: give a value");
    }
    try {
        // The callback rejects "9" before the scan reaches the trailing --output, so its own
        // message is the one thrown.
        own.Take({"--size", "9", "--output"});
        FAIL() << "no error";
    } catch (const BadInput& e) {
        EXPECT_EQ(e.message, "--size: not \"9\"");
    }
}

} // namespace
} // namespace zyn::cli
