/*
 * Reads and rewrites orb sets through two tables of the bound language: one lists each set with
 * its system flag, the other holds one row of nine aspect orbs per point of a set. Save and Delete
 * read the set's flag inside the same transaction as their writes, so the refusal check and the
 * changes see one state of the tables. Every refusal returns before Commit is reached.
 */
#include "data/orbstore.h"

#include "data/encodings.h"
#include "data/zynsql.h"

#include <optional>

namespace zyn {

std::vector<TOrbSetInfo> TOrbStore::Sets() {
    std::vector<TOrbSetInfo> sets;
    TZynDatabase::Query q = Db().Prepare(sql::OrbSets(OrbisTable()));
    while (q->Step()) sets.push_back({q->Text(0), q->Int(1) != 0});
    return sets;
}

// Point numbers outside 1..kOrbSetPoints are skipped. Points with no row keep the zeros from the
// value-initialised array. Query columns 1..9 go to aspect columns 0..8, so for point 3 the
// query's column 2 lands in rows[2][1].
TOrbRows TOrbStore::Rows(std::string_view name) {
    TOrbRows rows{};
    TZynDatabase::Query q = Db().Prepare(sql::OrbSetRows(OrbDefTable()));
    q->Bind(1, name);
    while (q->Step()) {
        const std::int64_t point = q->Int(0);
        if (point < 1 || point > kOrbSetPoints) continue;
        for (int c = 0; c < kOrbSetAspects; ++c)
            rows[static_cast<std::size_t>(point - 1)][static_cast<std::size_t>(c)] =
                static_cast<int>(q->Int(c + 1));
    }
    return rows;
}

TOrbStore::TChange TOrbStore::Save(std::string_view name, const TOrbRows& rows, bool allowSystem) {
    // The name is cut to kOrbSetNameLength characters. If the cut is shorter than the original,
    // the name was too long: an 11-character name loses one character and is refused.
    if (name.empty() || TruncateCharacters(name, kOrbSetNameLength).size() < name.size())
        return TChange::Refused;
    TZynDatabase::Transaction transaction(Db());
    // Stays empty when the set has no listing row, that is, when it is new.
    std::optional<bool> system;
    {
        TZynDatabase::Query q = Db().Prepare(sql::OrbSetFlag(OrbisTable()));
        q->Bind(1, name);
        if (q->Step()) system = q->Int(0) != 0;
    }
    // A new set counts as a user set here, so it is never refused for being a system set.
    if (system.value_or(false) && !allowSystem) return TChange::Refused;
    {
        // All old rows go before the 14 new ones are inserted, so a point that was stored before
        // cannot survive next to its replacement.
        TZynDatabase::Query del = Db().Prepare(sql::DeleteOrbRows(OrbDefTable()));
        del->Bind(1, name);
        del->Step();
    }
    for (int point = 1; point <= kOrbSetPoints; ++point) {
        TZynDatabase::Query ins = Db().Prepare(sql::InsertOrbRow(OrbDefTable()));
        // Placeholders: 1 is the name, 2 the point, and 3..11 the nine orbs in column order.
        ins->Bind(1, name).Bind(2, std::int64_t{point});
        const auto& row = rows[static_cast<std::size_t>(point - 1)];
        for (int c = 0; c < kOrbSetAspects; ++c)
            ins->Bind(c + 3, std::int64_t{row[static_cast<std::size_t>(c)]});
        ins->Step();
    }
    // Only a new set gets a listing row, and it is added as a user set. An existing set keeps its
    // stored flag.
    if (!system) {
        TZynDatabase::Query ins = Db().Prepare(sql::InsertUserOrbSet(OrbisTable()));
        ins->Bind(1, name);
        ins->Step();
    }
    transaction.Commit();
    return TChange::Done;
}

TOrbStore::TChange TOrbStore::Delete(std::string_view name, bool allowSystem) {
    TZynDatabase::Transaction transaction(Db());
    std::optional<bool> system;
    {
        TZynDatabase::Query q = Db().Prepare(sql::OrbSetFlag(OrbisTable()));
        q->Bind(1, name);
        if (q->Step()) system = q->Int(0) != 0;
    }
    // A set is NotFound only when it has no listing row.
    if (!system) return TChange::NotFound;
    if (*system && !allowSystem) return TChange::Refused;
    for (const std::string& statement :
         {sql::DeleteOrbRows(OrbDefTable()), sql::DeleteOrbSet(OrbisTable())}) {
        TZynDatabase::Query del = Db().Prepare(statement);
        del->Bind(1, name);
        del->Step();
    }
    transaction.Commit();
    return TChange::Done;
}

} // namespace zyn
