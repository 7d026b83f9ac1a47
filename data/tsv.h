// Table data as tab-separated text, the form in which the delivered reference
// data (atlas, zone and summer-time histories, texts, orb sets) is kept and
// loaded into the seed database.
//
// UTF-8; the file is named after its table ("ZONE.tsv", "PLACESUK.tsv"); the
// first line names the fields (any of the table's fields in any order; the
// others take their default); then one record per line, fields separated by
// TAB. Inside a field "\t", "\n", "\r" and "\\" stand for TAB, LF, CR and a
// backslash, and a field that is exactly "\N" is NULL. Integers and booleans
// (1/0) are decimal text. Empty lines are skipped.
#pragma once

#include "data/database.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zyn {

// One field's text unescaped; nothing for "\N". Raises EZynError for an
// unknown escape or a lone backslash.
std::optional<std::string> UnescapeTsvField(std::string_view raw);
// The inverse, for writing TSV files.
std::string EscapeTsvField(std::string_view text);

// Loads TSV text into the existing table `tableName` and returns the number of
// records. Every error names `sourceName`, the line and the field. The caller
// decides about the transaction.
std::size_t LoadTsv(TZynDatabase& db, std::string_view tableName, std::string_view text,
                    const std::string& sourceName);

// The table a TSV file belongs to, from its name: the file name without
// ".tsv". Nothing when that is no table of the schema.
std::optional<std::string> TableNameOfTsvFile(const std::filesystem::path& file);

// Reads a whole file; EZynError names the file when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& file);

} // namespace zyn
