// Storing persons, their groups and the partners of the last session. Every
// write is one transaction: a person is stored whole or not at all, and a
// deletion takes the person's group memberships with it.
#pragma once

#include "data/datacollection.h"
#include "data/sqlite.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zyn {

// One record of "NAME" in its stored forms (data/encodings.h).
struct TPersonRecord {
    std::string firstName;
    std::string lastName;
    std::string sex = "M"; // "M" or "F"
    std::string birthCountry;
    std::string birthTown;
    std::string birthDate; // "19900325"
    std::string birthTime; // "143000"
    bool timeUnknown = false;
    std::int64_t latitude = 0;  // angle number, north positive
    std::int64_t longitude = 0; // angle number, west positive
    std::string timeZone;       // "0530E"
    std::string summerTime;     // "+0100"
    std::string address1;
    std::string address2;
    std::string postalCode;
    std::string town;
    std::string country;
    std::string homePhone;
    std::string workPhone;
    std::string fax;
    TBlob picture;
    std::string notes;
};

using TPersonName = std::pair<std::string, std::string>; // first, last

class TPersonStore {
public:
    explicit TPersonStore(TDataCollection& data)
        : data_(data) {}

    // The person of that first and last name (case ignored); nothing when
    // there is none. Database failures raise EZynError.
    std::optional<TPersonRecord> Load(std::string_view firstName, std::string_view lastName);
    // Replaces the record of the same first and last name (case ignored) or
    // adds one; all fields at once.
    void Save(const TPersonRecord& person);
    // Removes the person and every group membership; false when there was none.
    bool Delete(std::string_view firstName, std::string_view lastName);
    // Every person, ordered by first and then last name; with a group, its members.
    std::vector<TPersonName> Persons(const std::string* group = nullptr);

    // The person's groups in key order.
    std::vector<std::string> GroupsOf(std::string_view firstName, std::string_view lastName);
    // Adds the membership unless it exists; false when it did.
    bool AddToGroup(std::string_view firstName, std::string_view lastName, std::string_view group);
    void RemoveFromGroup(std::string_view firstName, std::string_view lastName,
                         std::string_view group);
    std::vector<std::string> Groups();
    // The stored group of that name (case ignored), added when there is none.
    std::string FindOrAddGroup(std::string_view group);
    // Removes the group and its memberships.
    void DeleteGroup(std::string_view group);

    // "CurrNAME": the persons of the partner slots, in slot order.
    std::vector<TPersonName> CurrentNames();
    void SetCurrentNames(const std::vector<TPersonName>& names);

private:
    TZynDatabase& Db() { return data_.Database(); }
    TDataCollection& data_;
};

} // namespace zyn
