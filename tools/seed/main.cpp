// zyn-seed: builds the seed database (the user's database on first start)
// from tab-separated table files, one per table, named after the table.
//
//   zyn-seed --output ZYN32.seed resources/seed/*.tsv more/PLACESDK.tsv
//            --help-tokens UK=resources/menu-UK.TXT
//
// --help-tokens stores a language's token file as record 11000 of its HELP
// table, the token source the program reads before the file itself.
//
// The per-language tables are created for every language code that a file
// name carries (bkrlatUK.tsv: UK) and for each --language; the file is
// written under a temporary name and renamed when complete. An existing
// output file (it may be a user's database) is replaced only with --force.
#include "data/database.h"
#include "data/schema.h"
#include "data/tsv.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    CLI::App app{"Builds the Zyn Duvessa seed database from TSV table files"};
    fs::path output;
    std::vector<std::string> languages;
    std::vector<fs::path> inputs;
    app.add_option("-o,--output", output, "the database file to write")->required();
    app.add_option("-l,--language", languages,
                   "also create the per-language tables of this code (repeatable)")
        ->allow_extra_args(false);
    app.add_option("tsv", inputs, "table files, each named <table>.tsv");
    bool force = false;
    app.add_flag("--force", force, "replace the output file when it exists");
    std::vector<std::string> helpTokens;
    app.add_option("--help-tokens", helpTokens,
                   "CODE=FILE: the language's token file as HELP record 11000 (repeatable)")
        ->allow_extra_args(false);
    CLI11_PARSE(app, argc, argv);

    std::error_code existsError;
    if (!force && fs::exists(fs::symlink_status(output, existsError))) {
        std::cerr << "zyn-seed: the output file \"" << output.string()
                  << "\" exists; give --force to replace it\n";
        return 2;
    }

    const fs::path temp = fs::path(output.string() + ".tmp");
    try {
        std::map<std::string, fs::path> byTable;
        std::set<std::string> codes;
        for (std::string& code : languages) {
            std::transform(code.begin(), code.end(), code.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            codes.insert(code);
        }
        for (const fs::path& file : inputs) {
            const auto table = zyn::TableNameOfTsvFile(file);
            if (!table) {
                throw zyn::EZynError("\"" + file.string() +
                                     "\" is not named after a table (<table>.tsv)");
            }
            const auto [it, fresh] = byTable.emplace(*table, file);
            if (!fresh) {
                throw zyn::EZynError("the table " + *table + " is given twice: \"" +
                                     it->second.string() + "\" and \"" + file.string() + "\"");
            }
            const auto match = zyn::MatchTableName(*table);
            if (!match->languageCode.empty()) codes.insert(match->languageCode);
        }
        std::vector<std::pair<std::string, fs::path>> tokenFiles;
        for (const std::string& arg : helpTokens) {
            const auto eq = arg.find('=');
            const std::string code = arg.substr(0, eq);
            if (eq == std::string::npos || !zyn::MatchTableName("HELP" + code))
                throw zyn::EZynError("--help-tokens takes CODE=FILE, not \"" + arg + "\"");
            if (byTable.count("HELP" + code))
                throw zyn::EZynError("HELP" + code + " comes from a table file and from " + arg);
            tokenFiles.emplace_back(code, arg.substr(eq + 1));
            codes.insert(code);
        }

        std::error_code ec;
        fs::remove(temp, ec);
        fs::create_directories(output.parent_path(), ec);
        std::size_t records = 0;
        {
            auto db = zyn::TZynDatabase::Create(temp, {codes.begin(), codes.end()});
            zyn::TZynDatabase::Transaction transaction(*db);
            for (const auto& [table, file] : byTable) {
                records += zyn::LoadTsv(*db, table, zyn::ReadWholeFile(file), file.string());
            }
            for (const auto& [code, file] : tokenFiles) {
                const std::string tsv = "HelpID\tHelpText\n11000\t" +
                                        zyn::EscapeTsvField(zyn::ReadWholeFile(file)) + "\n";
                records += zyn::LoadTsv(*db, "HELP" + code, tsv, file.string());
            }
            transaction.Commit();
        }
        fs::rename(temp, output);
        std::cout << "zyn-seed: " << byTable.size() << " table files, " << records
                  << " records, languages";
        for (const std::string& code : codes) std::cout << ' ' << code;
        std::cout << " -> " << output.string() << '\n';
        return 0;
    } catch (const std::exception& e) {
        std::error_code ec;
        fs::remove(temp, ec);
        std::cerr << "zyn-seed: " << e.what() << '\n';
        return 1;
    }
}
