// Standard output that notices failed writes: a full disk, a closed stream.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zyn::cli {

class Output {
public:
    explicit Output(std::FILE* file)
        : file_(file) {}
    // Buffers the text; writes once enough has gathered.
    void Write(std::string_view text);
    // Writes what is buffered and flushes the stream. False, with Error()
    // set, when any write so far has failed.
    bool Flush();
    // Why the first failed write failed; empty while all went well.
    const std::string& Error() const { return error_; }

private:
    void Drain();
    std::FILE* file_;
    std::string buffer_;
    std::string error_;
};

} // namespace zyn::cli
