// The interpretation texts of one language, held in memory for fast lookup:
// the records of the table "bkrlat" + language code, found by exact code.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zyn {
class TZynDatabase;
}

namespace zyn::interp {

// One text record. Every field may hold placeholders; `text` holds the
// paragraph mark "`" between paragraphs.
struct TTextRecord {
    std::string code;
    std::string mtitle; // one-line subtitle
    std::string title;  // keyword line
    std::string text;
};

class TTextStore {
public:
    TTextStore() = default;
    explicit TTextStore(std::vector<TTextRecord> records);

    // Every record of "bkrlat" + languageCode. A code that is not two ASCII
    // letters, or a database without that table, raises EZynError naming it.
    static TTextStore Load(TZynDatabase& database, std::string_view languageCode);

    // A later record with the same code replaces an earlier one.
    void Add(TTextRecord record);
    // The record of exactly that code; nullptr when there is none.
    const TTextRecord* Find(std::string_view code) const;
    bool Has(std::string_view code) const { return Find(code) != nullptr; }
    std::size_t Size() const { return records_.size(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, TTextRecord, Hash, std::equal_to<>> records_;
};

} // namespace zyn::interp
