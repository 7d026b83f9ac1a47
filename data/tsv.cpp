/*
 * Turns tab-separated text into rows of an existing table. LoadTsv strips a UTF-8 byte order mark
 * and CR line ends, then maps the header line to the table's field definitions. It unescapes each
 * cell with UnescapeTsvField, checks the cell against its field's type, and binds it to one
 * prepared INSERT that is stepped and reset line by line. EscapeTsvField produces the escapes that
 * UnescapeTsvField reads back. TableNameOfTsvFile finds the table through the same table matching
 * as LoadTsv, from the file name. ReadWholeFile reads in binary, so CR bytes reach LoadTsv and are
 * removed there.
 */
#include "data/tsv.h"

#include "data/collation.h"
#include "data/schema.h"
#include "data/zynsql.h"

#include <sqlite3.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace zyn {

namespace {

// Empty parts are kept: "a\t\tb" gives three parts with an empty middle one, and an empty line
// gives one empty part. So a trailing separator yields a last empty field, and text ending in LF
// yields a last empty line.
std::vector<std::string_view> Split(std::string_view line, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == separator) {
            parts.push_back(line.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Only a whole decimal passes: "-5" is read, while "+5", " 5", "5x" and values outside int64 fail,
// because from_chars must stop exactly at the end with no error.
bool ParseStrictInt(std::string_view text, std::int64_t& value) {
    if (text.empty() || text.front() == '+') return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Changes only a to z, so bytes of multi-byte UTF-8 characters pass through unchanged and the
// result does not depend on the locale.
char ToUpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

std::optional<std::string> UnescapeTsvField(std::string_view raw) {
    // Only the whole field "\N" is NULL; a field that merely contains \N reaches the switch below
    // and throws.
    if (raw == "\\N") return std::nullopt;
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out.push_back(raw[i]);
            continue;
        }
        // A lone trailing backslash has no escape letter, e.g. "ab\"; it is rejected here before
        // raw[++i] would read past the end.
        if (i + 1 == raw.size()) throw EZynError("a backslash ends the field");
        // The pre-increment consumes the escape letter, so the loop's own increment moves on to
        // the character after it.
        switch (raw[++i]) {
        case 't':
            out.push_back('\t');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 'r':
            out.push_back('\r');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case 'N':
            throw EZynError("\\N stands for NULL only as the whole field");
        default:
            throw EZynError(std::string("unknown escape \\") + raw[i] +
                            " (write a backslash as \\\\)");
        }
    }
    return out;
}

// Never produces the NULL marker: the text "\N" becomes "\\N", which UnescapeTsvField reads back
// as the two characters, not as NULL.
std::string EscapeTsvField(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

std::size_t LoadTsv(TZynDatabase& db, std::string_view tableName, std::string_view text,
                    const std::string& sourceName) {
    // The table definition supplies the field names, types and index fields used for every check
    // below.
    const auto match = MatchTableName(tableName);
    if (!match) throw EZynError(sourceName + ": \"" + std::string(tableName) + "\" is no table");
    const TTableDef& def = *match->def;

    // Drops a UTF-8 byte order mark, so a header line saved with one still names its first field
    // exactly.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string_view> lines = Split(text, '\n');
    // Removing one CR per line lets files with CRLF line ends load like LF files.
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    const auto where = [&](std::size_t lineIndex) {
        return sourceName + ":" + std::to_string(lineIndex + 1) + ": ";
    };
    // Empty text still splits into one empty line, so empty text and a blank first line are both
    // rejected here.
    if (lines.empty() || lines.front().empty()) {
        throw EZynError(sourceName + ":1: the first line must name the fields");
    }

    std::vector<const TFieldDef*> fields;
    std::vector<std::string_view> names;
    for (std::string_view name : Split(lines.front(), '\t')) {
        const TFieldDef* field = def.Field(name);
        // The field found must carry exactly the spelling of the header text; otherwise the name
        // is reported like an unknown one, with the list of valid names.
        if (!field || field->name != name) {
            std::string known;
            for (const TFieldDef& f : def.fields)
                known += (known.empty() ? "" : ", ") + std::string(f.name);
            throw EZynError(where(0) + "\"" + std::string(name) + "\" is no field of " +
                            std::string(def.baseName) + " (fields: " + known + ")");
        }
        // Fields are compared by definition pointer, so a header that names one field twice is
        // rejected.
        for (const TFieldDef* seen : fields) {
            if (seen == field) throw EZynError(where(0) + "\"" + std::string(name) + "\" twice");
        }
        fields.push_back(field);
        // The order of the header decides the parameter numbers: the field in header column f is
        // bound to parameter f + 1.
        names.push_back(field->name);
    }

    // One statement is prepared for all lines and reset after each record instead of being
    // prepared again.
    TZynDatabase::Query insert = db.Prepare(sql::InsertFields(tableName, names));
    std::size_t records = 0;
    for (std::size_t l = 1; l < lines.size(); ++l) {
        // Blank lines, including the one after a final LF, are skipped; a line holding only tabs
        // is not blank and must have the right field count.
        if (lines[l].empty()) continue;
        const std::vector<std::string_view> cells = Split(lines[l], '\t');
        if (cells.size() != fields.size()) {
            throw EZynError(where(l) + std::to_string(cells.size()) + " fields, expected " +
                            std::to_string(fields.size()));
        }
        for (std::size_t f = 0; f < cells.size(); ++f) {
            const std::string at = where(l) + "field " + std::string(fields[f]->name) + ": ";
            // UTF-8 is checked on the raw cell; the escapes are ASCII, so the unescaped text stays
            // valid.
            if (!IsValidUtf8(cells[f])) throw EZynError(at + "not UTF-8 text");
            std::optional<std::string> value;
            try {
                value = UnescapeTsvField(cells[f]);
            } catch (const EZynError& e) {
                // Re-raises the unescape error with the file, line and field in front of it.
                throw EZynError(at + e.what());
            }
            const int param = static_cast<int>(f + 1);
            // NULL is refused for key and index fields and bound as SQL NULL for every other
            // field.
            if (!value) {
                if (def.IsIndexField(fields[f]->name)) {
                    throw EZynError(at + "a key or index field may not be NULL");
                }
                insert->BindNull(param);
                continue;
            }
            switch (fields[f]->type) {
            case TFieldType::Integer:
            case TFieldType::Boolean: {
                std::int64_t n = 0;
                if (!ParseStrictInt(*value, n)) {
                    throw EZynError(at + "\"" + *value + "\" is not a decimal integer");
                }
                // A boolean must also pass as an integer first, so "true" fails as not decimal and
                // "2" fails here.
                if (fields[f]->type == TFieldType::Boolean && n != 0 && n != 1) {
                    throw EZynError(at + "a boolean must be 1 or 0");
                }
                insert->Bind(param, n);
                break;
            }
            case TFieldType::Text:
            case TFieldType::Memo:
                insert->Bind(param, std::string_view(*value));
                break;
            case TFieldType::Blob:
                // The unescaped bytes become the blob unchanged; there is no hex or other
                // encoding.
                insert->Bind(param, TFieldValue(TBlob(value->begin(), value->end())));
                break;
            }
        }
        try {
            insert->Step();
        } catch (const ESqliteError& e) {
            // Primary-key and unique violations become a message about a duplicate key; any other
            // SQLite error is passed on with the line.
            if (e.Code() == SQLITE_CONSTRAINT_PRIMARYKEY || e.Code() == SQLITE_CONSTRAINT_UNIQUE) {
                throw EZynError(where(l) + "another record of " + std::string(tableName) +
                                " has the same key (keys compare without regard to case)");
            }
            throw EZynError(where(l) + e.what());
        }
        // Reset clears the step state so the same statement can take the next line's values.
        insert->Reset();
        ++records;
    }
    return records;
}

// "ZONE.tsv" gives a stem that MatchTableName looks up; a bare ".tsv" or a name without the suffix
// gives nothing.
std::optional<std::string> TableNameOfTsvFile(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    constexpr std::string_view kSuffix = ".tsv";
    if (name.size() <= kSuffix.size() ||
        !SameName(std::string_view(name).substr(name.size() - kSuffix.size()), kSuffix)) {
        return std::nullopt;
    }
    const std::string stem = name.substr(0, name.size() - kSuffix.size());
    const auto match = MatchTableName(stem);
    // A per-language table is accepted only when the stem carries a language code.
    if (!match || (match->def->perLanguage && match->languageCode.empty())) return std::nullopt;
    std::string code = match->languageCode;
    // The code is upper-cased before TableNameFor builds the name, so a lower-case code in the
    // file name maps to the same table.
    for (char& c : code) c = ToUpperAscii(c);
    return TableNameFor(*match->def, code);
}

std::string ReadWholeFile(const std::filesystem::path& file) {
    // Binary mode keeps CR bytes and the byte order mark, which LoadTsv removes itself.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw EZynError("Cannot read \"" + file.string() + "\": " + std::strerror(errno));
    }
    std::ostringstream content;
    content << in.rdbuf();
    // A failure during the read sets badbit, which the check on opening could not have seen.
    if (in.bad()) throw EZynError("Cannot read \"" + file.string() + "\"");
    return content.str();
}

} // namespace zyn
