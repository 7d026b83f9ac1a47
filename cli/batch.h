// zyn-cli batch: one chart or pair per line of JSON, one JSON object out per line.
#pragma once

#include <cstdio>

#include "cli/birthinput.h"
#include "cli/output.h"

namespace zyn::cli {

struct BatchCounts {
    long lines = 0;  // lines that held something
    long failed = 0; // lines answered with an error object
};

// Reads JSON Lines from `in` until its end: each line an object of birth
// options (keys as the option names without dashes) and, for a pair, "with"
// holding the partner's object. Writes for each line the object of
// `chart --json` or `pair --json` on one line, or {"line": n, "error": "..."}
// for a line that cannot be cast; blank lines are passed over. Warnings go to
// `warnings` as "line n: warning: ..." as well as into the line's object.
BatchCounts RunBatch(std::FILE* in, Output& out, BirthSources& sources, std::FILE* warnings);

} // namespace zyn::cli
