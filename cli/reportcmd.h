// `zyn-cli report`: runs the report program beside zyn-cli, so that zyn-cli
// itself needs no graphics libraries.
#pragma once

#include <string>
#include <vector>

namespace zyn::cli {

// Replaces this process with zyn-report and the given arguments; returns
// only when that fails, with the exit code to use (a message is on stderr).
int RunReportCommand(const std::vector<std::string>& args);

} // namespace zyn::cli
