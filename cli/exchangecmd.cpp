/*
 * Runs the import and export subcommands. Each parses its own CLI11 options with Parse and picks
 * the exchange format from --format or from the file's extension. Import reads the whole file into
 * memory and decodes it with ReadExchange. It then connects to the user's database, or makes it
 * from the delivered seed, and backs it up when it already existed and this is no dry run. Finally
 * it reports the ImportPersons result as text or JSON. Export opens an existing database
 * read-only, selects all persons, a group or one person, writes the file and reports the count; in
 * both, a failed output write decides the exit status.
 */
#include "cli/exchangecmd.h"

#include "calc/resources.h"
#include "cli/birthargs.h"
#include "cli/commandline.h"
#include "cli/output.h"
#include "data/backup.h"
#include "data/database.h"
#include "data/import.h"
#include "data/userfolder.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

namespace zyn::cli {
namespace {

namespace fs = std::filesystem;

// Exit status when a file cannot be read or the output cannot be written.
constexpr int kFailed = 1;

const char* const kFormats =
    "AAF: one record per person, \"#A93:\" last name, first name, sex (m/f), date (d.m.yyyy),\n"
    "time (h:mm, * unknown), place, country; \"#B93:\" Julian day, latitude (55n41),\n"
    "longitude (12e34), zone (1he00, 5hw30), summer time (0, 1); \"#COM:\" and \"#SRC:\"\n"
    "notes. Without #B93 the place is found in the atlas by its country and name.\n"
    "CSV: a header row naming the columns (English or Danish): first name, last name,\n"
    "sex, date (1970-09-27, 27.9.1970, 27 Sep 1970), time (14:30, empty: unknown),\n"
    "place, country, latitude (55N41 or 55.68), longitude (12E34 or 12.57), zone\n"
    "(+01:00), summer time (1:00), notes, group; comma, semicolon or tab between.";

// An explicit --format wins; the extension is consulted only when the option is empty, and each
// path ends in a BadInput naming what to give.
TExchangeFormat FormatOf(const std::string& option, const fs::path& file) {
    if (!option.empty()) {
        if (auto f = ExchangeFormatNamed(option)) return *f;
        throw BadInput{"--format: \"" + Shown(option) + "\" is neither aaf nor csv"};
    }
    if (auto f = ExchangeFormatOfFile(file.filename().string())) return *f;
    throw BadInput{"give --format aaf or csv: the file name " + Shown(file.filename().string()) +
                   " does not end in .aaf or .csv"};
}

// An empty path, the value when --user-folder was not given, stands for the user's default folder.
fs::path FolderOrDefault(const fs::path& folder) {
    return folder.empty() ? UserDataFolder() : folder;
}

const char* KindName(TImportKind kind) {
    switch (kind) {
    case TImportKind::Added:
        return "added";
    case TImportKind::Renamed:
        return "renamed";
    case TImportKind::Duplicate:
        return "duplicate";
    case TImportKind::Bad:
        return "bad";
    case TImportKind::Warning:
        return "warning";
    }
    // Reached only for a value outside the listed kinds.
    return "";
}

// Returns 0 or kFailed, so callers can use the result directly as a condition that ends the run.
int Emit(const std::string& text) {
    Output out(stdout);
    out.Write(text);
    if (out.Flush()) return 0;
    std::cerr << "zyn-cli: cannot write the output: " << out.Error() << "\n";
    return kFailed;
}

} // namespace

int RunImport(const std::vector<std::string>& args) {
    CLI::App app("Imports persons from an AAF or CSV file into the user's database, in one\n"
                 "transaction: a failure leaves the database as it was. Persons whose first\n"
                 "name, last name and birth moment equal a stored person's are skipped; a\n"
                 "namesake with other birth data is stored as \"Last (2)\". The imported persons\n"
                 "join the group named after the file (or --group). Before the import the\n"
                 "database is copied to Data/Backups (the newest three copies are kept).\n"
                 "Exit status: 0 when every record went in or was already stored, 2 when some\n"
                 "record could not be read or checked (the others went in), 1 when the file\n"
                 "cannot be read or the database not written.",
                 "zyn-cli import");
    std::string file, format, group;
    bool dryRun = false, json = false;
    fs::path userFolder;
    app.add_option("file", file, "the file to import")->required();
    app.add_option("--format", format, "aaf or csv (default: by the file's extension)");
    app.add_option("--group", group, "the group the persons join (default: the file's name)");
    app.add_flag("--dry-run", dryRun, "report what would happen and store nothing");
    app.add_flag("--json", json, "write the report as a JSON object");
    AddUserFolderOption(app, userFolder);
    app.footer(kFormats);
    if (auto code = Parse(app, args)) return *code;

    const TExchangeFormat fmt = FormatOf(format, file);
    // Only a group given on the command line is checked for UTF-8 here; the default group is
    // derived from the file name later.
    if (!group.empty() && !IsValidUtf8(group))
        throw BadInput{"--group: \"" + Shown(group) + "\" is not valid UTF-8 text"};
    // Binary mode hands the bytes to ReadExchange unchanged, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "zyn-cli: cannot read " << Shown(file) << ": " << std::strerror(errno) << "\n";
        return kFailed;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Only a bad stream counts as a read failure here.
    if (in.bad()) {
        std::cerr << "zyn-cli: cannot read " << Shown(file) << "\n";
        return kFailed;
    }
    const TExchangeRead read = ReadExchange(bytes.str(), fmt);
    if (group.empty()) group = ImportGroupName(file);

    // The user's database, made from the delivered one when the folder has
    // none yet, as the program's first start makes it.
    const fs::path folder = FolderOrDefault(userFolder);
    // Existence is checked before Connect, because Connect creates the database from the seed when
    // it is missing. The backup is therefore made only for a database that was already there and
    // only when something will be stored.
    const bool existed = FindFileIgnoringCase(folder, "Data/ZYN32.db").has_value();
    auto db = TZynDatabase::Connect(folder, ResourcePath(kSeedFileName));
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    if (existed && !dryRun) MakeAutomaticBackup(*db);
    const TImportReport report = ImportPersons(data, read, TImportOptions{group, dryRun});

    // Bad records give 2 while the rest still went in; a failed output write below returns kFailed
    // instead of this status.
    int status = report.bad > 0 ? kBadInputExit : 0;
    if (json) {
        nlohmann::ordered_json j;
        j["file"] = Shown(file, 1000);
        j["format"] = fmt == TExchangeFormat::Aaf ? "aaf" : "csv";
        j["dry_run"] = report.dryRun;
        j["latin1"] = report.latin1;
        j["group"] = report.group;
        j["records"] = report.records;
        j["added"] = report.added;
        j["renamed"] = report.renamed;
        j["duplicates"] = report.duplicates;
        j["bad"] = report.bad;
        j["warnings"] = report.warnings;
        j["entries"] = nlohmann::ordered_json::array();
        for (const TImportEntry& e : report.entries) {
            // Added persons appear only in the "added" count; the entries list holds renames,
            // duplicates, bad records and warnings.
            if (e.kind == TImportKind::Added) continue;
            j["entries"].push_back(
                {{"line", e.line}, {"kind", KindName(e.kind)}, {"name", e.name}, {"text", e.text}});
        }
        if (const int written = Emit(j.dump(2) + "\n")) return written;
    } else if (const int written = Emit(ImportReportText(report))) {
        return written;
    }
    return status;
}

int RunExport(const std::vector<std::string>& args) {
    CLI::App app("Writes the stored persons, a group or one person to an AAF or CSV file.\n"
                 "The file appears only when it is complete; an existing file is replaced.",
                 "zyn-cli export");
    std::string file, format, group, person;
    fs::path userFolder;
    app.add_option("file", file, "the file to write")->required();
    app.add_option("--format", format, "aaf or csv (default: by the file's extension)");
    app.add_option("--group", group, "only the persons of this group");
    app.add_option("--person", person, "only this person, as \"First|Last\"");
    AddUserFolderOption(app, userFolder);
    app.footer(kFormats);
    if (auto code = Parse(app, args)) return *code;
    const TExchangeFormat fmt = FormatOf(format, file);
    // --group and --person are mutually exclusive.
    if (!group.empty() && !person.empty()) throw BadInput{"give --group or --person, not both"};

    const fs::path folder = FolderOrDefault(userFolder);
    // Unlike import, export never creates a database: without one the run stops as bad input, and
    // an existing one is opened read-only.
    const auto dbFile = FindFileIgnoringCase(folder, "Data/ZYN32.db");
    if (!dbFile) throw BadInput{"no database of the program in " + folder.string()};
    auto db = TZynDatabase::OpenReadOnly(*dbFile);
    TDataCollection data(*db, "UK");
    data.SetTablesActive(true);
    std::vector<TExportPerson> persons;
    try {
        if (!person.empty()) {
            // The name is split at the first bar: "Ann|Lee" gives first "Ann" and last "Lee"; any
            // further bars stay in the last name.
            const auto bar = person.find('|');
            if (bar == std::string::npos)
                throw BadInput{"--person: write the name as \"First|Last\""};
            const TPersonName name{person.substr(0, bar), person.substr(bar + 1)};
            // The person is loaded first so that an unknown name ends as bad input with the name
            // shown.
            if (!TPersonStore(data).Load(name.first, name.second))
                throw BadInput{"--person: no stored person \"" + Shown(person) + "\""};
            persons = PersonsForExport(data, nullptr, &name);
        } else {
            persons = PersonsForExport(data, group.empty() ? nullptr : &group);
        }
    } catch (const EDamagedRecord&) {
        throw;
    } catch (const EZynError& e) {
        // With --group, a database error from the selection is reported as bad input about that
        // option; otherwise it passes on unchanged.
        if (!group.empty()) throw BadInput{std::string("--group: ") + e.what()};
        throw;
    }
    // The file is written before the count is reported, so the message always follows a finished
    // write; one person gives "1 person", any other count "N persons".
    WriteFileWhole(file, WriteExchange(persons, fmt));
    return Emit(Shown(file, 1000) + ": " + std::to_string(persons.size()) +
                (persons.size() == 1 ? " person\n" : " persons\n"));
}

} // namespace zyn::cli
