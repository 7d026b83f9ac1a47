// Viewing, creating, changing and deleting orb sets ("ORBIS", "ORBDEF" of the
// bound language). Every change is one transaction. Sets delivered with the
// program ("SystemOrbis" true) are changed or deleted only when the caller
// allows it (the database debug switch).
#pragma once

#include "data/datacollection.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

inline constexpr int kOrbSetPoints = 14; // points 1..14: Sun .. Midheaven
inline constexpr int kOrbSetAspects = 9; // D_0, D_30, D_45, D_60, D_90, D_120, D_135, D_150, D_180
inline constexpr std::size_t kOrbSetNameLength = 10; // characters

// Orbs in whole degrees: [point - 1][aspect column].
using TOrbRows = std::array<std::array<int, kOrbSetAspects>, kOrbSetPoints>;

struct TOrbSetInfo {
    std::string name;
    bool system = false;
};

class TOrbStore {
public:
    explicit TOrbStore(TDataCollection& data)
        : data_(data) {}

    // Every set in name order.
    std::vector<TOrbSetInfo> Sets();
    // The set's orbs; 0 for every point without a record.
    TOrbRows Rows(std::string_view name);

    enum class TChange { Done, Refused, NotFound };
    // Writes all 14 rows of the set, adding the set (not a system set) when
    // it is new. Refused for a system set unless allowed, for an empty name
    // and for one longer than kOrbSetNameLength characters.
    TChange Save(std::string_view name, const TOrbRows& rows, bool allowSystem);
    // Removes the set and its rows.
    TChange Delete(std::string_view name, bool allowSystem);

private:
    TZynDatabase& Db() { return data_.Database(); }
    std::string OrbisTable() { return data_.Table(TTableId::Orbis).TableName(); }
    std::string OrbDefTable() { return data_.Table(TTableId::OrbDef).TableName(); }

    TDataCollection& data_;
};

} // namespace zyn
