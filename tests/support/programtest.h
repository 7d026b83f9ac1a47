// A test that runs the whole program on a user folder of its own, named after
// the test, with two stored persons (Anna Berg and Bo Dahl) as the partners:
// the common ground of the window tests. Messages the program shows are
// collected; a test that expects none leaves checkMessages_ on.
#pragma once

#include "data/database.h"
#include "shell/appstate.h"
#include "shell/mainform.h"
#include "shell/messages.h"
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace zyn::test {

// Rows of "NAME" in the order of kPersonColumns.
inline constexpr std::string_view kAnnaAndBo =
    "('Anna', 'Berg', 'F', '', '', '19850612', '143000', 0, 5540, -1235, '0100E', '+0100'), "
    "('Bo', 'Dahl', 'M', '', '', '19821103', '060500', 0, 5609, -1013, '0100E', '+0000')";
inline constexpr std::string_view kPersonColumns =
    "(FirstName, LastName, Sex, BirthCountry, BirthTown, BirthDate, BirthTime, TimeUnknown, "
    "Latitude, Longitude, TimeZone, SummerTime)";

class ProgramTest : public ::testing::Test {
protected:
    // Sets up a fresh user folder holding `persons` (rows of "NAME", Anna and
    // Bo among them), makes Anna and Bo the partners and starts the program.
    void StartWithPersons(std::string_view prefix, std::string_view persons = kAnnaAndBo) {
        user_ = std::filesystem::temp_directory_path() /
                (std::string(prefix) + "-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(user_);
        Start()->close();
        {
            auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
            db->Connection().Exec("INSERT INTO \"NAME\" " + std::string(kPersonColumns) +
                                  " VALUES " + std::string(persons));
            db->Connection().Exec("INSERT INTO \"CurrNAME\" (FirstName, LastName) VALUES "
                                  "('Anna', 'Berg'), ('Bo', 'Dahl')");
        }
        program_ = Start();
        ASSERT_TRUE(program_) << (messages_.empty() ? "" : messages_.front());
    }
    void TearDown() override {
        if (program_) program_->close();
        program_.main.reset(); // before the state it refers to
        program_.state.reset();
        std::filesystem::remove_all(user_);
        if (checkMessages_) {
            EXPECT_TRUE(messages_.empty()) << messages_.front();
        }
    }
    TProgram Start() {
        StartOptions options;
        options.userFolder = user_;
        options.programFolder = ZYN_BUILD_RESOURCES_DIR;
        options.showTipOfDay = false;
        options.messages = [this](const MessageRequest& r) {
            messages_.push_back(r.text.toStdString());
            return MsgResult::Ok;
        };
        return StartProgram(options);
    }
    TAppState& State() { return *program_.state; }

    std::filesystem::path user_;
    std::vector<std::string> messages_;
    bool checkMessages_ = true;
    TProgram program_;
};

} // namespace zyn::test
