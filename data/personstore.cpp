/*
 * Reads and writes persons, group memberships, groups and the partner list with SQL written here.
 * Persons are matched on first and last name compared under the ZYNCASE collation, both in "NAME"
 * and in "NAMEGRPS". One field list fixes the column order that Load reads by position and Save
 * binds by number. Each write opens a transaction and commits it as its last step.
 */
#include "data/personstore.h"

#include <variant>

namespace zyn {
namespace {

// Load reads and Save binds by position in this order, so adding or moving a field means changing
// both. Load reads no column after "Notes", and Save always writes an empty "Modem".
constexpr std::string_view kPersonFields =
    "\"FirstName\", \"LastName\", \"Sex\", \"BirthCountry\", \"BirthTown\", \"BirthDate\", "
    "\"BirthTime\", \"TimeUnknown\", \"Latitude\", \"Longitude\", \"TimeZone\", \"SummerTime\", "
    "\"Address1\", \"Address2\", \"PostalCode\", \"Town\", \"Country\", \"HomePhone\", "
    "\"WorkPhone\", \"Fax\", \"Picture\", \"Notes\", \"Modem\"";
// Callers bind the first name to ?1 and the last name to ?2.
constexpr std::string_view kByName =
    "\"FirstName\" = ?1 COLLATE ZYNCASE AND \"LastName\" = ?2 COLLATE ZYNCASE";

} // namespace

std::optional<TPersonRecord> TPersonStore::Load(std::string_view firstName,
                                                std::string_view lastName) {
    // When several stored names differ from the wanted one only by case, this ordering picks the
    // first of them: by name, then by rowid.
    TZynDatabase::Query q =
        Db().Prepare("SELECT " + std::string(kPersonFields) + " FROM \"NAME\" WHERE " +
                     std::string(kByName) + " ORDER BY \"FirstName\", \"LastName\", rowid LIMIT 1");
    q->Bind(1, firstName).Bind(2, lastName);
    if (!q->Step()) return std::nullopt;
    TPersonRecord p;
    int c = 0;
    p.firstName = q->Text(c++);
    p.lastName = q->Text(c++);
    p.sex = q->Text(c++);
    p.birthCountry = q->Text(c++);
    p.birthTown = q->Text(c++);
    p.birthDate = q->Text(c++);
    p.birthTime = q->Text(c++);
    p.timeUnknown = q->Int(c++) != 0;
    p.latitude = q->Int(c++);
    p.longitude = q->Int(c++);
    p.timeZone = q->Text(c++);
    p.summerTime = q->Text(c++);
    p.address1 = q->Text(c++);
    p.address2 = q->Text(c++);
    p.postalCode = q->Text(c++);
    p.town = q->Text(c++);
    p.country = q->Text(c++);
    p.homePhone = q->Text(c++);
    p.workPhone = q->Text(c++);
    p.fax = q->Text(c++);
    // Only a blob value is taken; any other stored value leaves the picture empty.
    if (const TFieldValue v = q->Value(c++); const auto* blob = std::get_if<TBlob>(&v))
        p.picture = *blob;
    p.notes = q->Text(c++);
    return p;
}

void TPersonStore::Save(const TPersonRecord& p) {
    TZynDatabase::Transaction transaction(Db());
    {
        // Every row matching the name, case ignored, is removed first. Saving "Smith" over a
        // stored "smith" therefore leaves one record spelled as given. Memberships in "NAMEGRPS"
        // are not touched.
        TZynDatabase::Query del =
            Db().Prepare("DELETE FROM \"NAME\" WHERE " + std::string(kByName));
        del->Bind(1, std::string_view(p.firstName)).Bind(2, std::string_view(p.lastName));
        del->Step();
    }
    {
        TZynDatabase::Query ins =
            Db().Prepare("INSERT INTO \"NAME\" (" + std::string(kPersonFields) +
                         ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, "
                         "?15, ?16, ?17, ?18, ?19, ?20, ?21, ?22, ?23)");
        // The counter walks the placeholders: 1..7 are the first texts, 8 the time flag, 9 and 10
        // the coordinates, 11..20 the next texts, 21 the picture, 22 the notes and 23 "Modem".
        int c = 1;
        for (const std::string* text : {&p.firstName, &p.lastName, &p.sex, &p.birthCountry,
                                        &p.birthTown, &p.birthDate, &p.birthTime})
            ins->Bind(c++, std::string_view(*text));
        ins->Bind(c++, std::int64_t{p.timeUnknown ? 1 : 0});
        ins->Bind(c++, p.latitude);
        ins->Bind(c++, p.longitude);
        for (const std::string* text :
             {&p.timeZone, &p.summerTime, &p.address1, &p.address2, &p.postalCode, &p.town,
              &p.country, &p.homePhone, &p.workPhone, &p.fax})
            ins->Bind(c++, std::string_view(*text));
        // An empty picture is bound as a default TFieldValue, not as an empty blob.
        ins->Bind(c++, p.picture.empty() ? TFieldValue{} : TFieldValue{p.picture});
        ins->Bind(c++, std::string_view(p.notes));
        ins->Bind(c++, std::string_view());
        ins->Step();
    }
    transaction.Commit();
}

// The row count is taken first because the delete itself reports nothing. The result speaks only
// of "NAME". Memberships under the name are removed whether or not a person was found.
bool TPersonStore::Delete(std::string_view firstName, std::string_view lastName) {
    TZynDatabase::Transaction transaction(Db());
    bool found = false;
    {
        TZynDatabase::Query count =
            Db().Prepare("SELECT count(*) FROM \"NAME\" WHERE " + std::string(kByName));
        count->Bind(1, firstName).Bind(2, lastName);
        found = count->Step() && count->Int(0) > 0;
    }
    {
        TZynDatabase::Query del =
            Db().Prepare("DELETE FROM \"NAME\" WHERE " + std::string(kByName));
        del->Bind(1, firstName).Bind(2, lastName);
        del->Step();
    }
    {
        TZynDatabase::Query del =
            Db().Prepare("DELETE FROM \"NAMEGRPS\" WHERE " + std::string(kByName));
        del->Bind(1, firstName).Bind(2, lastName);
        del->Step();
    }
    transaction.Commit();
    return found;
}

std::vector<TPersonName> TPersonStore::Persons(const std::string* group) {
    std::vector<TPersonName> result;
    TZynDatabase::Query q =
        group ? Db().Prepare("SELECT \"FirstName\", \"LastName\" FROM \"NAMEGRPS\" WHERE "
                             "\"GroupName\" = ?1 COLLATE ZYNCASE "
                             "ORDER BY \"FirstName\", \"LastName\", rowid")
              : Db().Prepare("SELECT \"FirstName\", \"LastName\" FROM \"NAME\" "
                             "ORDER BY \"FirstName\", \"LastName\", rowid");
    if (group) q->Bind(1, std::string_view(*group));
    while (q->Step()) result.emplace_back(q->Text(0), q->Text(1));
    return result;
}

std::vector<std::string> TPersonStore::GroupsOf(std::string_view firstName,
                                                std::string_view lastName) {
    std::vector<std::string> result;
    TZynDatabase::Query q = Db().Prepare("SELECT \"GroupName\" FROM \"NAMEGRPS\" WHERE " +
                                         std::string(kByName) + " ORDER BY \"GroupName\", rowid");
    q->Bind(1, firstName).Bind(2, lastName);
    while (q->Step()) result.push_back(q->Text(0));
    return result;
}

// The lookup uses the same collation as the keys, so adding "Friends" where "friends" is already a
// membership of that person returns false.
bool TPersonStore::AddToGroup(std::string_view firstName, std::string_view lastName,
                              std::string_view group) {
    TZynDatabase::Transaction transaction(Db());
    {
        TZynDatabase::Query q =
            Db().Prepare("SELECT 1 FROM \"NAMEGRPS\" WHERE " + std::string(kByName) +
                         " AND \"GroupName\" = ?3 COLLATE ZYNCASE");
        q->Bind(1, firstName).Bind(2, lastName).Bind(3, group);
        if (q->Step()) return false;
    }
    {
        TZynDatabase::Query q =
            Db().Prepare("INSERT INTO \"NAMEGRPS\" (\"FirstName\", \"LastName\", \"GroupName\") "
                         "VALUES (?1, ?2, ?3)");
        q->Bind(1, firstName).Bind(2, lastName).Bind(3, group);
        q->Step();
    }
    transaction.Commit();
    return true;
}

void TPersonStore::RemoveFromGroup(std::string_view firstName, std::string_view lastName,
                                   std::string_view group) {
    TZynDatabase::Transaction transaction(Db());
    {
        TZynDatabase::Query q =
            Db().Prepare("DELETE FROM \"NAMEGRPS\" WHERE " + std::string(kByName) +
                         " AND \"GroupName\" = ?3 COLLATE ZYNCASE");
        q->Bind(1, firstName).Bind(2, lastName).Bind(3, group);
        q->Step();
    }
    transaction.Commit();
}

std::vector<std::string> TPersonStore::Groups() {
    std::vector<std::string> result;
    TZynDatabase::Query q =
        Db().Prepare("SELECT \"GroupName\" FROM \"GROUPS\" ORDER BY \"GroupName\", rowid");
    while (q->Step()) result.push_back(q->Text(0));
    return result;
}

// Returns the spelling already stored: asking for "friends" when "Friends" exists gives "Friends".
// Only a name not yet stored is inserted, as given.
std::string TPersonStore::FindOrAddGroup(std::string_view group) {
    TZynDatabase::Transaction transaction(Db());
    {
        TZynDatabase::Query q = Db().Prepare(
            "SELECT \"GroupName\" FROM \"GROUPS\" WHERE \"GroupName\" = ?1 COLLATE ZYNCASE");
        q->Bind(1, group);
        if (q->Step()) return q->Text(0);
    }
    {
        TZynDatabase::Query q = Db().Prepare("INSERT INTO \"GROUPS\" (\"GroupName\") VALUES (?1)");
        q->Bind(1, group);
        q->Step();
    }
    transaction.Commit();
    return std::string(group);
}

void TPersonStore::DeleteGroup(std::string_view group) {
    TZynDatabase::Transaction transaction(Db());
    // Memberships are removed before the group row, both matched with case ignored.
    for (const char* table : {"NAMEGRPS", "GROUPS"}) {
        TZynDatabase::Query q = Db().Prepare(std::string("DELETE FROM \"") + table +
                                             "\" WHERE \"GroupName\" = ?1 COLLATE ZYNCASE");
        q->Bind(1, group);
        q->Step();
    }
    transaction.Commit();
}

std::vector<TPersonName> TPersonStore::CurrentNames() {
    std::vector<TPersonName> result;
    TZynDatabase::Query q =
        Db().Prepare("SELECT \"FirstName\", \"LastName\" FROM \"CurrNAME\" ORDER BY rowid");
    while (q->Step()) result.emplace_back(q->Text(0), q->Text(1));
    return result;
}

// Clears the list and inserts the names in vector order. CurrentNames reads by rowid, so that
// order comes back as the slot order.
void TPersonStore::SetCurrentNames(const std::vector<TPersonName>& names) {
    TZynDatabase::Transaction transaction(Db());
    {
        TZynDatabase::Query q = Db().Prepare("DELETE FROM \"CurrNAME\"");
        q->Step();
    }
    for (const auto& [first, last] : names) {
        TZynDatabase::Query q =
            Db().Prepare("INSERT INTO \"CurrNAME\" (\"FirstName\", \"LastName\") VALUES (?1, ?2)");
        q->Bind(1, std::string_view(first)).Bind(2, std::string_view(last));
        q->Step();
    }
    transaction.Commit();
}

} // namespace zyn
