/*
 * Reads and writes the golden-master text, one fact per line. Read walks the stream line by line.
 * A "chart" or "pair" keyword opens a new block, and the lines that follow fill that block until
 * the next keyword. Comment and blank lines are buffered and attached to whichever block opens
 * next; the first chart's leading comments up to the first blank line become the file header, and
 * comments left at the end become the trailer. Every parse error is raised through Fail as a
 * runtime_error that carries the 1-based line number. Write emits the same structure in a fixed
 * order and copies each birth line from its stored text.
 */
#include "tools/ephemeris/golden_format.h"

#include <cstdio>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace zyn::golden {
namespace {

// Prefixes the message with "line N: ", the form the header promises. Being [[noreturn]] lets
// callers such as Number end after it without a return statement.
[[noreturn]] void Fail(int line, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

// Accepts only text that std::stold consumes completely. Both of stold's exceptions are caught and
// turned into the same line-numbered failure. Example: "232.42255" is used up to its 9th character
// and returns; "1.2.3" stops after 3 characters of 5 and fails. An empty value fails too.
long double Number(const std::string& text, int line) {
    try {
        std::size_t used = 0;
        const long double value = std::stold(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    Fail(line, "not a number: " + text);
}

// Collects every key=value word into a map, then takes the nine known keys, failing on the first
// one missing. Because the map holds distinct keys, a size other than nine after all nine were
// found means an extra key. A repeated key keeps its last value. The whole line is kept in text so
// that Write can reproduce it as read.
Birth ReadBirth(std::istringstream& words, const std::string& text, int line) {
    std::map<std::string, long double> fields;
    std::string word;
    while (words >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos) Fail(line, "expected key=value: " + word);
        // The key is everything before the first '='. The rest must parse completely as a number.
        fields[word.substr(0, eq)] = Number(word.substr(eq + 1), line);
    }
    auto take = [&](const char* key) {
        const auto it = fields.find(key);
        if (it == fields.end()) Fail(line, std::string("birth without ") + key);
        return it->second;
    };
    Birth b;
    b.date = take("date");
    b.time = take("time");
    b.zone = take("zone");
    b.summer = take("summer");
    b.latitude = take("lat");
    b.longitude = take("lon");
    b.gregorian = take("gregorian");
    // Every field is parsed as a number and narrowed here. houses is truncated toward zero, and
    // unknown is true for any nonzero value.
    b.houses = static_cast<int>(take("houses"));
    b.unknown = take("unknown") != 0;
    // This check runs only after all nine takes succeed, so a missing key is reported before an
    // unknown one.
    if (fields.size() != 9) Fail(line, "unknown field in birth");
    b.text = text;
    return b;
}

// Reads the four integers in the order first, second, kind, orb. A short line or a non-integer
// word fails; words after the fourth are ignored.
Aspect ReadAspect(std::istringstream& words, int line) {
    Aspect a;
    if (!(words >> a.first >> a.second >> a.kind >> a.orb)) Fail(line, "expected 4 integers");
    return a;
}

// Five decimals, the precision of the golden lines: for example, 232.422551 becomes "232.42255".
std::string Degrees(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", d);
    return text;
}

} // namespace

// chart and pair point at the block being filled. Each block keyword sets one of them and nulls
// the other, so "inter" attaches only to the latest pair and chart keys fail once a pair is open.
// Each pointer is retaken right after emplace_back, because growing the vector may move its
// elements.
File Read(std::istream& in) {
    File file;
    std::vector<std::string> comments;
    Chart* chart = nullptr;
    Pair* pair = nullptr;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        // Blank lines are kept in order along with '#' lines. The header split below stops at the
        // first blank line.
        if (text.empty() || text[0] == '#') {
            comments.push_back(text);
            continue;
        }
        std::istringstream words(text);
        std::string key;
        // A line made only of spaces gives an empty key. It ends in "outside a chart" or "unknown
        // line ''".
        words >> key;
        if (key == "chart") {
            file.charts.emplace_back();
            chart = &file.charts.back();
            pair = nullptr;
            words >> chart->name;
            // A moved-from vector is only valid and unspecified, so clear() makes it empty for the
            // next block's comments.
            chart->comments = std::move(comments);
            comments.clear();
            // The header split applies only when the first block is a chart. If the file opens
            // with a pair, its comments stay with that pair and the header stays empty.
            if (file.charts.size() == 1 && file.pairs.empty()) {
                // Comments up to the first blank line belong to the file.
                auto& c = chart->comments;
                // Example: comments {"# a", "# b", "", "# c"} give split 2. "# a" and "# b" go to
                // the header, and the chart keeps {"", "# c"}, so Write reproduces the blank line
                // between them.
                std::size_t split = 0;
                while (split < c.size() && !c[split].empty()) ++split;
                file.header.assign(c.begin(), c.begin() + static_cast<long>(split));
                c.erase(c.begin(), c.begin() + static_cast<long>(split));
            }
        } else if (key == "pair") {
            file.pairs.emplace_back();
            pair = &file.pairs.back();
            chart = nullptr;
            words >> pair->first >> pair->second;
            pair->comments = std::move(comments);
            comments.clear();
        } else if (pair != nullptr && key == "inter") {
            pair->inter.push_back(ReadAspect(words, line));
        } else if (chart == nullptr) {
            Fail(line, "'" + key + "' outside a chart");
        } else if (key == "birth") {
            chart->birth = ReadBirth(words, text, line);
        } else if (key == "houses-used") {
            words >> chart->housesUsed;
        } else if (key == "body") {
            std::string code, degrees, motion;
            words >> code >> degrees >> motion;
            // The slot is the code's index in kBodyCodes: "SU" is 0 and "NN" is 10. An unknown
            // code, or a motion field that is not exactly one character, fails. A missing degrees
            // field fails in Number.
            std::size_t slot = 0;
            while (slot < kBodyCodes.size() && code != kBodyCodes[slot]) ++slot;
            if (slot == kBodyCodes.size() || motion.size() != 1)
                Fail(line, "expected body CODE DEGREES D|R|?");
            chart->bodies[slot] = static_cast<double>(Number(degrees, line));
            chart->motion[slot] = motion[0];
        } else if (key == "asc" || key == "mc") {
            std::string degrees;
            words >> degrees;
            (key == "asc" ? chart->asc : chart->mc) = static_cast<double>(Number(degrees, line));
        } else if (key == "cusps") {
            // Exactly twelve values fill the fixed array. Fewer fail, and extra values are
            // ignored.
            for (double& c : chart->cusps) {
                std::string degrees;
                if (!(words >> degrees)) Fail(line, "expected 12 cusps");
                c = static_cast<double>(Number(degrees, line));
            }
        } else if (key == "aspect") {
            chart->aspects.push_back(ReadAspect(words, line));
        } else {
            Fail(line, "unknown line '" + key + "'");
        }
    }
    // In a file with no blocks, every comment line ends up here and the header stays empty.
    file.trailer = std::move(comments);
    return file;
}

// Writes the header, then every chart, then every pair, then the trailer. So all charts precede
// all pairs, whatever their order in the input.
void Write(std::ostream& out, const File& file) {
    for (const std::string& c : file.header) out << c << '\n';
    for (const Chart& chart : file.charts) {
        for (const std::string& c : chart.comments) out << c << '\n';
        // The birth line comes from the stored text, not from the parsed fields, so its spacing
        // and digits stay as read. An empty text writes a blank line.
        out << "chart " << chart.name << '\n' << chart.birth.text << '\n';
        out << "houses-used " << chart.housesUsed << '\n';
        // Writes all eleven slots, in kBodyCodes order.
        for (std::size_t b = 0; b < chart.bodies.size(); ++b)
            out << "body " << kBodyCodes[b] << ' ' << Degrees(chart.bodies[b]) << ' '
                << chart.motion[b] << '\n';
        out << "asc " << Degrees(chart.asc) << '\n' << "mc " << Degrees(chart.mc) << '\n';
        out << "cusps";
        for (double c : chart.cusps) out << ' ' << Degrees(c);
        out << '\n';
        for (const Aspect& a : chart.aspects)
            out << "aspect " << a.first << ' ' << a.second << ' ' << a.kind << ' ' << a.orb << '\n';
    }
    for (const Pair& pair : file.pairs) {
        for (const std::string& c : pair.comments) out << c << '\n';
        out << "pair " << pair.first << ' ' << pair.second << '\n';
        for (const Aspect& a : pair.inter)
            out << "inter " << a.first << ' ' << a.second << ' ' << a.kind << ' ' << a.orb << '\n';
    }
    for (const std::string& c : file.trailer) out << c << '\n';
}

} // namespace zyn::golden
