/*
 * Tests how resource files are found. A lookup matches names without regard to case and accepts
 * backslashes as separators, the resources directory can be overridden, and the default directory
 * resolves to the build tree. The fixture builds a scratch tree under a folder named from the
 * run's random seed and the test name, so tests in one run never share a folder.
 */
#include "calc/resources.h"

#include <gtest/gtest.h>

#include <fstream>

namespace zyn {
namespace {
namespace fs = std::filesystem;

class ResourceLookup : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("zyn-res-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(root_ / "Language");
        std::ofstream(root_ / "Language" / "uk.ini") << "x";
        std::ofstream(root_ / "ZYN.LNG") << "x";
    }
    void TearDown() override {
        // Clearing the override comes before removing the folder, so later tests see the default
        // directory again.
        SetResourcesDir({});
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(ResourceLookup, MatchesNamesWithoutRegardToCaseAndBackslashes) {
    EXPECT_EQ(FindFileIgnoringCase(root_, "zyn.lng"), root_ / "ZYN.LNG");
    EXPECT_EQ(FindFileIgnoringCase(root_, "LANGUAGE\\UK.INI"), root_ / "Language" / "uk.ini");
    EXPECT_EQ(FindFileIgnoringCase(root_, "language/Uk.Ini"), root_ / "Language" / "uk.ini");
    EXPECT_FALSE(FindFileIgnoringCase(root_, "Language/DK.INI"));
    EXPECT_FALSE(FindFileIgnoringCase(root_ / "missing", "ZYN.LNG"));
}

TEST_F(ResourceLookup, OverrideAndPlainPathForMissingFiles) {
    SetResourcesDir(root_);
    EXPECT_EQ(ResourcesDir(), root_);
    EXPECT_EQ(ResourcePath("Zyn.Lng"), root_ / "ZYN.LNG");
    // A path that matches no file is joined to the directory as given, with its backslash turned
    // into a path separator.
    EXPECT_EQ(ResourcePath("Help\\HELPUK.CHM"), root_ / "Help" / "HELPUK.CHM");
}

TEST(ResourceLookupDefault, BuildTreeFindsTheSourceResources) {
    // Tests run from <build>/bin; <build>/resources links each delivered entry.
    const fs::path dir = ResourcesDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(fs::canonical(dir), fs::canonical(ZYN_BUILD_RESOURCES_DIR));
}

} // namespace
} // namespace zyn
