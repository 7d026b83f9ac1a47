/*
 * Runs the places command. It parses the query and options, asks the atlas search for the places
 * the written birth place may mean, and prints them as tab-separated text or as a JSON array. The
 * whole output is built in one string and written to stdout at once, so that a failed write or
 * flush gives exit code 1. Finding no place exits with kBadInputExit.
 */
#include "cli/placescmd.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli/birthinput.h"
#include "cli/commandline.h"
#include "data/atlassearch.h"

namespace zyn::cli {

int RunPlaces(const std::vector<std::string>& args) {
    CLI::App app(
        "Lists the places of the atlas that a birth place written as QUERY may mean, best\n"
        "first: places in a region written with the town (\"Rosario (Santa Fe)\",\n"
        "\"Muenster/Westfalen\", \"Springfield, Illinois\") first, then the name as written,\n"
        "then the most populous. Country aliases and former names (\"Czech Republic\",\n"
        "\"Czechoslovakia\"), saints' and other abbreviations (\"St.\", \"Ft.\", \"Mt.\") and\n"
        "former city names (\"Breslau\") are understood. JSON: an array of objects with\n"
        "\"country\", \"region\", \"town\", \"latitude\", \"longitude\" (decimal degrees, north\n"
        "and east positive), \"population\" and \"matched\" (the rules that matched), and\n"
        "\"note\" when an alias, a former name or a region hint was used.",
        "zyn-cli places");
    std::string query, country;
    std::size_t limit = 10;
    bool json = false;
    std::filesystem::path userFolder;
    app.add_option("query", query, "the town as written, or \"Country|Town\"")->required();
    app.add_option("--country", country, "the country as written (default: every country)");
    // CLI::Range rejects values outside 1 to 1000 while parsing.
    app.add_option("--limit", limit, "at most this many places (default 10)")
        ->check(CLI::Range(std::size_t{1}, std::size_t{1000}));
    app.add_flag("--json", json, "write a JSON array");
    AddUserFolderOption(app, userFolder);
    // A code from Parse ends the run and becomes the exit status.
    if (auto code = Parse(app, args)) return *code;
    // Splits at the first bar: "Italy|Roma" gives country "Italy" and query "Roma". With --country
    // given, the query is kept whole, bar included.
    if (const auto bar = query.find('|'); bar != std::string::npos && country.empty()) {
        country = query.substr(0, bar);
        query = query.substr(bar + 1);
    }
    BirthSources sources(userFolder);
    TAtlasSearch search(sources.Atlas());
    const auto found = search.FindPlaces(country, query, limit);
    std::string out;
    if (json) {
        // ordered_json keeps the fields in insertion order, the order the help text lists.
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const TPlaceCandidate& c : found) {
            nlohmann::ordered_json o;
            o["country"] = c.stateName;
            o["region"] = c.region;
            o["town"] = c.placeName;
            // Rounded to four decimals, about 11 m of latitude, so binary noise stays out of the
            // JSON: 41.89193 becomes 41.8919.
            o["latitude"] = std::round(c.latitude * 1e4) / 1e4;
            o["longitude"] = std::round(c.longitude * 1e4) / 1e4;
            o["population"] = c.population;
            o["matched"] = c.matched;
            if (!c.note.empty()) o["note"] = c.note;
            list.push_back(std::move(o));
        }
        out = list.dump(2) + "\n";
    } else {
        for (const TPlaceCandidate& c : found) {
            // One tab-separated line per place: "State|Town", region, latitude and longitude,
            // population, then the rules with any note in brackets.
            out += fmt::format("{}|{}\t{}\t{:.4f} {:.4f}\t{}\t{}{}\n", c.stateName, c.placeName,
                               c.region, c.latitude, c.longitude, c.population, c.matched,
                               c.note.empty() ? "" : " (" + c.note + ")");
        }
        // To stderr, so that stdout stays empty for scripts reading it.
        if (found.empty()) std::cerr << "zyn-cli places: no place found\n";
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::cerr << "zyn-cli: cannot write the output\n";
        return 1; // the output cannot be written
    }
    // No place found is reported as bad input even though the (empty) output was written.
    return found.empty() ? kBadInputExit : 0;
}

} // namespace zyn::cli
