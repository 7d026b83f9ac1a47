/*
 * Reads and writes person records in two exchange formats: AAF, with #A93 and #B93 chunks for
 * name, birth moment, place, coordinates and offsets plus #COM and #SRC notes, and CSV, whose
 * header row names the columns. Reading first turns the bytes into UTF-8 with ExchangeText, then
 * splits them into raw records (AAF chunks or CSV rows). Each raw record becomes a TExchangeRecord
 * or a message kept with its line number, so a bad record does not stop the rest. Both readers
 * share the date, time, angle, zone and summer parsers, which accept the forms the writers
 * produce. Writing maps stored person texts through MomentOf, ZoneMinutesEast and SummerMinutes to
 * each format's fields, ending lines with CR LF.
 */
#include "data/exchange.h"

#include "data/collation.h"
#include "data/encodings.h"
#include "data/textfold.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <variant>

namespace zyn {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The cast to unsigned char keeps bytes of UTF-8 text from reaching std::tolower as negative
// values.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// Reads the digits at `pos` (at most 9) into `value`; false when there are none.
bool Digits(std::string_view s, std::size_t& pos, int& value) {
    const std::size_t start = pos;
    value = 0;
    // The limit of nine digits keeps value * 10 within int; a tenth digit stays unread, so callers
    // that require pos to reach the end reject "1234567890".
    while (pos < s.size() && IsDigit(s[pos]) && pos - start < 9)
        value = value * 10 + (s[pos++] - '0');
    return pos > start;
}

// A number with an optional fraction ("5", "5.5", "5,5" is not one).
bool Decimal(std::string_view s, std::size_t& pos, double& value) {
    const std::size_t start = pos;
    while (pos < s.size() && (IsDigit(s[pos]) || s[pos] == '.')) ++pos;
    if (pos == start) return false;
    const std::string text(s.substr(start, pos - start));
    // Refuses "1.2.3" and a lone "."; "5." and ".5" pass and strtod gives 5 and 0.5.
    if (std::count(text.begin(), text.end(), '.') > 1 || text == ".") return false;
    value = std::strtod(text.c_str(), nullptr);
    return true;
}

// Lines are numbered from 1 as the problem messages show them. Empty text gives no lines, and a
// final break adds no empty line.
std::vector<std::pair<int, std::string>> Lines(std::string_view text) {
    std::vector<std::pair<int, std::string>> lines;
    int number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i == text.size() && start == i) break;
            lines.emplace_back(number++, std::string(text.substr(start, i - start)));
            // CR LF is one break, so the LF is skipped and not taken as an empty line.
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    return lines;
}

// Every separator starts a field and each field is trimmed: "a, ,b" gives "a", "", "b", and an
// empty text gives one empty field.
std::vector<std::string> SplitAt(std::string_view s, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == separator) {
            parts.emplace_back(Trim(s.substr(start, i - start)));
            start = i + 1;
        }
    }
    return parts;
}

// Takes at most the first 40 bytes, turns control characters into spaces and adds an ellipsis when
// the text was longer.
std::string Quoted(std::string_view text) {
    std::string shown(text.substr(0, 40));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 32) c = ' ';
    }
    // Never cut a character in two.
    while (!shown.empty() && !IsValidUtf8(shown)) shown.pop_back();
    return "\"" + shown + (text.size() > 40 ? "…" : "") + "\"";
}

// Matches a word of at least three characters against the start of each English and Danish month
// name, month by month, so "sep" and "sept" give 9, "maj" and "may" give 5, and "ma" is too short
// for any month.
int MonthOfName(std::string_view word) {
    const std::string folded = FoldText(word);
    if (folded.size() < 3) return 0;
    static constexpr std::array<std::string_view, 12> kEnglish = {
        "january", "february", "march",     "april",   "may",      "june",
        "july",    "august",   "september", "october", "november", "december"};
    static constexpr std::array<std::string_view, 12> kDanish = {
        "januar", "februar", "marts",     "april",   "maj",      "juni",
        "juli",   "august",  "september", "oktober", "november", "december"};
    for (int m = 0; m < 12; ++m) {
        for (const auto& names : {kEnglish, kDanish}) {
            const std::string_view name = names[static_cast<std::size_t>(m)];
            if (folded.size() <= name.size() && name.substr(0, folded.size()) == folded)
                return m + 1;
        }
    }
    return 0;
}

// Total minutes of degrees, minutes and seconds to an angle number.
std::int64_t AngleNumber(int degrees, int minutes, int seconds, bool negative) {
    // Seconds are rounded into whole minutes before splitting: 55°41'20" is 3341.33 minutes,
    // rounded to 3341, giving 5541; 41'30" rounds up to 5542.
    const long total = std::lround(degrees * 60.0 + minutes + seconds / 60.0);
    const std::int64_t number = total / 60 * 100 + total % 60;
    return negative ? -number : number;
}

// ---- AAF ------------------------------------------------------------------------------

struct AafRecord {
    // The line of the #A93 chunk, which starts the record and locates its problems.
    int line = 0;
    std::string a93;
    // 0 while no #B93 belongs to the record; only the first one is kept.
    int b93Line = 0;
    std::string b93;
    std::vector<std::string> comments, sources;
};

// The writer emits "*" for a value it does not have, and empty fields mean the same.
bool Unknown(std::string_view field) { return field.empty() || field == "*"; }

// The record, or the reason it cannot be read.
std::variant<TExchangeRecord, std::string> ReadAafRecord(const AafRecord& raw) {
    TExchangeRecord r;
    r.line = raw.line;
    const std::vector<std::string> a = SplitAt(raw.a93, ',');
    // SplitAt cuts at every comma, so a name that itself holds a comma breaks the count; the
    // writer replaces commas with semicolons for this reason.
    if (a.size() != 7)
        return "#A93 has " + std::to_string(a.size()) +
               " fields where it has 7 (name, first name, sex, date, time, place, country)";
    if (!Unknown(a[0])) r.lastName = a[0];
    if (!Unknown(a[1])) r.firstName = a[1];
    if (r.lastName.empty() && r.firstName.empty()) return std::string("the record has no name");
    const std::string sex = LowerAscii(a[2]);
    // Any value other than "f" or "w", including an empty one, counts as male.
    r.sex = sex == "f" || sex == "w" ? "F" : "M";
    if (Unknown(a[3])) return std::string("the record has no birth date");
    if (!ParseExchangeDate(a[3], r.year, r.month, r.day))
        return "the date " + Quoted(a[3]) + " is no date such as 27.9.1970";
    if (Unknown(a[4])) {
        // The hour, minute and second then keep their defaults.
        r.timeUnknown = true;
    } else if (!ParseExchangeTime(a[4], r.hour, r.minute, r.second)) {
        return "the time " + Quoted(a[4]) + " is no time such as 11:04";
    }
    if (!Unknown(a[5])) r.place = a[5];
    if (!Unknown(a[6])) r.country = a[6];

    // The #B93 chunk is optional; without it the coordinates and offsets stay unset.
    if (!raw.b93.empty()) {
        const std::vector<std::string> b = SplitAt(raw.b93, ',');
        const std::string at =
            raw.b93Line != raw.line ? " (line " + std::to_string(raw.b93Line) + ")" : "";
        if (b.size() != 5)
            return "#B93" + at + " has " + std::to_string(b.size()) +
                   " fields where it has 5 (Julian day, latitude, longitude, zone, summer time)";
        // Latitude and longitude come as a pair or not at all.
        if (Unknown(b[1]) != Unknown(b[2]))
            return "#B93" + at + " gives only one of latitude and longitude";
        if (!Unknown(b[1])) {
            // ParseExchangeAngle returns the stored angle number, north and west positive, or
            // nothing.
            r.latitude = ParseExchangeAngle(b[1], true);
            if (!r.latitude)
                return "the latitude " + Quoted(b[1]) + " is no latitude such as 49n05";
            r.longitude = ParseExchangeAngle(b[2], false);
            if (!r.longitude)
                return "the longitude " + Quoted(b[2]) + " is no longitude such as 8e11";
        }
        if (!Unknown(b[3])) {
            r.zoneMinutesEast = ParseExchangeZone(b[3]);
            if (!r.zoneMinutesEast) return "the zone " + Quoted(b[3]) + " is no zone such as 1he00";
        }
        if (!Unknown(b[4])) {
            // "m" or "L": local mean time, which has no summer time.
            const std::string s = LowerAscii(b[4]);
            // "m" or "l" is local mean time and gives 0 minutes; anything else goes through
            // ParseExchangeSummer.
            r.summerMinutes = s == "m" || s == "l" ? std::optional<int>(0) : ParseExchangeSummer(s);
            if (!r.summerMinutes)
                return "the summer time " + Quoted(b[4]) + " is no summer time such as 0 or 1";
        }
    }
    std::string notes;
    // Comments come first, then sources, each source prefixed "Source: ", all joined with LF.
    for (const std::string& c : raw.comments) notes += (notes.empty() ? "" : "\n") + c;
    for (const std::string& s : raw.sources)
        notes += (notes.empty() ? "" : "\n") + ("Source: " + s);
    r.notes = std::move(notes);
    return r;
}

// ---- CSV ------------------------------------------------------------------------------

enum class Column {
    // A header that no known name matches; its column stays in the list so field positions keep
    // lining up.
    Ignored,
    FirstName,
    LastName,
    FullName,
    Sex,
    Date,
    Time,
    Place,
    Country,
    Latitude,
    Longitude,
    Zone,
    Summer,
    Notes,
    Group,
};

// Both the header and each known name pass through this key, so "first name", "first_name" and
// "firstname" all give "firstname".
std::string HeaderKey(std::string_view name) {
    std::string key;
    for (char c : FoldText(Trim(name)))
        if (std::isalnum(static_cast<unsigned char>(c))) key += c;
    return key;
}

Column ColumnNamed(std::string_view header) {
    static const std::vector<std::pair<Column, std::vector<std::string_view>>> kNames = {
        {Column::FirstName,
         {"first name", "firstname", "first", "given name", "forename", "fornavn"}},
        {Column::LastName,
         {"last name", "lastname", "last", "surname", "family name", "efternavn"}},
        {Column::FullName, {"name", "full name", "navn", "fulde navn"}},
        {Column::Sex, {"sex", "gender", "køn"}},
        {Column::Date,
         {"date", "birth date", "date of birth", "dob", "dato", "fødselsdato", "fødselsdag"}},
        {Column::Time, {"time", "birth time", "time of birth", "tid", "klokkeslæt", "fødselstid"}},
        {Column::Place,
         {"place", "town", "city", "birth place", "place of birth", "sted", "by", "fødested",
          "fødeby"}},
        {Column::Country, {"country", "state", "birth country", "land", "fødeland", "stat"}},
        {Column::Latitude, {"latitude", "lat", "breddegrad", "bredde"}},
        {Column::Longitude, {"longitude", "lon", "long", "lng", "længdegrad", "længde"}},
        {Column::Zone, {"zone", "time zone", "timezone", "tz", "tidszone", "zone offset"}},
        {Column::Summer,
         {"summer time", "summertime", "dst", "daylight saving", "daylight saving time",
          "sommertid"}},
        {Column::Notes,
         {"notes", "note", "comment", "comments", "remarks", "noter", "bemærkninger", "kommentar",
          "kommentarer"}},
        {Column::Group, {"group", "groups", "gruppe", "grupper"}},
    };
    const std::string key = HeaderKey(header);
    // The first column whose names yield the same key wins.
    for (const auto& [column, names] : kNames) {
        for (std::string_view n : names)
            if (HeaderKey(n) == key) return column;
    }
    return Column::Ignored;
}

// One row of fields with the line it began on; quotes as RFC 4180 has them.
struct CsvRow {
    int line = 0;
    std::vector<std::string> fields;
    // True when the text ended inside a quoted field.
    bool unterminated = false;
};

// Splits into rows by the RFC 4180 quoting rules, counting lines as it goes so each row keeps the
// line it began on. An unquoted field is trimmed; a quoted one keeps its blanks and may span
// lines. A line that yields one empty unquoted field is skipped as blank, yet its line is still
// counted.
std::vector<CsvRow> CsvRows(std::string_view text, char separator) {
    std::vector<CsvRow> rows;
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRow row;
        row.line = line;
        std::string field;
        bool quoted = false, wasQuoted = false, rowEnd = false;
        while (i < text.size() && !rowEnd) {
            const char c = text[i];
            if (quoted) {
                // A doubled quote inside quotes stands for one quote character.
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                if (c == '"') {
                    // After the closing quote, further characters are appended to the same field
                    // untrimmed: "ab"cd reads as abcd.
                    quoted = false;
                    ++i;
                    continue;
                }
                // A line break inside quotes counts a line; a CR followed by LF is counted once,
                // at the LF.
                if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
                    ++line;
                field += c;
                ++i;
                continue;
            }
            // A quote opens a quoted field only when blanks alone precede it in that field and the
            // field has not been quoted yet; those blanks are discarded. Any later quote is
            // literal.
            if (c == '"' && Trim(field).empty() && !wasQuoted) {
                quoted = wasQuoted = true;
                field.clear();
                ++i;
            } else if (c == separator) {
                row.fields.push_back(wasQuoted ? field : std::string(Trim(field)));
                field.clear();
                wasQuoted = false;
                ++i;
            } else if (c == '\n' || c == '\r') {
                // CR LF ends the row once; a lone CR or LF also ends it.
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
                ++i;
                ++line;
                rowEnd = true;
            } else {
                field += c;
                ++i;
            }
        }
        row.unterminated = quoted;
        // The last field is pushed whether the row ended at a break or at the end of the text, so
        // a row of n separators has n + 1 fields.
        row.fields.push_back(wasQuoted ? field : std::string(Trim(field)));
        const bool blank = row.fields.size() == 1 && row.fields[0].empty() && !wasQuoted;
        if (!blank) rows.push_back(std::move(row));
    }
    return rows;
}

// Picks the separator that occurs most often in the first line; ties go to the earlier of comma,
// semicolon and tab, and a line with none of them gives a comma. "Name;Date;Place" gives ';'.
char CsvSeparator(std::string_view text) {
    const std::string_view header = text.substr(0, text.find_first_of("\r\n"));
    char best = ',';
    std::ptrdiff_t most = -1;
    for (char c : {',', ';', '\t'}) {
        const auto n = std::count(header.begin(), header.end(), c);
        if (n > most) {
            most = n;
            best = c;
        }
    }
    return best;
}

bool IsUnknownTime(std::string_view text) {
    const std::string t = FoldText(Trim(text));
    return t.empty() || t == "*" || t == "?" || t == "unknown" || t == "ukendt";
}

std::variant<TExchangeRecord, std::string> ReadCsvRow(const CsvRow& row,
                                                      const std::vector<Column>& columns) {
    TExchangeRecord r;
    r.line = row.line;
    // An unclosed quote is reported before the field count, which it usually spoils as well.
    if (row.unterminated) return std::string("a quoted field is not closed");
    // Every row must have exactly as many fields as the header; when two columns feed the same
    // field, the later column's value wins.
    if (row.fields.size() != columns.size())
        return std::to_string(row.fields.size()) + " fields where the header names " +
               std::to_string(columns.size());
    std::string latitude, longitude;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& v = row.fields[i];
        switch (columns[i]) {
        case Column::FirstName:
            r.firstName = v;
            break;
        case Column::LastName:
            r.lastName = v;
            break;
        case Column::FullName: {
            // Splits at the last space: "Anna Maria Berg" gives first name "Anna Maria" and last
            // name "Berg"; a value without a space is all last name.
            const auto space = v.find_last_of(' ');
            r.firstName = space == std::string::npos ? "" : std::string(Trim(v.substr(0, space)));
            r.lastName = space == std::string::npos ? v : v.substr(space + 1);
            break;
        }
        case Column::Sex: {
            const std::string s = FoldText(v);
            // An empty value counts as male; an unrecognised one is a problem, unlike in AAF,
            // where it also becomes male.
            if (s.empty() || s == "m" || s == "male" || s == "man" || s == "mand")
                r.sex = "M";
            else if (s == "f" || s == "w" || s == "k" || s == "female" || s == "woman" ||
                     s == "kvinde")
                r.sex = "F";
            else
                return "the sex " + Quoted(v) + " is neither M nor F";
            break;
        }
        case Column::Date:
            // ParseExchangeDate checks only month 1 to 12 and day 1 to 31, not the length of the
            // month.
            if (!ParseExchangeDate(v, r.year, r.month, r.day))
                return "the date " + Quoted(v) + " is no date such as 1970-09-27, 27.9.1970 or " +
                       "27 Sep 1970";
            break;
        case Column::Time:
            if (IsUnknownTime(v))
                r.timeUnknown = true;
            else if (!ParseExchangeTime(v, r.hour, r.minute, r.second))
                return "the time " + Quoted(v) + " is no time such as 14:30";
            break;
        case Column::Place:
            r.place = v;
            break;
        case Column::Country:
            r.country = v;
            break;
        case Column::Latitude:
            // Both coordinates are kept as text and parsed after the loop, where the pair rule can
            // be checked.
            latitude = v;
            break;
        case Column::Longitude:
            longitude = v;
            break;
        case Column::Zone:
            // An empty zone or summer field leaves the value unset.
            if (!v.empty()) {
                r.zoneMinutesEast = ParseExchangeZone(v);
                if (!r.zoneMinutesEast)
                    return "the zone " + Quoted(v) + " is no zone such as +01:00";
            }
            break;
        case Column::Summer:
            if (!v.empty()) {
                r.summerMinutes = ParseExchangeSummer(v);
                if (!r.summerMinutes)
                    return "the summer time " + Quoted(v) + " is no summer time such as 0 or 1";
            }
            break;
        case Column::Notes:
            r.notes = v;
            break;
        case Column::Group:
            // Groups are separated by semicolons and trimmed; empty entries are dropped.
            for (std::string& g : SplitAt(v, ';'))
                if (!g.empty()) r.groups.push_back(std::move(g));
            break;
        case Column::Ignored:
            break;
        }
    }
    if (r.firstName.empty() && r.lastName.empty()) return std::string("the record has no name");
    // The header guarantees a date column, so this catches a year of 0, as from "0000-01-01".
    if (r.year == 0) return std::string("the record has no birth date");
    if (latitude.empty() != longitude.empty())
        return std::string("the record gives only one of latitude and longitude");
    if (!latitude.empty()) {
        r.latitude = ParseExchangeAngle(latitude, true);
        if (!r.latitude)
            return "the latitude " + Quoted(latitude) + " is no latitude such as 55N41";
        r.longitude = ParseExchangeAngle(longitude, false);
        if (!r.longitude)
            return "the longitude " + Quoted(longitude) + " is no longitude such as 12E34";
    }
    return r;
}

// ---- Writing --------------------------------------------------------------------------

constexpr std::string_view kEol = "\r\n";

struct Moment {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Reads the stored date and time texts leniently: "19900325" gives 1990, 3, 25 and "143000" gives
// 14, 30, 0. A text that is no number gives zeros.
Moment MomentOf(const TPersonRecord& p) {
    Moment m;
    const std::int64_t date = LenientInt(p.birthDate), time = LenientInt(p.birthTime);
    m.year = static_cast<int>(date / 10000);
    m.month = static_cast<int>(date / 100 % 100);
    m.day = static_cast<int>(date % 100);
    m.hour = static_cast<int>(time / 10000);
    m.minute = static_cast<int>(time / 100 % 100);
    m.second = static_cast<int>(time % 100);
    return m;
}

// Zone text "0530E" to minutes east.
int ZoneMinutesEast(std::string_view zoneText) {
    // Example: "0530E" gives 530, that is 5 × 60 + 30 = 330 minutes east; "0500W" or a missing
    // fifth character gives -300.
    const std::int64_t hhmm = LenientInt(zoneText.substr(0, 4));
    const int minutes = static_cast<int>(hhmm / 100 * 60 + hhmm % 100);
    return zoneText.size() > 4 && (zoneText[4] == 'E' || zoneText[4] == 'e') ? minutes : -minutes;
}

int SummerMinutes(std::string_view summerText) {
    // Division and remainder truncate toward zero, so "-0030" gives -30 minutes: the quotient is 0
    // and the remainder -30.
    const std::int64_t hhmm = LenientInt(summerText);
    return static_cast<int>(hhmm / 100 * 60 + hhmm % 100);
}

std::string Format(const char* format, auto... values) {
    char buf[128];
    // Output longer than 127 characters is cut by snprintf.
    std::snprintf(buf, sizeof buf, format, values...);
    return buf;
}

// Angle number to "49n05" (AAF) or "49N05" (CSV); longitudes are stored west
// positive.
std::string AngleText(std::int64_t number, bool latitude, bool upper) {
    const bool positive = number >= 0;
    const std::int64_t a = positive ? number : -number;
    char letter = latitude ? (positive ? 'n' : 's') : (positive ? 'w' : 'e');
    if (upper) letter = static_cast<char>(std::toupper(letter));
    return Format("%lld%c%02lld", static_cast<long long>(a / 100), letter,
                  static_cast<long long>(a % 100));
}

// AAF's fields hold no commas and its chunks no line breaks.
std::string AafField(std::string_view text) {
    std::string out;
    for (char c : text) out += c == ',' ? ';' : (c == '\n' || c == '\r' ? ' ' : c);
    out = std::string(Trim(out));
    return out.empty() ? "*" : out;
}

std::string CsvField(std::string_view text) {
    // Quoting is needed for any character CsvRows would treat specially, including semicolon and
    // tab, since the reader may choose either as separator. Leading or trailing blanks also need
    // quotes, or the reader would trim them.
    if (text.find_first_of(",;\"\r\n\t") == std::string_view::npos && Trim(text) == text)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // Each quote is doubled, as CsvRows reads it back.
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::optional<TExchangeFormat> ExchangeFormatNamed(std::string_view name) {
    // The name is compared without regard to ASCII case: "AAF" and "aaf" match alike.
    const std::string n = LowerAscii(name);
    if (n == "aaf") return TExchangeFormat::Aaf;
    if (n == "csv") return TExchangeFormat::Csv;
    return std::nullopt;
}

std::optional<TExchangeFormat> ExchangeFormatOfFile(std::string_view fileName) {
    // The extension after the last dot decides: "people.backup.csv" is CSV, and a name without a
    // dot has no format.
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    return ExchangeFormatNamed(fileName.substr(dot + 1));
}

std::string ExchangeText(std::string_view bytes, bool& latin1) {
    // A UTF-8 byte-order mark is dropped before the validity test.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // Text that is not valid UTF-8 is taken as Latin-1, each byte above 0x7F becoming two UTF-8
    // bytes: 0xE6 becomes 0xC3 0xA6.
    latin1 = !IsValidUtf8(bytes);
    if (!latin1) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Tries three forms in turn: ISO with dashes, day.month.year, and day, month name, year. Only the
// first two digits decide which form applies, and every form needs a four-digit year except the
// ISO one, whose year is fixed to four digits.
bool ParseExchangeDate(std::string_view text, int& year, int& month, int& day) {
    text = Trim(text);
    std::size_t pos = 0;
    int a = 0, b = 0, c = 0;
    // 1970-09-27
    if (Digits(text, pos, a) && pos == 4 && pos < text.size() && text[pos] == '-') {
        ++pos;
        if (!Digits(text, pos, b) || pos >= text.size() || text[pos] != '-') return false;
        ++pos;
        if (!Digits(text, pos, c) || pos != text.size()) return false;
        year = a, month = b, day = c;
        return month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    // 27.9.1970
    pos = 0;
    // A digit right after the first dot tells "27.9.1970" from "27. Sep 1970", which falls through
    // to the month-name form.
    if (Digits(text, pos, a) && pos + 1 < text.size() && text[pos] == '.' &&
        IsDigit(text[pos + 1])) {
        ++pos;
        if (!Digits(text, pos, b) || pos >= text.size() || text[pos] != '.') return false;
        ++pos;
        const std::size_t yearStart = pos;
        if (!Digits(text, pos, c) || pos != text.size() || pos - yearStart != 4) return false;
        day = a, month = b, year = c;
        return month >= 1 && month <= 12 && day >= 1 && day <= 31;
    }
    // 27 Sep 1970, 27. sep. 1970, 27 September 1970
    pos = 0;
    if (!Digits(text, pos, a)) return false;
    if (pos < text.size() && text[pos] == '.') ++pos;
    const std::size_t wordStart = text.find_first_not_of(" ", pos);
    // A blank must separate the day from the month name, so "27Sep1970" fails.
    if (wordStart == std::string_view::npos || wordStart == pos) return false;
    std::size_t wordEnd = text.find_first_of(" .", wordStart);
    // The month name must be followed by a blank or dot, so a text ending in the month name has no
    // year and fails.
    if (wordEnd == std::string_view::npos) return false;
    const int m = MonthOfName(text.substr(wordStart, wordEnd - wordStart));
    if (m == 0) return false;
    pos = wordEnd;
    if (text[pos] == '.') ++pos;
    pos = text.find_first_not_of(" ", pos);
    if (pos == std::string_view::npos) return false;
    const std::size_t yearStart = pos;
    if (!Digits(text, pos, c) || pos != text.size() || pos - yearStart != 4) return false;
    day = a, month = m, year = c;
    return day >= 1 && day <= 31;
}

bool ParseExchangeTime(std::string_view text, int& hour, int& minute, int& second) {
    text = Trim(text);
    std::string lower = LowerAscii(text);
    int half = 0; // 1 am, 2 pm
    // An am or pm suffix is removed only when something precedes it; "a.m." and "p.m." need their
    // own entries since "am" does not match "a.m.".
    for (const auto& [suffix, which] : {std::pair{"am", 1}, {"pm", 2}, {"a.m.", 1}, {"p.m.", 2}}) {
        const std::string_view s = suffix;
        if (lower.size() > s.size() && lower.ends_with(s)) {
            lower = std::string(Trim(std::string_view(lower).substr(0, lower.size() - s.size())));
            half = which;
            break;
        }
    }
    std::size_t pos = 0;
    int h = 0, m = 0, s = 0;
    // The hour has one or two digits and must be followed by a separator, so "14" alone fails.
    if (!Digits(lower, pos, h) || pos > 2 || pos >= lower.size()) return false;
    const char sep = lower[pos];
    if (sep != ':' && sep != '.' && sep != 'h') return false;
    ++pos;
    const std::size_t minuteStart = pos;
    // Minutes and seconds take exactly two digits; seconds repeat the first separator and never
    // follow 'h'.
    if (!Digits(lower, pos, m) || pos - minuteStart != 2) return false;
    if (pos < lower.size()) {
        if (lower[pos] != sep || sep == 'h') return false;
        ++pos;
        const std::size_t secondStart = pos;
        if (!Digits(lower, pos, s) || pos - secondStart != 2 || pos != lower.size()) return false;
    }
    if (half != 0) {
        if (h < 1 || h > 12) return false;
        // 12 am becomes 0, 12 pm stays 12, and 2 pm becomes 14.
        h = h % 12 + (half == 2 ? 12 : 0);
    }
    if (h > 23 || m > 59 || s > 59) return false;
    hour = h, minute = m, second = s;
    return true;
}

// Returns the stored angle number, north and west positive. Input is either signed decimal degrees
// with north and east positive, or a text with a side letter: n or s for latitude, e or w for
// longitude.
std::optional<std::int64_t> ParseExchangeAngle(std::string_view text, bool latitude) {
    const std::string t = LowerAscii(Trim(text));
    if (t.empty()) return std::nullopt;
    const char positive = latitude ? 'n' : 'e', negative = latitude ? 's' : 'w';
    const std::size_t letter = t.find_first_of(latitude ? "ns" : "ew");
    const int limit = latitude ? 90 : 180;
    int degrees = 0, minutes = 0, seconds = 0;
    bool south = false; // south or west: negative as maps count
    if (letter == std::string::npos) {
        // Signed decimal degrees, north and east positive.
        std::size_t pos = 0;
        const bool minus = t[0] == '-';
        if (t[0] == '-' || t[0] == '+') ++pos;
        double value = 0;
        if (!Decimal(t, pos, value) || pos != t.size() || value > limit) return std::nullopt;
        // Decimal degrees round to whole minutes: 12.5 gives 750 minutes, that is 12°30'.
        const long total = std::lround(value * 60);
        degrees = static_cast<int>(total / 60);
        minutes = static_cast<int>(total % 60);
        // A minus that rounds to 0, as in "-0.001", does not mark the south or west side.
        south = minus && total != 0;
    } else {
        south = t[letter] == negative;
        (void)positive;
        std::string_view before = Trim(std::string_view(t).substr(0, letter));
        std::string_view after = Trim(std::string_view(t).substr(letter + 1));
        std::vector<int> parts;
        // "55n41:20" has the letter between degrees and minutes; "55:41n",
        // "55°41'20\"n" and "55.5n" end with it.
        auto readParts = [&parts](std::string_view s) {
            std::size_t pos = 0;
            while (pos < s.size()) {
                int v = 0;
                if (!Digits(s, pos, v)) return false;
                parts.push_back(v);
                while (pos < s.size() &&
                       (s[pos] == ':' || s[pos] == '\'' || s[pos] == '"' || s[pos] == ' ' ||
                        static_cast<unsigned char>(s[pos]) >= 0x80))
                    ++pos;
            }
            return true;
        };
        // Text after the letter means the letter sits between degrees and minutes, so everything
        // before it must be bare digits.
        if (!after.empty()) {
            if (before.empty() || before.find_first_not_of("0123456789") != std::string_view::npos)
                return std::nullopt;
            // The degrees are read by std::atoi.
            parts.push_back(std::atoi(std::string(before).c_str()));
            if (!readParts(after)) return std::nullopt;
        } else if (before.find('.') != std::string_view::npos) {
            std::size_t pos = 0;
            double value = 0;
            if (!Decimal(before, pos, value) || pos != before.size() || value > limit)
                return std::nullopt;
            const long total = std::lround(value * 60);
            parts = {static_cast<int>(total / 60), static_cast<int>(total % 60)};
        } else if (!readParts(before)) {
            return std::nullopt;
        }
        if (parts.empty() || parts.size() > 3) return std::nullopt;
        degrees = parts[0];
        minutes = parts.size() > 1 ? parts[1] : 0;
        seconds = parts.size() > 2 ? parts[2] : 0;
        if (minutes > 59 || seconds > 59) return std::nullopt;
    }
    // The limit is checked in minutes, with 30 or more seconds counting as a minute as AngleNumber
    // rounds them: "90n00" passes, "90n00:30" fails.
    if (degrees * 60 + minutes + (seconds >= 30 ? 1 : 0) > limit * 60) return std::nullopt;
    // Stored west positive: a longitude east of Greenwich is negative.
    const bool negativeStored = latitude ? south : !south;
    const std::int64_t number = AngleNumber(degrees, minutes, seconds, false);
    if (number == 0) return 0;
    return negativeStored ? -number : number;
}

// Returns minutes east of UTC: "+01:00" and AAF's "1he00" give 60, "5.5" gives 330, "-3:30" gives
// -210, and "5hw00" gives -300.
std::optional<int> ParseExchangeZone(std::string_view text) {
    std::string t = LowerAscii(Trim(text));
    // "utc" is tried before "ut", so "utc+1" does not leave "c+1".
    for (std::string_view prefix : {"utc", "gmt", "ut"}) {
        if (t.starts_with(prefix)) {
            t = std::string(Trim(std::string_view(t).substr(prefix.size())));
            break;
        }
    }
    if (t.empty()) return std::nullopt;
    int sign = 1;
    std::size_t pos = 0;
    if (t[0] == '+' || t[0] == '-') {
        sign = t[0] == '-' ? -1 : 1;
        ++pos;
    }
    double hours = 0;
    if (!Decimal(t, pos, hours)) return std::nullopt;
    // The test covers the whole text, so any dot with minutes after it fails.
    const bool fraction = t.find('.') != std::string::npos;
    if (pos < t.size() && t[pos] == 'h') ++pos;
    if (pos < t.size() && (t[pos] == 'e' || t[pos] == 'w')) {
        // A "w" letter flips the sign, so "-1hw00" is east.
        if (t[pos] == 'w') sign = -sign;
        ++pos;
    }
    int minutes = 0, seconds = 0;
    if (pos < t.size() && t[pos] == ':') ++pos;
    if (pos < t.size()) {
        if (fraction) return std::nullopt;
        const std::size_t start = pos;
        if (!Digits(t, pos, minutes) || pos - start != 2 || minutes > 59) return std::nullopt;
        if (pos < t.size()) {
            if (t[pos] != ':') return std::nullopt;
            ++pos;
            const std::size_t s = pos;
            if (!Digits(t, pos, seconds) || pos - s != 2 || seconds > 59 || pos != t.size())
                return std::nullopt;
        }
    }
    // The limit is 24 hours, with the minutes and seconds beyond it left unchecked.
    if (hours > 24) return std::nullopt;
    const long total = std::lround(hours * 60 + minutes + seconds / 60.0);
    return sign * static_cast<int>(total);
}

// Returns minutes: "1" gives 60, "0" gives 0, "1:30" or "1h30" gives 90, "0.5" gives 30, and "1h"
// gives 60. Hours above 12 and an empty text fail.
std::optional<int> ParseExchangeSummer(std::string_view text) {
    const std::string t = LowerAscii(Trim(text));
    std::size_t pos = 0;
    int sign = 1;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        sign = t[0] == '-' ? -1 : 1;
        ++pos;
    }
    double hours = 0;
    if (!Decimal(t, pos, hours) || hours > 12) return std::nullopt;
    int minutes = 0;
    if (pos < t.size() && (t[pos] == ':' || t[pos] == 'h')) {
        ++pos;
        if (pos < t.size()) {
            const std::size_t start = pos;
            if (t.find('.') != std::string::npos || !Digits(t, pos, minutes) || pos - start != 2 ||
                minutes > 59)
                return std::nullopt;
        }
    }
    if (pos != t.size()) return std::nullopt;
    return sign * static_cast<int>(std::lround(hours * 60 + minutes));
}

// Each #A93 starts a record, and the chunks that follow up to the next #A93 belong to it. Chunk
// names are read up to the colon without regard to ASCII case.
TExchangeRead ReadAaf(std::string_view bytes) {
    TExchangeRead result;
    const std::string text = ExchangeText(bytes, result.latin1);
    std::vector<AafRecord> raw;
    // Cleared on every line that starts with "#" before anything is pushed, so it never points
    // into a vector that has grown since.
    std::string* continued = nullptr; // the chunk that lines without "#" continue
    for (auto& [number, line] : Lines(text)) {
        if (line.empty() || line[0] != '#') {
            // A continuation line of a note; other chunks' continuations
            // (positions, aspects) are not read.
            if (continued) *continued += "\n" + line;
            continue;
        }
        continued = nullptr;
        const auto colon = line.find(':');
        const std::string id =
            LowerAscii(line.substr(0, colon == std::string::npos ? line.size() : colon));
        const std::string data = colon == std::string::npos ? "" : line.substr(colon + 1);
        if (id == "#a93") {
            raw.push_back({});
            raw.back().line = number;
            raw.back().a93 = data;
            continue;
        }
        // Other unknown chunks are passed over silently.
        if (id == "#") continue; // "#:" a comment
        const bool known = id == "#b93" || id == "#com" || id == "#src";
        if (raw.empty()) {
            // A known chunk before the first #A93 has no record to join and is reported; an
            // unknown one is not.
            if (known) result.problems.push_back({number, id + " comes before the first #A93"});
            continue;
        }
        AafRecord& r = raw.back();
        if (id == "#b93") {
            // Only the first #B93 of a record is used; later ones are ignored.
            if (r.b93Line == 0) {
                r.b93 = data;
                r.b93Line = number;
            }
        } else if (id == "#com") {
            r.comments.push_back(std::string(Trim(data)));
            continued = &r.comments.back();
        } else if (id == "#src") {
            r.sources.push_back(std::string(Trim(data)));
            continued = &r.sources.back();
        }
    }
    for (AafRecord& r : raw) {
        // Lines left empty at the end of a note belong to no one.
        for (auto* notes : {&r.comments, &r.sources}) {
            for (std::string& n : *notes) {
                while (!n.empty() && (n.back() == '\n' || IsBlank(n.back()))) n.pop_back();
            }
        }
        auto read = ReadAafRecord(r);
        if (auto* record = std::get_if<TExchangeRecord>(&read))
            result.records.push_back(std::move(*record));
        else
            result.problems.push_back({r.line, std::get<std::string>(read)});
    }
    // Sorting puts problems in line order for the report.
    std::sort(result.problems.begin(), result.problems.end(),
              [](const auto& a, const auto& b) { return a.line < b.line; });
    return result;
}

TExchangeRead ReadCsv(std::string_view bytes) {
    TExchangeRead result;
    const std::string text = ExchangeText(bytes, result.latin1);
    std::vector<CsvRow> rows = CsvRows(text, CsvSeparator(text));
    if (rows.empty()) {
        result.problems.push_back({1, "the file has no header row"});
        return result;
    }
    std::vector<Column> columns;
    bool name = false, date = false;
    for (const std::string& header : rows[0].fields) {
        const Column c = ColumnNamed(header);
        columns.push_back(c);
        name = name || c == Column::FirstName || c == Column::LastName || c == Column::FullName;
        date = date || c == Column::Date;
    }
    if (!name || !date) {
        result.problems.push_back(
            {rows[0].line, "the header row names no " + std::string(!name ? "name" : "date") +
                               " column (first name, last name, sex, date, time, place, "
                               "country, latitude, longitude, zone, summer time, notes, group)"});
        return result;
    }
    for (std::size_t i = 1; i < rows.size(); ++i) {
        auto read = ReadCsvRow(rows[i], columns);
        if (auto* record = std::get_if<TExchangeRecord>(&read))
            result.records.push_back(std::move(*record));
        else
            result.problems.push_back({rows[i].line, std::get<std::string>(read)});
    }
    return result;
}

TExchangeRead ReadExchange(std::string_view bytes, TExchangeFormat format) {
    // Any format other than Aaf is read as CSV.
    return format == TExchangeFormat::Aaf ? ReadAaf(bytes) : ReadCsv(bytes);
}

std::string WriteAaf(const std::vector<TExportPerson>& persons) {
    std::string out;
    out += "#: Persons exported by Zyn Duvessa";
    out += kEol;
    for (const TExportPerson& e : persons) {
        const TPersonRecord& p = e.person;
        const Moment m = MomentOf(p);
        // The date goes out as day.month.four-digit year, the form ParseExchangeDate reads back;
        // an unknown time becomes "*".
        out += "#A93:" + AafField(p.lastName) + "," + AafField(p.firstName) + "," +
               (p.sex == "F" ? "f" : "m") + "," + Format("%d.%d.%04d", m.day, m.month, m.year) +
               "," +
               (p.timeUnknown ? std::string("*")
                              : Format("%d:%02d:%02d", m.hour, m.minute, m.second)) +
               "," + AafField(p.birthTown) + "," + AafField(p.birthCountry);
        out += kEol;
        const int zone = ZoneMinutesEast(p.timeZone);
        const int summer = SummerMinutes(p.summerTime);
        const int zoneAbs = std::abs(zone), summerAbs = std::abs(summer);
        // Written as AAF forms that the parsers read back. The zone is hours, a side letter and
        // two-digit minutes, such as "1he00" or "5hw00". Summer time is whole hours as "1", or
        // hours and minutes as "0h30" or "-0h30".
        out += "#B93:" + (e.julianDay ? Format("%.6f", *e.julianDay) : std::string("*")) + "," +
               AngleText(p.latitude, true, false) + "," + AngleText(p.longitude, false, false) +
               "," + Format("%dh%c%02d", zoneAbs / 60, zone < 0 ? 'w' : 'e', zoneAbs % 60) + "," +
               (summerAbs % 60 == 0
                    ? Format("%d", summer / 60)
                    : Format("%s%dh%02d", summer < 0 ? "-" : "", summerAbs / 60, summerAbs % 60));
        out += kEol;
        if (!p.notes.empty()) {
            out += "#COM:";
            bool first = true;
            for (const std::string& line : SplitLines(p.notes)) {
                if (!first) out += kEol;
                first = false;
                // A line of its own that starts with "#" would begin a chunk.
                out += !line.empty() && line[0] == '#' ? " " + line : line;
            }
            out += kEol;
        }
    }
    return out;
}

std::string WriteCsv(const std::vector<TExportPerson>& persons) {
    // The header names are ones ColumnNamed knows, and the header holds only commas, so
    // CsvSeparator picks the comma when the file is read back.
    std::string out = "First name,Last name,Sex,Date,Time,Place,Country,Latitude,Longitude,Zone,"
                      "Summer time,Notes,Group";
    out += kEol;
    for (const TExportPerson& e : persons) {
        const TPersonRecord& p = e.person;
        const Moment m = MomentOf(p);
        const int zone = ZoneMinutesEast(p.timeZone), summer = SummerMinutes(p.summerTime);
        std::string groups;
        for (const std::string& g : e.groups) groups += (groups.empty() ? "" : "; ") + g;
        const std::vector<std::string> fields = {
            p.firstName,
            p.lastName,
            p.sex == "F" ? "F" : "M",
            Format("%04d-%02d-%02d", m.year, m.month, m.day),
            p.timeUnknown ? std::string() : Format("%02d:%02d:%02d", m.hour, m.minute, m.second),
            p.birthTown,
            p.birthCountry,
            AngleText(p.latitude, true, true),
            AngleText(p.longitude, false, true),
            Format("%c%02d:%02d", zone < 0 ? '-' : '+', std::abs(zone) / 60, std::abs(zone) % 60),
            Format("%s%d:%02d", summer < 0 ? "-" : "", std::abs(summer) / 60,
                   std::abs(summer) % 60),
            p.notes,
            groups,
        };
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (i) out += ',';
            out += CsvField(fields[i]);
        }
        out += kEol;
    }
    return out;
}

std::string WriteExchange(const std::vector<TExportPerson>& persons, TExchangeFormat format) {
    // Any format other than Aaf is written as CSV.
    return format == TExchangeFormat::Aaf ? WriteAaf(persons) : WriteCsv(persons);
}

} // namespace zyn
