/*
 * Loads one language's interpretation records from the database table "bkrlat" plus the code into
 * a hash map keyed by code and answers exact-code lookups. Both the vector constructor and Load
 * put their records in through Add, so a repeated code resolves the same way in each: the later
 * record wins.
 */
#include "interp/textstore.h"

#include "calc/errors.h"
#include "data/database.h"

#include <algorithm>

namespace zyn::interp {

TTextStore::TTextStore(std::vector<TTextRecord> records) {
    records_.reserve(records.size());
    for (TTextRecord& r : records) Add(std::move(r));
}

TTextStore TTextStore::Load(TZynDatabase& database, std::string_view languageCode) {
    // The code is placed inside the quoted table name of the query below, so only two ASCII
    // letters are let through.
    const bool letters = languageCode.size() == 2 &&
                         std::all_of(languageCode.begin(), languageCode.end(), [](char c) {
                             return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
                         });
    if (!letters)
        throw EZynError("Interpretation texts: \"" + std::string(languageCode) +
                        "\" is no language code");
    const std::string table = "bkrlat" + std::string(languageCode);
    database.RequireTable(table);
    TTextStore store;
    auto query = database.Prepare("SELECT Code, MTitle, Title, TextK FROM \"" + table + "\"");
    // Columns 0..3 fill code, mtitle, title and text in that order.
    while (query->Step()) {
        store.Add({query->Text(0), query->Text(1), query->Text(2), query->Text(3)});
    }
    return store;
}

void TTextStore::Add(TTextRecord record) {
    // The key is copied before the record is moved, so it never reads a moved-from code.
    std::string key = record.code;
    records_.insert_or_assign(std::move(key), std::move(record));
}

const TTextRecord* TTextStore::Find(std::string_view code) const {
    // The transparent Hash and std::equal_to<> let the string_view be looked up without building a
    // std::string.
    const auto it = records_.find(code);
    return it == records_.end() ? nullptr : &it->second;
}

} // namespace zyn::interp
