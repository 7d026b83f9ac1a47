// A table of the database with a current index order and a current record:
// the operations every window relies on (find-key, find-nearest, first, last,
// next, prior, end flags, edit and post, field access by name). Positions are
// kept as the current record's key, so a record inserted or deleted elsewhere
// never leaves the cursor pointing at the wrong row.
#pragma once

#include "data/database.h"
#include "data/schema.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

namespace sql {
struct CursorSql;
}

class TZynTable {
public:
    // Bound to the database and named; closed. A per-language table is named
    // baseName + languageCode.
    TZynTable(TZynDatabase& database, TTableId id, std::string_view languageCode = {});
    TZynTable(TZynDatabase& database, std::string_view tableName);
    ~TZynTable();
    TZynTable(const TZynTable&) = delete;
    TZynTable& operator=(const TZynTable&) = delete;

    const TTableDef& Definition() const { return *def_; }
    const std::string& TableName() const { return name_; }
    // Only while closed; the name must be this table's base name, followed by a
    // language code when the table exists once per language.
    void SetTableName(std::string_view tableName);

    // Opening positions on the first record of the current index order.
    // A table missing from the database raises EZynError naming it and the file.
    void Open();
    void Close();
    bool Active() const { return active_; }
    void SetActive(bool active) { active ? Open() : Close(); }

    // Index order: by index name ("" or "Primary": the key) or by a list of
    // fields separated by ";" that begins an index (names without regard to
    // case, "FIRSTNAME;LASTNAME"). The current record stays current.
    void SetIndexName(std::string_view indexName);
    void SetIndexFieldNames(std::string_view fieldNames);
    const std::vector<std::string_view>& IndexFields() const { return order_; }

    // The first record whose leading index fields equal the values. On failure
    // the position does not change.
    bool FindKey(const std::vector<TFieldValue>& values);
    // The first record whose leading index fields are greater than or equal to
    // the values; the last record when there is none. Afterwards both end flags
    // are false unless the table is empty.
    void FindNearest(const std::vector<TFieldValue>& values);
    void First();
    void Last();
    void Next();
    void Prior();
    // Moves by up to `count` records; stopping at an end sets its flag.
    void MoveBy(std::int64_t count);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    bool IsEmpty() const { return !current_.has_value(); }
    std::int64_t RecordCount();

    // The first record in index order whose named fields (";"-separated) equal
    // the values; text compared without regard to case when asked to.
    bool Locate(std::string_view fieldNames, const std::vector<TFieldValue>& values,
                bool ignoreCase);

    // Editing: Append and Insert start a new record with every field at its
    // default; Edit takes a copy of the current one. Post stores it and makes
    // it current; Cancel drops it. A key that another record already has makes
    // Post raise EZynError and keeps the edit open.
    enum class TState { Browse, Edit, Insert };
    TState State() const { return state_; }
    void Append();
    void Insert();
    void Edit();
    void Post();
    void Cancel();
    // Removes the current record; the next one becomes current (or the new last).
    void Delete();
    // Append, set the given values in field order (missing ones keep their
    // default), Post.
    void InsertRecord(const std::vector<TFieldValue>& values);

    // Field access by name (without regard to case). Reading gives the edit
    // buffer while editing, else the current record; NULL and an empty table
    // read as "", 0 and false. Numbers stored as text read leniently (a text
    // that is not wholly an integer reads 0).
    std::string AsString(std::string_view field) const;
    std::int64_t AsInteger(std::string_view field) const;
    bool AsBoolean(std::string_view field) const;
    TBlob AsBlob(std::string_view field) const;
    TFieldValue Value(std::string_view field) const;
    bool IsNull(std::string_view field) const;
    // Only in Edit or Insert state. Values are stored in the field's type:
    // integers and booleans from decimal text leniently, text from numbers as
    // decimal text.
    void SetField(std::string_view field, const TFieldValue& value);

private:
    struct Row {
        std::int64_t rowid = 0;
        std::vector<TFieldValue> values;
    };

    const TFieldDef& FieldOrThrow(std::string_view field) const;
    std::size_t FieldPos(std::string_view field) const;
    void RequireOpen() const;
    void RequireBrowse(std::string_view operation) const;
    const sql::CursorSql& Sql();
    std::vector<TFieldValue> KeyOf(const Row& row) const;
    // The leading index values of a search, in their fields' types.
    std::vector<TFieldValue> KeyParams(std::string_view operation,
                                       const std::vector<TFieldValue>& values) const;
    // Makes a found record current; false (position kept) when there is none.
    bool GoTo(std::optional<Row> row);
    TFieldValue Coerce(const TFieldDef& field, const TFieldValue& value) const;
    std::optional<Row> FetchOne(const std::string& statement,
                                const std::vector<TFieldValue>& params);
    std::optional<Row> Neighbour(bool forward, std::int64_t skip);
    void SetOrder(const std::vector<std::string_view>& fields);
    std::vector<TFieldValue> DefaultRecord() const;
    [[noreturn]] void Fail(const std::string& what) const;

    TZynDatabase& db_;
    const TTableDef* def_;
    std::string name_;
    bool active_ = false;
    std::vector<std::string_view> order_;
    std::unique_ptr<sql::CursorSql> sql_; // built for name_ and order_ on demand
    std::optional<Row> current_;
    bool bof_ = true;
    bool eof_ = true;
    TState state_ = TState::Browse;
    std::vector<TFieldValue> buffer_;
};

} // namespace zyn
