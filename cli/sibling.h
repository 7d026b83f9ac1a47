// The commands that draw (`zyn-cli wheel`, `zyn-cli report`) run a graphics
// program installed beside zyn-cli, so that zyn-cli itself needs no graphics
// libraries and starts as fast as before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zyn::cli {

// Replaces this process with `program` from zyn-cli's own folder and the given
// arguments (no shell: they pass as they are); returns only when that fails,
// with the exit code to use, after one line on stderr naming `command`.
int RunSiblingProgram(std::string_view command, std::string_view program,
                      const std::vector<std::string>& args);

} // namespace zyn::cli
