/*
 * Replaces the running process with zyn-report from zyn-cli's own folder and passes the arguments
 * unchanged. The lines after execv run only when execv failed.
 */
#include "cli/reportcmd.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "calc/resources.h"

namespace zyn::cli {

int RunReportCommand(const std::vector<std::string>& args) {
    const std::string program = (ExecutableDir() / "zyn-report").string();
    std::vector<char*> argv;
    // Room for the program name, each argument and the null pointer that ends the list for execv.
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Flushed first because execv discards the buffers of the old process image.
    std::cout.flush();
    execv(program.c_str(), argv.data()); // no shell: the arguments pass as they are
    std::cerr << "zyn-cli: report: cannot run " << program << ": " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace zyn::cli
