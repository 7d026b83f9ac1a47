// zyn-cli entries and zyn-cli text: the interpretation entries of a pair and
// the composed text of one entry, from the delivered texts.
#pragma once

#include "calc/horoscope.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zyn::cli {

// Casts and links the two charts of pair options (person 1's birth options,
// "--with", person 2's) for the command; gives an exit code when option
// parsing ended the run (help, or a message already written). Bad birth data
// raises the caller's errors.
using PairCaster = std::function<std::optional<int>(
    const std::vector<std::string>& args, THoroscope& one, THoroscope& two,
    const std::string& command, const std::string& usage)>;

// zyn-cli entries [pair options] [--language UK|DK] [--json]
int RunEntries(std::vector<std::string> args, const PairCaster& castPair);
// zyn-cli text CODE --for 1|2 [pair options] [--language UK|DK] [--json]
int RunText(std::vector<std::string> args, const PairCaster& castPair);
// zyn-cli graphcodes [pair options] [--language UK|DK] [--json]: the codes
// each click on the compatibility, element and modality graphs opens.
int RunGraphCodes(std::vector<std::string> args, const PairCaster& castPair);

} // namespace zyn::cli
