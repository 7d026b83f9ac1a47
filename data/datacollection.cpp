#include "data/datacollection.h"

#include "data/encodings.h"
#include "data/zynsql.h"

#include <algorithm>
#include <limits>

namespace zyn {

namespace {

// The per-language tables as the language switch closes them, then as it
// opens them again.
constexpr std::array kLanguageCloseOrder{TTableId::Khlp,   TTableId::Help,  TTableId::Bkrlat,
                                         TTableId::Tips,   TTableId::Orbis, TTableId::OrbDef,
                                         TTableId::States, TTableId::Places};
constexpr std::array kLanguageOpenOrder{TTableId::Orbis,  TTableId::OrbDef, TTableId::Khlp,
                                        TTableId::Help,   TTableId::Bkrlat, TTableId::Tips,
                                        TTableId::States, TTableId::Places};

// The highest number that `highestSql` reads, plus 1 when above 1000, else
// 1001.
std::int64_t NextRegionNumber(TZynDatabase& db, const std::string& highestSql) {
    TZynDatabase::Query query = db.Prepare(highestSql);
    const std::int64_t highest = query->Step() ? query->Int(0) : 0;
    if (highest == std::numeric_limits<std::int64_t>::max()) {
        throw EZynError("No region number is left after " + std::to_string(highest) + " (" +
                        db.File().string() + ")");
    }
    return highest > 1000 ? highest + 1 : kFirstAllocatedRegion;
}

} // namespace

TDataCollection::TDataCollection(TZynDatabase& database, std::string_view languageCode)
    : db_(database) {
    if (!languageCode.empty()) RequireLanguageCode(languageCode);
    for (const TTableDef& def : AllTables()) {
        tables_[static_cast<std::size_t>(def.id)] =
            std::make_unique<TZynTable>(db_, def.id, languageCode);
    }
}

TDataCollection::~TDataCollection() = default;

void TDataCollection::SetTablesActive(bool active) {
    active_ = active;
    for (auto& table : tables_) table->SetActive(active);
}

void TDataCollection::SetLanguageSuffix(std::string_view languageCode) {
    if (languageCode == languageCode_) return;
    RequireLanguageCode(languageCode);
    // A language whose tables are missing is refused before anything closes,
    // so the tables stay bound and open as they were.
    if (active_) {
        for (TTableId id : kLanguageOpenOrder) {
            db_.RequireTable(TableNameFor(TableDef(id), languageCode));
        }
    }
    for (TTableId id : kLanguageCloseOrder) Table(id).Close();
    for (TTableId id : kLanguageCloseOrder) {
        Table(id).SetTableName(TableNameFor(TableDef(id), languageCode));
    }
    for (TTableId id : kLanguageOpenOrder) Table(id).SetActive(active_);
    // Remembered only once bound, so that a failed switch can be retried.
    languageCode_ = std::string(languageCode);
}

PackedHM TDataCollection::ZoneOffsetAt(std::string_view zoneName, std::int64_t dateNumber) {
    if (zoneName.empty()) return 0;
    try {
        TZynDatabase::Query query = db_.Prepare(sql::ZoneOffset());
        query->Bind(1, zoneName).Bind(2, dateNumber);
        return query->Step() ? FromHundredths(query->Int(0)) : 0;
    } catch (const EZynError&) {
        return 0;
    }
}

PackedHM TDataCollection::SummerOffsetAt(std::string_view summerName, std::int64_t dateNumber,
                                         std::int64_t clockTime) {
    if (summerName.empty()) return 0;
    try {
        TZynDatabase::Query query = db_.Prepare(sql::SummerOffset());
        query->Bind(1, summerName).Bind(2, dateNumber).Bind(3, clockTime);
        return query->Step() ? FromHundredths(query->Int(0)) : 0;
    } catch (const EZynError&) {
        return 0;
    }
}

PackedDate TDataCollection::GregorianStartAt(std::string_view stateName, std::string_view placeName,
                                             PackedDate birthDate) {
    // Every country had adopted the Gregorian calendar by 1930.
    constexpr std::int64_t kLastLookedUpDate = 19300101;
    if (DateNumberOf(birthDate) > kLastLookedUpDate || stateName.empty() || placeName.empty()) {
        return kDefaultGregorianStart;
    }
    try {
        TZynDatabase::Query query = db_.Prepare(sql::GregorianStart(
            Table(TTableId::States).TableName(), Table(TTableId::Places).TableName()));
        query->Bind(1, stateName).Bind(2, placeName);
        return query->Step() ? FromTenThousandths(query->Int(0)) : kDefaultGregorianStart;
    } catch (const EZynError&) {
        return kDefaultGregorianStart;
    }
}

std::optional<TPlace> TDataCollection::FindPlace(std::string_view stateName,
                                                 std::string_view placeName) {
    try {
        TZynDatabase::Query query = db_.Prepare(sql::PlaceByName(
            Table(TTableId::States).TableName(), Table(TTableId::Places).TableName()));
        query->Bind(1, stateName).Bind(2, placeName);
        if (!query->Step()) return std::nullopt;
        TPlace place;
        place.latitude = FromHundredths(query->Int(0));
        place.longitude = FromHundredths(query->Int(1));
        place.zoneName = query->Text(2);
        place.summerName = query->Text(3);
        place.stateName = query->Text(4);
        place.placeName = query->Text(5);
        return place;
    } catch (const EZynError&) {
        return std::nullopt;
    }
}

std::optional<TBirthData> TDataCollection::LoadPerson(std::string_view firstName,
                                                      std::string_view lastName) {
    TBirthData person;
    try {
        TZynDatabase::Query query = db_.Prepare(sql::PersonByName());
        query->Bind(1, firstName).Bind(2, lastName);
        if (!query->Step()) return std::nullopt;
        // Columns as sql::PersonByName() lists them.
        person.firstName = TruncateCharacters(query->Text(0), kString48);
        person.lastName = TruncateCharacters(query->Text(1), kString48);
        person.sex = query->Text(2);
        person.stateName = TruncateCharacters(query->Text(3), kString48);
        person.placeName = query->Text(4);
        person.birthDate = FromTenThousandths(LenientInt(query->Text(5)));
        person.birthTime = FromTenThousandths(LenientInt(query->Text(6)));
        person.timeUnknown = query->Int(7) != 0;
        person.latitude = FromHundredths(query->Int(8));
        person.longitude = FromHundredths(query->Int(9));
        person.zoneTime = ZoneTextToHours(query->Text(10));
        person.summerTime = SummerTextToHours(query->Text(11));
    } catch (const EZynError&) {
        return std::nullopt;
    }
    person.gregorianStart = GregorianStartAt(person.stateName, person.placeName, person.birthDate);
    return person;
}

TOrbTable TDataCollection::LoadOrbSet(std::string_view orbSetName) {
    TOrbTable orbs;
    try {
        const std::string& table = Table(TTableId::OrbDef).TableName();
        {
            TZynDatabase::Query exists = db_.Prepare(sql::OrbSetExists(table));
            exists->Bind(1, orbSetName);
            if (!exists->Step()) return orbs;
        }
        TZynDatabase::Query rows = db_.Prepare(sql::OrbSetRows(table));
        rows->Bind(1, orbSetName);
        while (rows->Step()) {
            const std::int64_t point = rows->Int(0);
            // Only points 1..14 take part in aspects; other numbers are ignored.
            if (point < 1 || point > kAspectPointCount) continue;
            // Columns D_0 .. D_180 by kind; the non-aspect slots stay 0.
            for (std::size_t c = 0; c < kAspectKinds.size(); ++c) {
                const std::int64_t degrees = rows->Int(static_cast<int>(c + 1));
                orbs.Set(AspectSlot(kAspectKinds[c]), static_cast<int>(point),
                         TOrbTable::FromDegrees(std::clamp<std::int64_t>(degrees, -360, 360)));
            }
        }
    } catch (const EZynError&) {
        return TOrbTable{};
    }
    return orbs;
}

std::optional<std::string> TDataCollection::HelpText(std::int64_t recordNumber) {
    try {
        TZynDatabase::Query query = db_.Prepare(sql::HelpText(Table(TTableId::Help).TableName()));
        query->Bind(1, recordNumber);
        if (!query->Step()) return std::nullopt;
        return query->Text(0);
    } catch (const EZynError&) {
        return std::nullopt;
    }
}

bool TDataCollection::SupplyTokens(std::stringstream& stream) {
    stream.str({});
    stream.clear();
    const std::optional<std::string> text = HelpText(kTokenHelpRecord);
    if (!text) return false;
    stream << *text;
    stream.seekg(0);
    return true;
}

std::string TDataCollection::NextStateId() {
    return std::to_string(
        NextRegionNumber(db_, sql::HighestStateId(Table(TTableId::States).TableName())));
}

std::int64_t TDataCollection::NextZoneId() { return NextRegionNumber(db_, sql::HighestZoneId()); }

std::int64_t TDataCollection::NextSummerId() {
    return NextRegionNumber(db_, sql::HighestSummerId());
}

} // namespace zyn
