#include "cli/batch.h"

#include "calc/errors.h"
#include "cli/birthargs.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace zyn::cli {
namespace {

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Messages may quote the line (the JSON reader does): kept readable and valid.
constexpr std::size_t kMaxMessageCharacters = 200;

void AppendError(std::string& out, long line, std::string_view message) {
    fmt::format_to(std::back_inserter(out), "{{\"line\":{},\"error\":", line);
    AppendJsonString(out, Shown(message, kMaxMessageCharacters));
    out += "}\n";
}

// The charts are kept from line to line: casting into them again needs no
// new allocation.
struct Charts {
    THoroscope first, second;
};

// A line longer than this holds no birth data; it is refused unread.
constexpr std::size_t kMaxLineBytes = 1024 * 1024;

// The keys met in each open object of a line, kept from line to line so that
// reading them again needs no new allocation.
struct KeysSeen {
    std::vector<std::vector<std::string>> perDepth;
    std::size_t depth = 0;
};

// Parses one line as JSON, refusing what the reader would pass over: a NUL
// byte (which would end the text early) and a key given twice in one object
// (which would be taken last-wins).
nlohmann::json ParseLine(std::string_view line, KeysSeen& keys) {
    if (line.find('\0') != std::string_view::npos) throw BadInput{"the line holds a NUL byte"};
    keys.depth = 0;
    return nlohmann::json::parse(
        line.begin(), line.end(),
        [&keys](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
            using Event = nlohmann::json::parse_event_t;
            if (event == Event::object_start) {
                if (keys.perDepth.size() <= keys.depth) keys.perDepth.emplace_back();
                keys.perDepth[keys.depth++].clear();
            } else if (event == Event::object_end && keys.depth > 0) {
                --keys.depth;
            } else if (event == Event::key && keys.depth > 0) {
                const std::string& key = parsed.get_ref<const std::string&>();
                auto& seen = keys.perDepth[keys.depth - 1];
                if (std::find(seen.begin(), seen.end(), key) != seen.end())
                    throw BadInput{"the key \"" + Shown(key) + "\" is given twice"};
                seen.push_back(key);
            }
            return true;
        });
}

// The reader's message without its internal prefix and its own line count
// (always line 1: the batch line is given beside it).
std::string JsonMessage(std::string message) {
    if (message.rfind("[json.exception.", 0) == 0) {
        const std::size_t close = message.find("] ");
        if (close != std::string::npos) message.erase(0, close + 2);
    }
    const std::string own = "at line 1, column";
    if (const std::size_t at = message.find(own); at != std::string::npos)
        message.replace(at, own.size(), "at column");
    return message;
}

void CastLine(std::string_view line, Charts& charts, KeysSeen& keys, BirthSources& sources,
              std::string& out, std::vector<std::string>& warnings) {
    const nlohmann::json object = ParseLine(line, keys);
    if (!object.is_object()) throw BadInput{"expected a JSON object of birth options"};
    const BirthData birth1 = ToBirthData(OptionsOfJson(object), sources);
    const auto with = object.find("with");
    if (with == object.end()) {
        Cast(charts.first, birth1);
        AppendChartJson(out, charts.first, birth1);
        warnings = birth1.warnings;
    } else {
        BirthData birth2;
        try {
            if (with->is_object() && with->contains("with"))
                throw BadInput{"the partner's object cannot hold another \"with\""};
            birth2 = ToBirthData(OptionsOfJson(*with), sources);
        } catch (const BadInput& e) {
            throw BadInput{"with: " + e.message};
        }
        CastPair(charts.first, birth1, charts.second, birth2);
        AppendPairJson(out, charts.first, birth1, charts.second, birth2);
        warnings = birth1.warnings;
        for (const std::string& w : birth2.warnings) warnings.push_back("with: " + w);
    }
    out += '\n';
}

} // namespace

BatchCounts RunBatch(std::FILE* in, Output& out, BirthSources& sources, std::FILE* warningsTo) {
    BatchCounts counts;
    const auto charts = std::make_unique<Charts>();
    KeysSeen keys;
    std::string text;
    std::vector<std::string> warnings;
    char* raw = nullptr;
    std::size_t capacity = 0;
    long number = 0;
    for (ssize_t n; (n = getline(&raw, &capacity, in)) >= 0;) {
        ++number;
        std::string_view line(raw, static_cast<std::size_t>(n));
        // The line end is not part of the object (the reader would count it
        // as a line of its own).
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        if (IsBlank(line)) continue;
        ++counts.lines;
        text.clear();
        warnings.clear();
        bool failed = true;
        try {
            if (line.size() > kMaxLineBytes)
                throw BadInput{"the line is longer than 1 MB; no birth data is that long"};
            CastLine(line, *charts, keys, sources, text, warnings);
            failed = false;
        } catch (const BadInput& e) {
            text.clear();
            AppendError(text, number, e.message);
        } catch (const nlohmann::json::exception& e) {
            text.clear();
            // The library's text names the column where reading stopped.
            AppendError(text, number, JsonMessage(e.what()));
        } catch (const std::exception& e) {
            // The chart's own checks, or a database that cannot be read.
            text.clear();
            AppendError(text, number, e.what());
        }
        if (failed) ++counts.failed;
        for (const std::string& w : warnings)
            std::fputs(fmt::format("zyn-cli: line {}: warning: {}\n", number, w).c_str(),
                       warningsTo);
        out.Write(text);
    }
    std::free(raw);
    return counts;
}

} // namespace zyn::cli
