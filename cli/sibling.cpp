/*
 * Replaces the running process with a named program from zyn-cli's own folder and passes the
 * arguments unchanged. The code after execv runs only when execv failed; it then prints the
 * command, the path and the system's reason on stderr.
 */
#include "cli/sibling.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "calc/resources.h"

namespace zyn::cli {

int RunSiblingProgram(std::string_view command, std::string_view program,
                      const std::vector<std::string>& args) {
    const std::string path = (ExecutableDir() / std::string(program)).string();
    std::vector<char*> argv;
    // Room for the program path, each argument and the closing null pointer execv requires.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Flushed because execv discards buffered output along with the old process image.
    std::cout.flush();
    execv(path.c_str(), argv.data());
    std::cerr << "zyn-cli: " << command << ": cannot run " << path << ": " << std::strerror(errno)
              << "\n";
    return 1;
}

} // namespace zyn::cli
