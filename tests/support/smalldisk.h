// A small real file system for tests of full disks and of files that are not
// regular: a tmpfs of a few kB, mounted in a mount namespace of the test
// process's own, so that nothing outside the process sees it and it goes when
// the process ends. Programs the test starts inherit the namespace. Mounting
// needs root; elsewhere the test is skipped with the reason.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace zyn::test {

class SmallDisk {
public:
    // Mounts a tmpfs of `bytes` on a fresh folder named after the test.
    explicit SmallDisk(std::size_t bytes) {
        if (::geteuid() != 0) {
            why_ = "mounting a small file system needs root";
            return;
        }
        if (!EnterOwnMountNamespace()) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("zyn-small-disk-" + std::to_string(::getpid()) + "-" + info->name());
        std::error_code ec;
        std::filesystem::create_directories(path_, ec);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
            return;
        }
        mounted_ = true;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Why() const { return why_; }
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // Fills the disk with a file of its own until only about `leave` bytes
    // are free.
    void Fill(std::size_t leave) {
        const auto filler = path_ / ".filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'f');
        off_t written = 0;
        for (;;) {
            const ssize_t n = ::write(fd, block.data(), block.size());
            if (n <= 0) break;
            written += n;
        }
        if (written > static_cast<off_t>(leave) &&
            ::ftruncate(fd, written - static_cast<off_t>(leave)) != 0)
            ADD_FAILURE() << "cannot make room on the small disk: " << std::strerror(errno);
        ::close(fd);
    }

private:
    bool EnterOwnMountNamespace() {
        static bool entered = false;
        static std::string failure;
        if (!entered && failure.empty()) {
            if (::unshare(CLONE_NEWNS) != 0)
                failure = std::string("cannot enter a mount namespace: ") + std::strerror(errno);
            else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                failure = std::string("cannot make the mounts private: ") + std::strerror(errno);
            else
                entered = true;
        }
        why_ = failure;
        return entered;
    }

    std::filesystem::path path_;
    bool mounted_ = false;
    std::string why_;
};

// In a test: `SmallDisk disk(64 * 1024); ZYN_REQUIRE_SMALL_DISK(disk);`
#define ZYN_REQUIRE_SMALL_DISK(disk)                                                               \
    if (!(disk).Mounted()) GTEST_SKIP() << "no small file system for this test: " << (disk).Why()

} // namespace zyn::test
