#include "cli/batch.h"

#include "calc/errors.h"
#include "cli/birthargs.h"

#include <fmt/format.h>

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

void CastLine(std::string_view line, Charts& charts, BirthSources& sources, std::string& out,
              std::vector<std::string>& warnings) {
    const nlohmann::json object = nlohmann::json::parse(line);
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
    std::string text;
    std::vector<std::string> warnings;
    char* raw = nullptr;
    std::size_t capacity = 0;
    long number = 0;
    for (ssize_t n; (n = getline(&raw, &capacity, in)) >= 0;) {
        ++number;
        const std::string_view line(raw, static_cast<std::size_t>(n));
        if (IsBlank(line)) continue;
        ++counts.lines;
        text.clear();
        warnings.clear();
        bool failed = true;
        try {
            CastLine(line, *charts, sources, text, warnings);
            failed = false;
        } catch (const BadInput& e) {
            text.clear();
            AppendError(text, number, e.message);
        } catch (const nlohmann::json::exception& e) {
            text.clear();
            // The library's text names the byte where reading stopped.
            AppendError(text, number, e.what());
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
