/*
 * Buffers text bound for a stdio stream and records why the first write failed, so that the caller
 * learns at Flush whether all the output arrived. Write gathers text and Drain hands it to fwrite.
 * Once error_ is set, later text is dropped instead of written.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstring>

namespace zyn::cli {
namespace {

// 65536 bytes: Write drains as soon as the buffer holds at least this many.
constexpr std::size_t kChunkBytes = 1 << 16;

} // namespace

void Output::Write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kChunkBytes) Drain();
}

void Output::Drain() {
    // After a failure the buffer is discarded rather than written, so error_ keeps the first
    // reason.
    if (buffer_.empty() || !error_.empty()) {
        buffer_.clear();
        return;
    }
    // Reset so that a short fwrite that sets no errno gets the plain message instead of a stale
    // reason.
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
        error_ = errno != 0 ? std::strerror(errno) : "the write was cut short";
    buffer_.clear();
}

bool Output::Flush() {
    Drain();
    if (error_.empty()) {
        errno = 0;
        if (std::fflush(file_) != 0 || std::ferror(file_) != 0)
            error_ = errno != 0 ? std::strerror(errno) : "the write failed";
    }
    return error_.empty();
}

} // namespace zyn::cli
