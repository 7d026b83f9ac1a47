/*
 * Writes a file named by the user so that a regular file is replaced whole or left as it was,
 * while pipes and character devices are written in place. WriteOutputFile follows symbolic links
 * to their end and stats the target to choose a way. WriteReplacing writes a new temporary file
 * beside the target, syncs it and renames it over the name. WriteThrough opens the target and
 * writes straight into it. Each returns a readable reason built by Reason from an error number, or
 * empty on success.
 */
#include "cli/outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

namespace zyn::cli {
namespace {

// ENOSPC gets a plainer wording; every other error number uses the system's text.
std::string Reason(int error) {
    return error == ENOSPC ? std::string("the disk is full") : std::string(std::strerror(error));
}

// Writes all of `bytes`; the error number of the first failure, else 0.
int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            // Interrupted by a signal before anything was written: tried again.
            if (errno == EINTR) continue;
            return errno;
        }
        // A write reporting zero bytes would loop forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return 0;
}

// Keeps the trailing slash so a relative link target can be appended: "a/b/link" gives "a/b/". A
// bare name gives empty, which leaves the target relative to the current folder.
std::string Folder(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash + 1);
}

// The name the chain of symbolic links starting at `path` ends at (which
// need not exist yet); nothing for a loop.
std::optional<std::string> FollowLinks(std::string path) {
    // A chain of more than 40 links is treated like a loop.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        // A name that does not exist, cannot be examined or is not a link ends the chain as it
        // stands.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        // st_size is the length of the link text; 255 is used when it reports zero, and one byte
        // of room is added.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return std::nullopt;
        target.resize(static_cast<std::size_t>(n));
        // An absolute target replaces the path; a relative one is read from the link's own folder.
        path = !target.empty() && target.front() == '/' ? target : Folder(path) + target;
    }
    return std::nullopt;
}

std::string WriteThrough(const std::string& path, std::string_view bytes) {
    // No O_CREAT or O_TRUNC: the FIFO or device already exists and is written as it is. O_NOCTTY
    // keeps a terminal from becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Reason(errno);
    const int error = WriteAll(fd, bytes);
    // The descriptor is closed whatever happened; a write error is reported ahead of a close
    // error.
    const bool closed = ::close(fd) == 0;
    if (error != 0) return Reason(error);
    if (!closed) return Reason(errno);
    return {};
}

std::string WriteReplacing(const std::string& path, std::string_view bytes,
                           std::optional<mode_t> keepMode) {
    // A name of its own beside the file, so that the rename stays on one disk.
    std::string temp;
    int fd = -1;
    // Tries path + ".tmp" + pid, then "-1" up to "-99" appended, e.g. "out.txt.tmp1234-2"; with
    // O_EXCL each open either creates a new file or fails.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = path;
        temp += ".tmp";
        temp += std::to_string(::getpid());
        if (attempt > 0) {
            temp += '-';
            temp += std::to_string(attempt);
        }
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name already taken leads to another attempt; any other failure ends at once.
        if (fd < 0 && errno != EEXIST) return Reason(errno);
    }
    if (fd < 0) return Reason(EEXIST);
    int error = WriteAll(fd, bytes);
    // A file being replaced keeps its permission bits, including the setuid, setgid and sticky
    // bits kept by 07777. A new file keeps the mode from 0666 and the umask.
    if (error == 0 && keepMode && ::fchmod(fd, *keepMode) != 0) error = errno;
    // Synced before the rename, so the name is not switched to a file whose data has not reached
    // the disk.
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    // On any failure the temporary is removed and the old file under `path` is not touched.
    if (error != 0) {
        ::unlink(temp.c_str());
        return Reason(error);
    }
    return {};
}

} // namespace

std::string WriteOutputFile(const std::string& path, std::string_view bytes) {
    if (path.empty()) return "no file name";
    const std::optional<std::string> target = FollowLinks(path);
    if (!target) return "the symbolic links lead round in a loop";
    struct stat st {};
    // A missing target is a new file: written by replacement with no mode to keep.
    if (::stat(target->c_str(), &st) != 0) {
        if (errno != ENOENT) return Reason(errno);
        return WriteReplacing(*target, bytes, std::nullopt);
    }
    if (S_ISREG(st.st_mode)) {
        // Checked beforehand because rename needs write access to the folder only and would
        // replace a read-only file.
        if (::access(target->c_str(), W_OK) != 0) return "the file is write-protected";
        return WriteReplacing(*target, bytes, st.st_mode & 07777);
    }
    // A pipe or device cannot be replaced by a rename, so the bytes go straight in.
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) return WriteThrough(*target, bytes);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    return "it is not a file that can be written (neither a regular file, a FIFO nor a "
           "character device)";
}

} // namespace zyn::cli
