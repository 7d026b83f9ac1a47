// Stand-in until the data library is part of the build.
#include "shell/programdata.h"

#include <stdexcept>

namespace zyn {

std::unique_ptr<ProgramData> ConnectProgramData(const std::filesystem::path&,
                                                const std::filesystem::path&) {
    throw std::runtime_error("This build has no database library.");
}

} // namespace zyn
