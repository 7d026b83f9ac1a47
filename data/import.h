// Bringing persons from an exchange file into the user's database, and
// choosing the stored persons to export. An import is one transaction: a
// failure or a cancel leaves the database as it was. Every record is
// completed from the atlas where the file leaves its place's coordinates,
// zone or summer time out, and checked as the name dialog checks birth data
// (a day of the place's calendar, values within their ranges; clock times
// the place skipped or showed twice are warnings).
#pragma once

#include "data/datacollection.h"
#include "data/exchange.h"
#include "data/personstore.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zyn {

struct TImportOptions {
    // The group the imported persons join (created when missing); none when
    // empty. See ImportGroupName.
    std::string group;
    // Does everything but keeps nothing: the report says what would happen.
    bool dryRun = false;
};

enum class TImportKind {
    Added,     // stored as the file names it
    Renamed,   // a stored person has the name and other birth data: stored as "Last (2)"
    Duplicate, // a stored person has the name and the birth moment: skipped
    Bad,       // the record cannot be read or fails a check: skipped
    Warning,   // stored, with something to look at
};

struct TImportEntry {
    int line = 0;
    TImportKind kind = TImportKind::Added;
    std::string name; // "First Last" as stored (empty when the record had none)
    std::string text; // why, for every kind but Added
};

struct TImportReport {
    std::size_t records = 0; // records the file holds, read or not
    std::size_t added = 0;   // stored, renamed ones included
    std::size_t renamed = 0;
    std::size_t duplicates = 0;
    std::size_t bad = 0;
    std::size_t warnings = 0;
    bool latin1 = false;
    bool dryRun = false;
    std::string group;                 // the group's stored name; empty for none
    std::vector<TImportEntry> entries; // every kind but Added, and Added too; by line
};

// The import was cancelled through the progress callback; nothing was kept.
class EImportCancelled : public EZynError {
public:
    EImportCancelled()
        : EZynError("The import was cancelled; nothing was stored") {}
};

// Called with the records done so far and their number; false cancels.
using TImportProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The group named after the file: its name without the folder and the
// extension ("famous.aaf" gives "famous").
std::string ImportGroupName(const std::filesystem::path& file);

// Stores the records read from a file. Raises EImportCancelled when the
// progress callback cancels and EZynError when the database fails; either
// way nothing is kept.
TImportReport ImportPersons(TDataCollection& data, const TExchangeRead& read,
                            const TImportOptions& options, const TImportProgress& progress = {});

// The stored persons of the group (every person when `group` is null), or
// the one person named, with their groups and the Julian day of birth, in
// name order. A group or person that does not exist raises EZynError.
std::vector<TExportPerson> PersonsForExport(TDataCollection& data, const std::string* group,
                                            const TPersonName* person = nullptr);

// One line per entry that is not Added, then the counts; for zyn-cli and the
// program's report window.
std::string ImportReportText(const TImportReport& report);

} // namespace zyn
