// Persons, groups and the partners of the last session: every write whole
// or not at all.
#include "data/personstore.h"
#include "fixture.h"

#include <gtest/gtest.h>

namespace zyn {
namespace {

// Each test gets its own database with the tables active and a person store over it.
class PersonStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        db_ = test::NewDatabase(dir_ / "z.db");
        // The objects are built in dependency order: the collection needs the database, and the
        // store needs the collection.
        data_ = std::make_unique<TDataCollection>(*db_, "UK");
        data_->SetTablesActive(true);
        store_ = std::make_unique<TPersonStore>(*data_);
    }
    // The record carries a non-ASCII last name, a negative longitude, a picture blob and CRLF line
    // breaks in the notes, so each of these has to survive a save and a load.
    TPersonRecord Anna() const {
        TPersonRecord p;
        p.firstName = "Anna";
        p.lastName = "Bæk";
        p.sex = "F";
        p.birthCountry = "Denmark";
        p.birthTown = "Copenhagen";
        p.birthDate = "19450512";
        p.birthTime = "063000";
        p.latitude = 5541;
        p.longitude = -1234;
        p.timeZone = "0100E";
        p.summerTime = "+0100";
        p.picture = {1, 2, 3};
        p.notes = "line 1\r\nline 2";
        return p;
    }
    // Members are destroyed in reverse order: the store first, then the collection and the
    // database, and the folder last, once nothing uses the file any more.
    test::TempDir dir_;
    std::unique_ptr<TZynDatabase> db_;
    std::unique_ptr<TDataCollection> data_;
    std::unique_ptr<TPersonStore> store_;
};

TEST_F(PersonStoreTest, SaveReplacesThePersonOfTheSameNameWhole) {
    store_->Save(Anna());
    TPersonRecord changed = Anna();
    // Names differing only in case are the same person, so this save must replace the first record
    // rather than add one.
    changed.firstName = "ANNA"; // the same person
    changed.birthTown = "Aarhus";
    changed.picture.clear();
    store_->Save(changed);
    EXPECT_EQ(store_->Persons().size(), 1u);
    // The test expects "BÆK" to find "Bæk", so the name comparison has to fold more than ASCII
    // case.
    const auto back = store_->Load("anna", "BÆK");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->birthTown, "Aarhus");
    EXPECT_TRUE(back->picture.empty());
    EXPECT_EQ(back->notes, Anna().notes);
    EXPECT_EQ(back->longitude, -1234);
    EXPECT_FALSE(store_->Load("Anna", "Other").has_value());
}

TEST_F(PersonStoreTest, AFailedSaveKeepsTheStoredPerson) {
    store_->Save(Anna());
    // The trigger makes every insert into NAME fail, so the save fails after it has started
    // writing. Finding the old record and picture afterwards requires the save to undo its earlier
    // steps.
    db_->Connection().Exec("CREATE TRIGGER refuse BEFORE INSERT ON \"NAME\" "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    TPersonRecord changed = Anna();
    changed.birthTown = "Aarhus";
    EXPECT_THROW(store_->Save(changed), EZynError);
    const auto back = store_->Load("Anna", "Bæk");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->birthTown, "Copenhagen");
    EXPECT_EQ(back->picture, Anna().picture);
}

TEST_F(PersonStoreTest, DeletingAPersonRemovesItsGroupMemberships) {
    store_->Save(Anna());
    const std::string friends = store_->FindOrAddGroup("Friends");
    EXPECT_TRUE(store_->AddToGroup("Anna", "Bæk", friends));
    // The membership already exists under another spelling of the names, so nothing is added and
    // false comes back.
    EXPECT_FALSE(store_->AddToGroup("anna", "bæk", "FRIENDS"));
    EXPECT_TRUE(store_->AddToGroup("Anna", "Bæk", store_->FindOrAddGroup("Work")));
    EXPECT_EQ(store_->GroupsOf("Anna", "Bæk"), (std::vector<std::string>{"Friends", "Work"}));
    // Passing a group limits the list to that group's members.
    EXPECT_EQ(store_->Persons(&friends).size(), 1u);
    EXPECT_TRUE(store_->Delete("Anna", "Bæk"));
    EXPECT_TRUE(store_->GroupsOf("Anna", "Bæk").empty());
    EXPECT_FALSE(store_->Delete("Anna", "Bæk"));
    EXPECT_EQ(store_->Groups().size(), 2u); // the groups themselves stay
}

TEST_F(PersonStoreTest, GroupsAreFoundWithoutRegardToCaseAndAddedOnce) {
    EXPECT_EQ(store_->FindOrAddGroup("Family"), "Family");
    // The group already exists, so its stored spelling is returned.
    EXPECT_EQ(store_->FindOrAddGroup("FAMILY"), "Family");
    EXPECT_EQ(store_->Groups().size(), 1u);
    store_->Save(Anna());
    store_->AddToGroup("Anna", "Bæk", "Family");
    // Deleting a group also removes its memberships.
    store_->DeleteGroup("family");
    EXPECT_TRUE(store_->Groups().empty());
    EXPECT_TRUE(store_->GroupsOf("Anna", "Bæk").empty());
}

TEST_F(PersonStoreTest, CurrentNamesAreReplacedInSlotOrder) {
    store_->SetCurrentNames({{"A", "1"}, {"B", "2"}, {"C", "3"}});
    // The second, shorter list must leave none of the first list's slots behind.
    store_->SetCurrentNames({{"Z", "9"}, {"Y", "8"}});
    EXPECT_EQ(store_->CurrentNames(), (std::vector<TPersonName>{{"Z", "9"}, {"Y", "8"}}));
}

} // namespace
} // namespace zyn
