// Writing a file the user named with --output: the name is taken byte for
// byte, and the file is either complete or not touched.
#pragma once

#include <string>
#include <string_view>

namespace zyn::cli {

// Writes `bytes` to `path`:
// - a regular file, or a name not yet taken: into a new file beside it, which
//   is flushed to the disk and then renamed over the name, so that a full
//   disk or any other failure leaves the old file whole;
// - a symbolic link: the same for the file the link leads to (the link stays);
// - a FIFO or a character device (/dev/stdout, /dev/null): written through
//   as it is, never replaced;
// - anything else (a folder, a socket, a block device): refused.
// Returns what went wrong, without the file's name; empty on success.
std::string WriteOutputFile(const std::string& path, std::string_view bytes);

} // namespace zyn::cli
