// Persons in the files other astrology programs and spreadsheets exchange:
// AAF (the astrological exchange format of 1997: "#A93:" name, first name,
// sex, date, time, place, country; "#B93:" Julian day, latitude, longitude,
// zone, summer time; "#COM:" and "#SRC:" notes) and CSV with a header row.
// Reading turns text into records and reports each record it cannot read by
// its line; the atlas and the database are not needed here (data/import.h
// completes, checks and stores the records).
#pragma once

#include "data/personstore.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zyn {

enum class TExchangeFormat { Aaf, Csv };

// "aaf" or "csv" (case ignored); nothing for any other text.
std::optional<TExchangeFormat> ExchangeFormatNamed(std::string_view name);
// By the file name's extension (".aaf", ".csv"); nothing for any other.
std::optional<TExchangeFormat> ExchangeFormatOfFile(std::string_view fileName);

// One person as a file gives it. Values a record leaves out are empty.
struct TExchangeRecord {
    int line = 0; // where the record begins, counted from 1
    std::string firstName;
    std::string lastName;
    std::string sex = "M"; // "M" or "F"
    int year = 0, month = 0, day = 0;
    bool timeUnknown = false;
    int hour = 12, minute = 0, second = 0;
    std::string country; // the birth country or state as written
    std::string place;   // the birth town as written
    // Angle numbers (degrees * 100 + minutes), north and west positive.
    std::optional<std::int64_t> latitude, longitude;
    std::optional<int> zoneMinutesEast; // standard time ahead of UT
    std::optional<int> summerMinutes;   // summer time ahead of standard time
    std::string notes;
    std::vector<std::string> groups; // a CSV file's "group" column
};

struct TExchangeProblem {
    int line = 0;
    std::string reason;
};

struct TExchangeRead {
    std::vector<TExchangeRecord> records;
    std::vector<TExchangeProblem> problems; // records left out, by line
    // The file was not valid UTF-8 and was read as Latin-1 (ISO 8859-1), as
    // older programs wrote it.
    bool latin1 = false;
};

// UTF-8 text of the file's bytes (a byte order mark dropped); Latin-1 when the
// bytes are not valid UTF-8.
std::string ExchangeText(std::string_view bytes, bool& latin1);

TExchangeRead ReadAaf(std::string_view bytes);
// The header row names the columns in English or Danish (see README); the
// separator is the comma, the semicolon or the tab, whichever the header uses.
TExchangeRead ReadCsv(std::string_view bytes);
TExchangeRead ReadExchange(std::string_view bytes, TExchangeFormat format);

// A stored person with the groups it belongs to and, for AAF's "#B93", the
// Julian day of the birth moment in UT (nothing when it cannot be told).
struct TExportPerson {
    TPersonRecord person;
    std::vector<std::string> groups;
    std::optional<double> julianDay;
};

// The whole file's text, UTF-8, lines ending in CR LF as both formats are
// usually written. Address, telephone and picture have no place in either
// format and are left out.
std::string WriteAaf(const std::vector<TExportPerson>& persons);
std::string WriteCsv(const std::vector<TExportPerson>& persons);
std::string WriteExchange(const std::vector<TExportPerson>& persons, TExchangeFormat format);

// Reading the values the formats hold, for the readers and their tests.
// "27.9.1970", "1970-09-27", "27 Sep 1970" / "27 sep. 1970" (English and
// Danish month names); year, month and day unchecked beyond their form.
bool ParseExchangeDate(std::string_view text, int& year, int& month, int& day);
// "14:30", "14:30:15", "14.30", "2:30 pm"; false for anything else.
bool ParseExchangeTime(std::string_view text, int& hour, int& minute, int& second);
// "55n41", "55N41:20", "55:41N", "55°41'N" or signed decimal degrees (north
// and east positive); the result is an angle number, north and west
// positive, seconds rounded to the minute.
std::optional<std::int64_t> ParseExchangeAngle(std::string_view text, bool latitude);
// A zone as AAF writes it ("1he", "5hw30", "0e21:48", "-1") or as people do
// ("+5:30", "-3", "UTC+01:00", "5.5"): minutes east of Greenwich.
std::optional<int> ParseExchangeZone(std::string_view text);
// Summer time: "0", "1", "1h", "0:30", "0h30", "0.5": minutes ahead.
std::optional<int> ParseExchangeSummer(std::string_view text);

} // namespace zyn
