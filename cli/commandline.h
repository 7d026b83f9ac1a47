// The pieces zyn-cli and the graphics programs it runs (zyn-wheel,
// zyn-report) share to read their command lines, so that all of them take
// the same birth options and word their messages alike.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/birthinput.h"

namespace zyn::cli {

// Exit status of a run stopped by bad input.
constexpr int kBadInputExit = 2;
// Exit status of a run whose output could not be written.
constexpr int kWriteFailedExit = 1;

// How coordinates, offsets, places and stored persons are written.
extern const char* const kBirthConventions;

// One person's birth options and the per-user folder to look persons up in.
struct BirthCommandOptions {
    BirthOptions birth;
    std::filesystem::path userFolder;
};

void AddUserFolderOption(CLI::App& app, std::filesystem::path& folder);
// The birth options of `zyn-cli chart`, with the conventions as footer.
void AddBirthOptions(CLI::App& app, BirthCommandOptions& options);

// One line: CLI11 may spread a message over several.
std::string OneLine(std::string text);

// Parses args with app; gives an exit code when parsing ends the run (help
// shown, or one line "who: message" on stderr; who defaults to app's name).
std::optional<int> Parse(CLI::App& app, const std::vector<std::string>& args,
                         const std::string& who = {});

// Flushes standard output after help text; false, with one line "who:
// cannot write the output" on stderr, when it could not be written (a full
// disk, a closed stream).
bool HelpWritten(const std::string& who);
// Writes help text to standard output: 0, or kWriteFailedExit as above.
int WriteHelp(const std::string& who, std::string_view text);

// True when "--help" or "-h" stands anywhere in args.
bool AsksForHelp(const std::vector<std::string>& args);

// Removes every `name` from args and tells whether there was one.
bool TakeFlag(std::vector<std::string>& args, const std::string& name);

// Person 1's options before the first "--with" and person 2's after it.
struct PairArgs {
    std::vector<std::string> first, second;
    bool with = false;
};
PairArgs SplitAtWith(const std::vector<std::string>& args);

// Writes each warning of the birth data to stderr after `prefix`.
void PrintWarnings(const BirthData& birth, std::string_view prefix);
// Reads one person's birth data from its own databases and writes the
// warnings (BadInput with a one-line message for bad options).
BirthData ReadBirth(const BirthCommandOptions& options, std::string_view warningPrefix);

// The words that name one person of a pair in messages: "person 1: ",
// "person 2 (after --with): ".
std::string PersonPrefix(int person);
// Runs `read` for one person of a pair; bad input it meets names the person.
BirthData ForPerson(int person, const std::function<BirthData()>& read);

// Runs a program's work; bad input and failures that escape it end the run
// with one line "who: message" on stderr and the exit status 2 (bad input,
// or birth data the chart cannot be cast from) or 1 (anything else).
int RunReportingErrors(const std::string& who, const std::function<int()>& run);

// The upper-case code of a delivered language written in any case ("dk"
// gives "DK"), or nothing when no such language is delivered.
std::optional<std::string> DeliveredLanguage(std::string text);

// A program's own options, taken out of the arguments wherever they stand
// ("--name VALUE", "--name=VALUE", or a lone flag) before the rest goes to
// the birth options.
class TOwnOptions {
public:
    // Each value is handed over as it is met. An option given twice, or with
    // an empty value, is bad input (BadInput naming the option).
    void Value(const std::string& name, std::function<void(const std::string&)> take);
    void Value(const std::string& name, std::string& target);
    void Flag(const std::string& name, bool& target);
    // The arguments that are none of the own options, in order; BadInput
    // "NAME: give a value" when a value option ends the arguments.
    std::vector<std::string> Take(const std::vector<std::string>& args) const;

private:
    struct Option {
        std::string name;
        std::function<void(const std::string&)> take; // empty for a flag
        bool* flag = nullptr;
    };
    std::vector<Option> options_;
};

} // namespace zyn::cli
