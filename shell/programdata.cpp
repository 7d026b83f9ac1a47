/*
 * Implements ProgramData over the program's database. CollectionData connects the database and
 * wraps it in a data collection bound first to the suffix "UK". It forwards most calls to that
 * collection, but answers language probes, help tokens and interpretation texts straight from the
 * database. TableTips serves tips by walking the collection's Tips table, so tips follow whichever
 * language the collection is bound to. Member order matters: the database is made before the
 * collection, and the collection before the tips that refer to it.
 */
#include "shell/programdata.h"

#include "calc/resources.h"
#include "data/chartload.h"
#include "data/datacollection.h"
#include "data/personstore.h"

namespace zyn {
namespace {

// The tips of the bound language, read through the table "Tips".
class TableTips : public TipSource {
public:
    // Holds a reference, so the collection must outlive this object; CollectionData declares the
    // collection before the tips to ensure that.
    explicit TableTips(TDataCollection& data)
        : data_(data) {}

    int Count() override {
        TZynTable& t = Table();
        // A closed table counts as having no tips; it is not opened here.
        return t.Active() ? static_cast<int>(t.RecordCount()) : 0;
    }
    std::optional<int> IndexOfKey(int key) override {
        TZynTable& t = Table();
        if (!t.Active()) return std::nullopt;
        int index = 0;
        // This is a linear scan from the first record, so the index counts records in table order,
        // the same order TipAt uses. The cursor stays where the scan stopped.
        for (t.First(); !t.Eof(); t.Next(), ++index)
            if (t.AsInteger("TipID") == key) return index;
        return std::nullopt;
    }
    QString TipAt(int index) override {
        TZynTable& t = Table();
        if (!t.Active() || index < 0) return {};
        t.First();
        // Moves forward from the first record, so index 2 means the third record in table order.
        t.MoveBy(index);
        // When the move leaves the cursor at Eof, as for an index past the end, the result is an
        // empty text.
        if (t.IsEmpty() || t.Eof()) return {};
        return QString::fromStdString(t.AsString("Tip"));
    }

private:
    TZynTable& Table() { return data_.Table(TTableId::Tips); }
    TDataCollection& data_;
};

class CollectionData : public ProgramData {
public:
    // The seed file is matched in the program folder ignoring case; if no file matches, the exact
    // expected name under the program folder is passed on anyway.
    CollectionData(const std::filesystem::path& userFolder,
                   const std::filesystem::path& programFolder, TDatabaseCheck check)
        : db_(TZynDatabase::Connect(userFolder,
                                    FindFileIgnoringCase(programFolder, kSeedFileName)
                                        .value_or(programFolder / kSeedFileName),
                                    check))
        , data_(std::make_unique<TDataCollection>(*db_, "UK"))
        , tips_(*data_) {}

    void SetTablesActive(bool active) override { data_->SetTablesActive(active); }
    void SetLanguage(std::string_view code) override { data_->SetLanguageSuffix(code); }
    bool HasLanguage(std::string_view code) override {
        // A language counts as present when its help table exists; for code UK the table probed is
        // HELPUK.
        return db_->HasTable("HELP" + std::string(code));
    }
    std::optional<std::string> TokenText(std::string_view code) override {
        if (!HasLanguage(code)) return std::nullopt;
        // A separate table object opens the help table for this code, independent of the language
        // the collection is bound to.
        TZynTable help(*db_, TTableId::Help, code);
        help.Open();
        // The token lines live in the single record keyed kTokenHelpRecord; a missing record gives
        // nothing, just as a missing language does.
        if (!help.FindKey({TFieldValue(std::int64_t{kTokenHelpRecord})})) return std::nullopt;
        return help.AsString("HelpText");
    }
    std::vector<std::pair<std::string, std::string>> CurrentNames() override {
        std::vector<std::pair<std::string, std::string>> names;
        TZynTable& t = data_->Table(TTableId::CurrName);
        // The table is opened on demand here, unlike the tips, which report nothing while their
        // table is closed.
        if (!t.Active()) t.Open();
        for (t.First(); !t.Eof() && !t.IsEmpty(); t.Next())
            names.emplace_back(t.AsString("FirstName"), t.AsString("LastName"));
        return names;
    }
    void StoreCurrentNames(const std::vector<std::pair<std::string, std::string>>& names) override {
        // One transaction: the kept pair is replaced whole or not at all.
        TPersonStore(*data_).SetCurrentNames(names);
    }
    bool LoadPersonIntoChart(std::string_view firstName, std::string_view lastName,
                             THoroscope& chart) override {
        // The zyn:: qualification selects the free function of the same name rather than this
        // member.
        return zyn::LoadPersonIntoChart(*data_, firstName, lastName, chart);
    }
    void LoadOrbSet(std::string_view name, THoroscope& chart) override {
        // The free function takes the chart before the name, the reverse of this method.
        zyn::LoadOrbSet(*data_, chart, name);
    }
    TipSource& Tips() override { return tips_; }
    TDataCollection* Collection() override { return data_.get(); }
    interp::TTextStore InterpretationTexts(std::string_view code) override {
        // Loaded from the database on each call for the given code, not for the bound language.
        return interp::TTextStore::Load(*db_, code);
    }

private:
    std::unique_ptr<TZynDatabase> db_;
    std::unique_ptr<TDataCollection> data_;
    TableTips tips_;
};

} // namespace

std::unique_ptr<ProgramData> ConnectProgramData(const std::filesystem::path& userFolder,
                                                const std::filesystem::path& programFolder) {
    // The quick check is used on the everyday start; ConnectCheckedProgramData asks for the full
    // one.
    return std::make_unique<CollectionData>(userFolder, programFolder, TDatabaseCheck::Quick);
}

std::unique_ptr<ProgramData> ConnectCheckedProgramData(const std::filesystem::path& userFolder,
                                                       const std::filesystem::path& programFolder) {
    return std::make_unique<CollectionData>(userFolder, programFolder, TDatabaseCheck::Full);
}

} // namespace zyn
