// Start-up against the real database: the first start copies the delivered
// seed, a later start finds the user's database with its partners and tips.
#include "data/backup.h"
#include "data/database.h"
#include "data/sqlite.h"
#include "shell/mainform.h"
#include "shell/messages.h"
#include "shell/startup.h"
#include "tests/shell/qtapp.h"

#include <QAction>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace zyn {
namespace {

namespace fs = std::filesystem;

// Runs the real start-up in a fresh user folder under the system temp directory, with the build's
// resource folder as the program folder, and keeps every message the start shows instead of
// displaying it. SetUp wipes that folder, so the first StartProgram of each test copies the seed
// database. Helpers then write rows into the user's database between starts through TZynDatabase,
// and the next StartProgram reads them. Options() is the common start, and its message callback
// answers Ok. Tests copy it and replace the callback or set connect or restoreFile. TearDown
// removes the folder again.
class DatabaseStartUp : public ::testing::Test {
protected:
    // Run once before any test of the suite, because the start-up creates windows and actions.
    static void SetUpTestSuite() { test::EnsureApplication(); }
    void SetUp() override {
        // The folder name joins the process id and the test's name, so separate tests and
        // concurrent runs get separate folders. Removing it first makes each test begin with a
        // first start, even when an earlier run left the folder behind.
        user_ = fs::temp_directory_path() /
                ("zyn-dbstart-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(user_);
    }
    void TearDown() override { fs::remove_all(user_); }
    // A start in the test's folder whose messages are collected.
    StartOptions Options() {
        StartOptions options;
        options.userFolder = user_;
        options.programFolder = ZYN_BUILD_RESOURCES_DIR;
        // The tip of the day is switched off so the start runs without it.
        options.showTipOfDay = false;
        // Every message is kept as text and answered Ok, so tests can check how many there were
        // and what they said. A test that needs other answers replaces this callback.
        options.messages = [this](const MessageRequest& r) {
            messages_.push_back(r.text.toStdString());
            return MsgResult::Ok;
        };
        return options;
    }
    // The returned program is compared with nullptr and used through -> as the main form.
    TProgram Start() { return StartProgram(Options()); }
    // The user's database after a first start, with two stored persons in
    // the partner slots; `bosTime` is the second one's stored birth time.
    void StorePartners(const std::string& bosTime) {
        // A first start creates the user's database from the seed. The program is closed and
        // dropped within this statement, before the rows below are written.
        Start()->close();
        auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
        // Two persons go into NAME. The second one's BirthTime is spliced in from bosTime, so a
        // test can store a time with a letter in it.
        db->Connection().Exec(
            "INSERT INTO \"NAME\" (FirstName, LastName, Sex, BirthCountry, BirthTown, BirthDate, "
            "BirthTime, TimeUnknown, Latitude, Longitude, TimeZone, SummerTime) VALUES "
            "('Anna', 'Berg', 'F', '', '', '19850612', '143000', 0, 5540, -1235, '0100E', "
            "'+0100'), "
            "('Bo', 'Dahl', 'M', '', '', '19821103', '" +
            bosTime + "', 0, 5609, -1013, '0100E', '+0000')");
        // On the next start, the CurrNAME rows put Anna into chart slot 1 and Bo into slot 2, as
        // the later tests check.
        db->Connection().Exec("INSERT INTO \"CurrNAME\" (FirstName, LastName) VALUES "
                              "('Anna', 'Berg'), ('Bo', 'Dahl')");
    }
    // Runs one statement on the user's database, which is opened just for it.
    void Sql(const std::string& statement) {
        auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
        db->Connection().Exec(statement);
    }
    // The test's own user folder, unique per process and test.
    fs::path user_;
    // The text of every message the start asked to show, in order.
    std::vector<std::string> messages_;
};

TEST_F(DatabaseStartUp, FirstStartCopiesTheSeedAndOffersTipsInBothLanguages) {
    auto main = Start();
    ASSERT_NE(main, nullptr) << messages_.front();
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_TRUE(fs::exists(user_ / "Data" / "ZYN32.db"));
    TipSource& tips = main->State().Data()->Tips();
    ASSERT_GE(tips.Count(), 30);
    // The tip with key 0 is the first one.
    EXPECT_EQ(tips.IndexOfKey(0), 0);
    EXPECT_FALSE(tips.TipAt(0).isEmpty());
    // Asking for the tip one past the last index gives an empty text rather than failing.
    EXPECT_TRUE(tips.TipAt(tips.Count()).isEmpty());
    EXPECT_TRUE(main->Action("mnuLanguage2")->isEnabled()) << "the seed has Danish tables";

    // Switching to Danish rebinds the tips and translates the menus.
    const QString englishTip = tips.TipAt(0);
    // The second language item switches the running program to Danish. The tip count and first tip
    // are then read again through the state, not through the reference taken before.
    main->Action("mnuLanguage2")->trigger();
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(main->State().Language().Country(), "DK");
    EXPECT_EQ(main->Action("mnuFile")->text(), "&Filer");
    ASSERT_GE(main->State().Data()->Tips().Count(), 30);
    EXPECT_NE(main->State().Data()->Tips().TipAt(0), englishTip);
    main->close();
}

TEST_F(DatabaseStartUp, LaterStartRestoresThePartnersFromCurrentNames) {
    // A valid birth time, so both partners load.
    StorePartners("060500");
    auto main = Start();
    ASSERT_NE(main, nullptr) << messages_.front();
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_EQ(main->State().Chart(1).FirstName(), "Anna");
    EXPECT_EQ(main->State().Chart(2).FirstName(), "Bo");
    // Each of the two charts points to the other as its partner.
    EXPECT_EQ(main->State().Chart(1).Partner(), &main->State().Chart(2));
    EXPECT_EQ(main->State().Chart(2).Partner(), &main->State().Chart(1));
    EXPECT_GT(main->State().Chart(1).InterAspectCount(), 0)
        << "the synastry orbs reached the charts";
}

TEST_F(DatabaseStartUp, DamagedPartnerIsShownOnceAndNotCast) {
    // The second person's stored time has a letter in it, so that person cannot be read.
    StorePartners("06x500");
    auto main = Start();
    ASSERT_NE(main, nullptr);
    // The damage is reported exactly once, and no other message appears.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("\"Bo Dahl\" is damaged"), std::string::npos) << messages_[0];
    EXPECT_EQ(main->State().Chart(1).FirstName(), "Anna");
    // Bo's slot stays empty and unused, so Anna has no partner.
    EXPECT_EQ(main->State().Chart(2).FirstName(), "");
    EXPECT_FALSE(main->State().SlotInUse(2));
    EXPECT_EQ(main->State().Chart(1).Partner(), nullptr);
}

TEST_F(DatabaseStartUp, UnreadableOrbSetIsShownOnce) {
    StorePartners("060500");
    // A word is written where the Synastry orb set's D_90 column expects a number. The persons
    // themselves are left intact.
    Sql("UPDATE ORBDEFUK SET D_90 = 'eight' WHERE OrbisName = 'Synastry'");
    auto main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("The orb set \"Synastry\" is damaged"), std::string::npos)
        << messages_[0];
    // The damaged orb set does not stop the partners from loading.
    EXPECT_EQ(main->State().Chart(2).FirstName(), "Bo");
}

TEST_F(DatabaseStartUp, CheckOnRequestRefusesDamageThatAQuickOpenDoesNotRead) {
    Start()->close();
    const fs::path file = user_ / "Data" / "ZYN32.db";
    // page and pageSize locate the last leaf page of the PLACESUK table. They are found through
    // SQLite's dbstat table on a read-only connection, which is closed before the file is written.
    std::int64_t page = 0;
    std::int64_t pageSize = 0;
    {
        auto db = TZynDatabase::OpenReadOnly(file);
        SqliteStatement q = db->Connection().Prepare(
            "SELECT pageno, pgsize FROM dbstat WHERE name = 'PLACESUK' AND pagetype = 'leaf' "
            "ORDER BY pageno DESC LIMIT 1");
        ASSERT_TRUE(q.Step());
        page = q.Int(0);
        pageSize = q.Int(1);
    }
    {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers pages from 1, so page p starts at (p - 1) * pageSize. Skipping 8 bytes
        // keeps the leaf page's header, and the other pageSize - 8 bytes are overwritten with one
        // fill byte. With 4096-byte pages and page 10, that writes bytes 36872 to 40959.
        f.seekp((page - 1) * pageSize + 8);
        const std::string garbage(static_cast<std::size_t>(pageSize - 8), '\xA5');
        f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    Start()->close(); // start-up reads no place
    // The ordinary start notices nothing, because the damaged page is never read.
    EXPECT_TRUE(messages_.empty()) << messages_.front();

    StartOptions options = Options();
    // With the checked connection, the same start refuses the file and returns null.
    options.connect = ConnectCheckedProgramData;
    EXPECT_EQ(StartProgram(options), nullptr);
    ASSERT_EQ(messages_.size(), 1u);
    // The one message names the file and gives the reason in parentheses. Fewer than four line
    // breaks keeps the message short.
    EXPECT_NE(messages_[0].find("\"" + file.string() + "\" cannot be used: it is damaged ("),
              std::string::npos)
        << messages_[0];
    EXPECT_LT(std::count(messages_[0].begin(), messages_[0].end(), '\n'), 4) << messages_[0];
}

TEST_F(DatabaseStartUp, RestoreAsksFirstThenStartsWithTheBackedUpData) {
    StorePartners("090000");
    // The backup file sits beside the user folder and is named after it with the .zynbak
    // extension.
    const fs::path backup = user_.parent_path() / (user_.filename().string() + ".zynbak");
    {
        // When the backup is taken, ZYN.INI holds Place=Kept|Here and NAME holds two persons.
        // Afterwards the persons are deleted and the INI gets an empty Place, so the backup
        // differs from the live data in both the database and the settings.
        std::ofstream(user_ / "ZYN.INI", std::ios::binary) << "[Startup]\r\nPlace=Kept|Here\r\n";
        auto db = TZynDatabase::Open(user_ / "Data" / "ZYN32.db");
        WriteUserBackup(*db, user_, backup);
        db->Connection().Exec("DELETE FROM \"NAME\"");
    }
    std::ofstream(user_ / "ZYN.INI", std::ios::binary) << "[Startup]\r\nPlace=\r\n";
    // Counts the rows of NAME on a read-only connection. The count is 2 while the backup's data is
    // in place and 0 after the delete.
    auto persons = [this] {
        auto db = TZynDatabase::OpenReadOnly(user_ / "Data" / "ZYN32.db");
        SqliteStatement q = db->Connection().Prepare("SELECT count(*) FROM \"NAME\"");
        q.Step();
        return q.Int(0);
    };
    // The first pass answers No to the restore question and the second answers Yes. With No the
    // start goes on with the emptied database (0 persons). With Yes it brings back the backup (2
    // persons).
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        StartOptions options = Options();
        options.restoreFile = backup;
        options.messages = [this, answer](const MessageRequest& r) {
            messages_.push_back(r.text.toStdString());
            return answer;
        };
        messages_.clear();
        TProgram program = StartProgram(options);
        ASSERT_TRUE(program);
        ASSERT_FALSE(messages_.empty());
        // The first message is the question, and it names the backup file.
        EXPECT_NE(messages_[0].find(backup.string()), std::string::npos) << messages_[0];
        program.main->close();
        // The program is released before persons() opens the database.
        program = {};
        EXPECT_EQ(persons(), answer == MsgResult::Yes ? 2 : 0);
    }
    // After the Yes pass the INI is the backup's again. Its second line is Place=Kept|Here, ending
    // in the CR that getline leaves from the CRLF line end.
    std::ifstream in(user_ / "ZYN.INI", std::ios::binary);
    std::string first;
    std::getline(in, first);
    std::getline(in, first);
    EXPECT_EQ(first, "Place=Kept|Here\r");
    // A file that is no backup: the start ends with the reason.
    StartOptions options = Options();
    // ZYN.INI exists but is not a backup.
    options.restoreFile = user_ / "ZYN.INI";
    options.messages = [this](const MessageRequest& r) {
        messages_.push_back(r.text.toStdString());
        // Yes to the question and Ok to anything else, so the start goes on to look at the file.
        return r.kind == MessageRequest::Kind::YesNo ? MsgResult::Yes : MsgResult::Ok;
    };
    messages_.clear();
    EXPECT_FALSE(StartProgram(options));
    // The question comes first, then the refusal.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_NE(messages_[1].find("is no backup of Zyn Duvessa"), std::string::npos) << messages_[1];
    // The refused restore leaves the two persons in place.
    EXPECT_EQ(persons(), 2);
    // The backup is outside the user folder, so TearDown would not remove it.
    fs::remove(backup);
}

} // namespace
} // namespace zyn
