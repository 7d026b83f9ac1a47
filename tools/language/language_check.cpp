// zyn-language-check: reports the token numbers and named texts that the
// delivered files of a language lack.
//
//   zyn-language-check UK DK
//   zyn-language-check --resources DIR --lists DIR XX
//
// Exit status 0 when nothing is missing, 1 when something is, 2 on errors.
#include "calc/resources.h"
#include "settings/ini.h"
#include "settings/language.h"
#include "settings/languagecheck.h"

#include <CLI/CLI.hpp>

#include <iostream>

// Checks each code in turn. It looks up menu-CC.TXT and Language/CC.INI in the resources folder
// regardless of case and checks them against the expected token and key lists. It then prints the
// counts and each missing or shadowed item. A missing file is checked as an empty table or an
// empty text, and it also counts against completeness.
int main(int argc, char** argv) {
    CLI::App app{"Reports the token numbers and named texts a language lacks."};
    std::filesystem::path resources = zyn::ResourcesDir();
    std::filesystem::path lists = ZYN_LANGUAGE_LISTS_DIR;
    std::vector<std::string> codes;
    app.add_option("--resources", resources, "folder with menu-CC.TXT and Language/CC.INI");
    app.add_option("--lists", lists, "folder with expected-tokens.txt and expected-keys.txt");
    app.add_option("codes", codes, "language codes such as UK DK")->required();
    CLI11_PARSE(app, argc, argv);

    try {
        // The lists are read once, before the loop. Any exception here or in the loop ends the run
        // with status 2, even if earlier codes were already reported.
        const auto tokens =
            zyn::ReadExpectedTokens(zyn::ReadTextFile(lists / "expected-tokens.txt"));
        const auto keys = zyn::ReadExpectedKeys(zyn::ReadTextFile(lists / "expected-keys.txt"));
        bool complete = true;
        for (const std::string& code : codes) {
            const auto tokenFile = zyn::FindFileIgnoringCase(resources, "menu-" + code + ".TXT");
            const auto textsFile =
                zyn::FindFileIgnoringCase(resources, "Language/" + code + ".INI");
            const zyn::TokenTable table =
                tokenFile
                    ? zyn::TokenTable::Parse(zyn::ReadTextFile(*tokenFile), tokenFile->string())
                    : zyn::TokenTable{};
            const auto problems = zyn::CheckLanguage(
                code, table, textsFile ? zyn::ReadTextFile(*textsFile) : std::string{}, tokens,
                keys);
            std::cout << code << ": " << problems.missingTokens.size() << " tokens missing, "
                      << problems.missingKeys.size() << " named texts missing, "
                      << problems.shadowedKeys.size() << " key-list texts shadowed\n";
            if (!tokenFile) std::cout << "  no token file menu-" << code << ".TXT\n";
            if (!textsFile) std::cout << "  no texts file Language/" << code << ".INI\n";
            for (const auto& t : problems.missingTokens) std::cout << "  token " << t << "\n";
            for (const auto& k : problems.missingKeys) std::cout << "  text " << k << "\n";
            for (const auto& k : problems.shadowedKeys) std::cout << "  shadowed " << k << "\n";
            // A code is complete only when both of its files exist and no problem of any kind was
            // found. The loop still runs through every code, so every report is printed.
            complete = complete && problems.Empty() && tokenFile && textsFile;
        }
        return complete ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "zyn-language-check: " << e.what() << "\n";
        return 2;
    }
}
