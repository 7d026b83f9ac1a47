/*
 * Implements a cursor over one table: the current record is kept as a Row (rowid plus every field
 * in schema order), and each move runs one statement of a sql::CursorSql built lazily for the
 * table name and the index order. Moves fetch a single row keyed by the current record's
 * order-field values and rowid, so the position holds when records change elsewhere. Editing works
 * on a copy in buffer_; Post binds it to the insert or update statement and reloads the stored row
 * by rowid. Open must come first, and moves, searches and deletes also require Browse state.
 */
#include "data/zyntable.h"

#include "data/encodings.h"
#include "data/zynsql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace zyn {

namespace {

// Splits on ";", trims spaces at both ends and drops empty parts, so " A; ;B " gives "A" and "B".
// The parts are views into the given text and last only as long as it does.
std::vector<std::string_view> SplitFieldList(std::string_view list) {
    std::vector<std::string_view> parts;
    while (!list.empty()) {
        const std::size_t cut = list.find(';');
        std::string_view part = list.substr(0, cut);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        if (!part.empty()) parts.push_back(part);
        // With no ";" left, substr took the rest of the list, so the loop ends here.
        if (cut == std::string_view::npos) break;
        list.remove_prefix(cut + 1);
    }
    return parts;
}

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
// followed by a temporary string ("\"" + std::string(name)).
std::string Describe(std::string_view name) {
    std::string quoted = "\"";
    quoted += name;
    quoted += '"';
    return quoted;
}

// A stored or given value as an integer: reals truncated, text read
// leniently; a real outside the 64-bit range, like any text that is no
// integer, reads 0.
std::int64_t IntegerOf(const TFieldValue& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) {
        // 2^63 as a double; the range check also rejects NaN.
        constexpr double kLimit = 9223372036854775808.0;
        return (*d > -kLimit && *d < kLimit) ? static_cast<std::int64_t>(*d) : 0;
    }
    if (const auto* s = std::get_if<std::string>(&value)) return LenientInt(*s);
    return 0;
}

} // namespace

// def_ is set before SetTableName, which compares the matched definition against it. The order
// starts as the primary key.
TZynTable::TZynTable(TZynDatabase& database, TTableId id, std::string_view languageCode)
    : db_(database)
    , def_(&TableDef(id)) {
    SetTableName(TableNameFor(*def_, languageCode));
    order_ = def_->PrimaryKey().fields;
}

// def_ is taken from the match before SetTableName runs, because that call reads def_ both for its
// check and for its error message.
TZynTable::TZynTable(TZynDatabase& database, std::string_view tableName)
    : db_(database)
    , def_(nullptr) {
    const auto match = MatchTableName(tableName);
    if (!match) throw EZynError("Unknown table " + Describe(tableName));
    def_ = match->def;
    SetTableName(tableName);
    order_ = def_->PrimaryKey().fields;
}

TZynTable::~TZynTable() = default;

// Always throws. The message names the table, the problem and the database file.
void TZynTable::Fail(const std::string& what) const {
    throw EZynError("Table " + Describe(name_) + ": " + what + " (" + db_.File().string() + ")");
}

// The statements embed the table name, so the cached set is dropped and rebuilt on next use.
void TZynTable::SetTableName(std::string_view tableName) {
    if (active_) Fail("cannot be renamed while open");
    const auto match = MatchTableName(tableName);
    if (!match || match->def != def_) {
        throw EZynError("Invalid name " + Describe(tableName) + " for the table " +
                        Describe(def_->baseName));
    }
    name_ = std::string(tableName);
    sql_.reset();
}

// RequireTable runs before active_ is set, so a missing table leaves the cursor closed. state_ is
// set to Browse before First, which requires it.
void TZynTable::Open() {
    if (active_) return;
    db_.RequireTable(name_);
    active_ = true;
    state_ = TState::Browse;
    First();
}

// An open edit is dropped without being posted.
void TZynTable::Close() {
    active_ = false;
    current_.reset();
    bof_ = eof_ = true;
    state_ = TState::Browse;
    buffer_.clear();
}

void TZynTable::RequireOpen() const {
    if (!active_) Fail("is not open");
}

void TZynTable::RequireBrowse(std::string_view operation) const {
    RequireOpen();
    if (state_ != TState::Browse) {
        Fail("cannot " + std::string(operation) + " while a record is being edited");
    }
}

// Rebuilt only after SetTableName or SetOrder reset it, so the cached text always matches name_
// and order_.
const sql::CursorSql& TZynTable::Sql() {
    if (!sql_) sql_ = std::make_unique<sql::CursorSql>(*def_, name_, order_);
    return *sql_;
}

// current_ is left alone. The next move keys from its values under the new order, which is why the
// current record stays current.
void TZynTable::SetOrder(const std::vector<std::string_view>& fields) {
    order_ = fields;
    sql_.reset();
}

void TZynTable::SetIndexName(std::string_view indexName) {
    if (indexName.empty() || SameName(indexName, "Primary")) {
        SetOrder(def_->PrimaryKey().fields);
        return;
    }
    // Starts at 1, so the primary key is reached only by "" or "Primary".
    for (std::size_t i = 1; i < def_->indexes.size(); ++i) {
        if (SameName(def_->indexes[i].name, indexName)) {
            SetOrder(def_->indexes[i].fields);
            return;
        }
    }
    Fail("has no index " + Describe(indexName));
}

// Takes the first index, in definition order, whose leading fields equal the list without regard
// to case. "FIRSTNAME" thus selects an index on FIRSTNAME;LASTNAME, and the order becomes the
// whole index.
void TZynTable::SetIndexFieldNames(std::string_view fieldNames) {
    const std::vector<std::string_view> wanted = SplitFieldList(fieldNames);
    if (wanted.empty()) {
        SetOrder(def_->PrimaryKey().fields);
        return;
    }
    for (const TIndexDef& index : def_->indexes) {
        if (index.fields.size() < wanted.size()) continue;
        if (std::equal(wanted.begin(), wanted.end(), index.fields.begin(), SameName)) {
            SetOrder(index.fields);
            return;
        }
    }
    Fail("has no index on the fields " + Describe(fieldNames));
}

const TFieldDef& TZynTable::FieldOrThrow(std::string_view field) const {
    const TFieldDef* def = def_->Field(field);
    if (!def) Fail("has no field " + Describe(field));
    return *def;
}

std::size_t TZynTable::FieldPos(std::string_view field) const {
    const int i = def_->FieldIndex(field);
    if (i < 0) Fail("has no field " + Describe(field));
    return static_cast<std::size_t>(i);
}

// NULL passes unchanged. Integer and Boolean go through IntegerOf, with Boolean reduced to 0 or 1
// (5 gives 1, "abc" gives 0). Text fields take integers as decimal text and blobs as their bytes.
// Blob fields take text as its bytes. Any other combination is returned as given.
TFieldValue TZynTable::Coerce(const TFieldDef& field, const TFieldValue& value) const {
    if (std::holds_alternative<std::monostate>(value)) return value;
    switch (field.type) {
    case TFieldType::Integer:
    case TFieldType::Boolean: {
        const std::int64_t n = IntegerOf(value);
        if (field.type == TFieldType::Boolean) return std::int64_t{n != 0 ? 1 : 0};
        return n;
    }
    case TFieldType::Text:
    case TFieldType::Memo:
        if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
        if (const auto* b = std::get_if<TBlob>(&value)) return std::string(b->begin(), b->end());
        return value;
    case TFieldType::Blob:
        if (const auto* s = std::get_if<std::string>(&value)) return TBlob(s->begin(), s->end());
        return value;
    }
    return value;
}

// The layout is the order fields and then rowid, the same as the parameters of the after and
// before statements, which add the skip count last.
std::vector<TFieldValue> TZynTable::KeyOf(const Row& row) const {
    std::vector<TFieldValue> key;
    for (std::string_view f : order_) key.push_back(row.values[FieldPos(f)]);
    key.emplace_back(row.rowid);
    return key;
}

// Parameters are bound from ?1. Only the first result row is read: column 0 as rowid, then columns
// 1..n as the fields in schema order. No row gives nullopt.
std::optional<TZynTable::Row> TZynTable::FetchOne(const std::string& statement,
                                                  const std::vector<TFieldValue>& params) {
    TZynDatabase::Query query = db_.Prepare(statement);
    for (std::size_t i = 0; i < params.size(); ++i) query->Bind(static_cast<int>(i + 1), params[i]);
    if (!query->Step()) return std::nullopt;
    Row row;
    row.rowid = query->Int(0);
    row.values.reserve(def_->fields.size());
    for (std::size_t i = 0; i < def_->fields.size(); ++i) {
        row.values.push_back(query->Value(static_cast<int>(i + 1)));
    }
    return row;
}

std::optional<TZynTable::Row> TZynTable::Neighbour(bool forward, std::int64_t skip) {
    std::vector<TFieldValue> params = KeyOf(*current_);
    params.emplace_back(skip);
    return FetchOne(forward ? Sql().after : Sql().before, params);
}

// bof_ is always true here; eof_ is true only when the table is empty.
void TZynTable::First() {
    RequireBrowse("move");
    current_ = FetchOne(Sql().first, {});
    bof_ = true;
    eof_ = !current_;
}

// The mirror of First: eof_ is always true, and bof_ is true only when the table is empty.
void TZynTable::Last() {
    RequireBrowse("move");
    current_ = FetchOne(Sql().last, {});
    eof_ = true;
    bof_ = !current_;
}

void TZynTable::Next() { MoveBy(1); }

void TZynTable::Prior() { MoveBy(-1); }

// count 3 gives skip 2, landing on the third record ahead. count -1 gives skip 0. The most
// negative int64 gives -(min+1), which is the int64 maximum.
void TZynTable::MoveBy(std::int64_t count) {
    RequireBrowse("move");
    if (count == 0) return;
    // With no current record there is nothing to key from, so both ends are flagged.
    if (!current_) {
        bof_ = eof_ = true;
        return;
    }
    const bool forward = count > 0;
    // Records to pass over before the one to land on; written so that the
    // most negative count does not overflow.
    const std::int64_t skip = forward ? count - 1 : -(count + 1);
    if (auto row = Neighbour(forward, skip)) {
        current_ = std::move(row);
        bof_ = eof_ = false;
        return;
    }
    // Fewer records remain than asked for: stop at the end.
    if (forward) {
        // With skip 0 the current record is already the last, so it stays. Otherwise the cursor
        // jumps to the last. From the second-to-last record, MoveBy(5) lands on the last with eof_
        // set.
        if (skip > 0) current_ = FetchOne(Sql().last, {});
        eof_ = true;
        bof_ = false;
    } else {
        if (skip > 0) current_ = FetchOne(Sql().first, {});
        bof_ = true;
        eof_ = false;
    }
}

// Needs only an open table, so it also works while a record is being edited.
std::int64_t TZynTable::RecordCount() {
    RequireOpen();
    TZynDatabase::Query query = db_.Prepare(Sql().count);
    return query->Step() ? query->Int(0) : 0;
}

// Accepts 1 to order_.size() values, each coerced to the type of the order field at the same
// position. For an integer key field, "12" is searched as 12.
std::vector<TFieldValue> TZynTable::KeyParams(std::string_view operation,
                                              const std::vector<TFieldValue>& values) const {
    if (values.empty() || values.size() > order_.size()) {
        Fail(std::string(operation) + " needs 1 to " + std::to_string(order_.size()) + " values");
    }
    std::vector<TFieldValue> params;
    for (std::size_t i = 0; i < values.size(); ++i) {
        params.push_back(Coerce(FieldOrThrow(order_[i]), values[i]));
    }
    return params;
}

bool TZynTable::GoTo(std::optional<Row> row) {
    if (!row) return false;
    current_ = std::move(row);
    bof_ = eof_ = false;
    return true;
}

bool TZynTable::FindKey(const std::vector<TFieldValue>& values) {
    RequireBrowse("search");
    const std::vector<TFieldValue> params = KeyParams("find-key", values);
    return GoTo(FetchOne(Sql().FindKey(values.size()), params));
}

// Falls back to the last record, so bof_ and eof_ are always equal: false unless the table is
// empty.
void TZynTable::FindNearest(const std::vector<TFieldValue>& values) {
    RequireBrowse("search");
    const std::vector<TFieldValue> params = KeyParams("find-nearest", values);
    current_ = FetchOne(Sql().FindNearest(values.size()), params);
    if (!current_) current_ = FetchOne(Sql().last, {});
    bof_ = eof_ = !current_;
}

// Every name is checked against the schema by FieldOrThrow before any SQL is built. Each value is
// coerced to its field's type.
bool TZynTable::Locate(std::string_view fieldNames, const std::vector<TFieldValue>& values,
                       bool ignoreCase) {
    RequireBrowse("search");
    const std::vector<std::string_view> names = SplitFieldList(fieldNames);
    if (names.empty() || names.size() != values.size()) {
        Fail("locate needs one value per field of " + Describe(fieldNames));
    }
    std::vector<const TFieldDef*> fields;
    std::vector<TFieldValue> params;
    for (std::size_t i = 0; i < names.size(); ++i) {
        fields.push_back(&FieldOrThrow(names[i]));
        params.push_back(Coerce(*fields.back(), values[i]));
    }
    return GoTo(FetchOne(Sql().Locate(fields, ignoreCase), params));
}

// Gives one value per field in schema order, so buffer_ indexes match FieldPos: "" for text, 0 for
// numbers and booleans, NULL for blobs.
std::vector<TFieldValue> TZynTable::DefaultRecord() const {
    std::vector<TFieldValue> record;
    for (const TFieldDef& field : def_->fields) {
        switch (field.type) {
        case TFieldType::Text:
        case TFieldType::Memo:
            record.emplace_back(std::string());
            break;
        case TFieldType::Integer:
        case TFieldType::Boolean:
            record.emplace_back(std::int64_t{0});
            break;
        case TFieldType::Blob:
            record.emplace_back(std::monostate{});
            break;
        }
    }
    return record;
}

void TZynTable::Append() { Insert(); }

// Only fills the buffer. Nothing reaches the database until Post.
void TZynTable::Insert() {
    RequireBrowse("insert");
    buffer_ = DefaultRecord();
    state_ = TState::Insert;
}

void TZynTable::Edit() {
    RequireBrowse("edit");
    if (!current_) Fail("has no record to edit");
    buffer_ = current_->values;
    state_ = TState::Edit;
}

void TZynTable::Cancel() {
    state_ = TState::Browse;
    buffer_.clear();
}

void TZynTable::Post() {
    RequireOpen();
    if (state_ == TState::Browse) return;
    // The buffer is bound in schema order from ?1. For an update, rowid follows as the last
    // parameter.
    const std::string& statement = state_ == TState::Insert ? Sql().insert : Sql().update;
    std::int64_t rowid = 0;
    {
        TZynDatabase::Query query = db_.Prepare(statement);
        for (std::size_t i = 0; i < buffer_.size(); ++i) {
            query->Bind(static_cast<int>(i + 1), buffer_[i]);
        }
        if (state_ == TState::Edit) {
            rowid = current_->rowid;
            query->Bind(static_cast<int>(buffer_.size() + 1), rowid);
        }
        try {
            query->Step();
        } catch (const ESqliteError& e) {
            const int code = e.Code();
            if (code == SQLITE_CONSTRAINT_PRIMARYKEY || code == SQLITE_CONSTRAINT_UNIQUE) {
                Fail("another record has the same key");
            }
            if (code == SQLITE_CONSTRAINT_NOTNULL) Fail("a key field may not be empty (NULL)");
            throw;
        }
        // Read right after the step, before any other statement on the connection.
        if (state_ == TState::Insert) rowid = db_.Connection().LastInsertRowid();
    }
    state_ = TState::Browse;
    buffer_.clear();
    // Reloaded from the store, so the current record shows the values as stored.
    current_ = FetchOne(Sql().byRowid, {rowid});
    bof_ = eof_ = false;
    // An edited record that vanished meanwhile: start again from the first.
    if (!current_) First();
}

void TZynTable::Delete() {
    RequireBrowse("delete");
    if (!current_) Fail("has no record to delete");
    // A copy is needed because current_ is replaced below.
    const Row removed = *current_;
    {
        TZynDatabase::Query query = db_.Prepare(Sql().remove);
        query->Bind(1, removed.rowid);
        query->Step();
    }
    // The record after the removed one by its old key, else the new last.
    std::vector<TFieldValue> params = KeyOf(removed);
    // skip 0 with the removed record's key gives the first record after that key, even though the
    // record itself is gone.
    params.emplace_back(std::int64_t{0});
    current_ = FetchOne(Sql().after, params);
    if (current_) {
        bof_ = eof_ = false;
    } else {
        current_ = FetchOne(Sql().last, {});
        eof_ = true;
        bof_ = !current_;
    }
}

// Extra values are refused before anything starts. Values fill fields by position.
void TZynTable::InsertRecord(const std::vector<TFieldValue>& values) {
    if (values.size() > def_->fields.size()) Fail("too many values for one record");
    Append();
    try {
        for (std::size_t i = 0; i < values.size(); ++i) {
            buffer_[i] = Coerce(def_->fields[i], values[i]);
        }
        Post();
    } catch (...) {
        Cancel();
        throw;
    }
}

void TZynTable::SetField(std::string_view field, const TFieldValue& value) {
    RequireOpen();
    if (state_ == TState::Browse) Fail("is not being edited");
    const std::size_t pos = FieldPos(field);
    // The value is stored already converted to the field's type.
    buffer_[pos] = Coerce(def_->fields[pos], value);
}

// While editing this reads the buffer, not the stored record. An empty table reads NULL.
TFieldValue TZynTable::Value(std::string_view field) const {
    RequireOpen();
    const std::size_t pos = FieldPos(field);
    if (state_ != TState::Browse) return buffer_[pos];
    if (!current_) return std::monostate{};
    return current_->values[pos];
}

bool TZynTable::IsNull(std::string_view field) const {
    return std::holds_alternative<std::monostate>(Value(field));
}

std::string TZynTable::AsString(std::string_view field) const {
    const TFieldValue v = Value(field);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&v)) {
        char buf[32];
        // Reals use "%.15g", so 0.1 reads "0.1". NULL gives "".
        std::snprintf(buf, sizeof buf, "%.15g", *d);
        return buf;
    }
    if (const auto* b = std::get_if<TBlob>(&v)) return std::string(b->begin(), b->end());
    return {};
}

std::int64_t TZynTable::AsInteger(std::string_view field) const { return IntegerOf(Value(field)); }

bool TZynTable::AsBoolean(std::string_view field) const { return AsInteger(field) != 0; }

// Text reads as its bytes. Numbers and NULL give an empty blob.
TBlob TZynTable::AsBlob(std::string_view field) const {
    const TFieldValue v = Value(field);
    if (const auto* b = std::get_if<TBlob>(&v)) return *b;
    if (const auto* s = std::get_if<std::string>(&v)) return TBlob(s->begin(), s->end());
    return {};
}

} // namespace zyn
