#include "data/store/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int FileOps::openFile(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileOps::writeFile(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileOps::syncFile(int fd) {
    return ::fsync(fd);
}
int FileOps::closeFile(int fd) {
    return ::close(fd);
}
int FileOps::renameFile(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileOps::renameNoReplace(const char* from, const char* to) {
    const int rc = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    if (rc == 0 || (errno != EINVAL && errno != ENOSYS))
        return rc;
    // A file system without the flag: a hard link never replaces its target either.
    if (::link(from, to) != 0)
        return -1;
    return ::unlink(from);
}
int FileOps::statPath(const char* path, struct stat* st) {
    return ::lstat(path, st);
}
int FileOps::syncDir(const char* dir) {
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int rc = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return rc;
}
int FileOps::unlinkFile(const char* path) {
    return ::unlink(path);
}

FileOps& FileOps::system() {
    static FileOps ops;
    return ops;
}

const char* WriteStepName(WriteStep step) {
    switch (step) {
    case WriteStep::none:
        return "none";
    case WriteStep::target:
        return "not a regular file";
    case WriteStep::open:
        return "open";
    case WriteStep::write:
        return "write";
    case WriteStep::fsync:
        return "fsync";
    case WriteStep::close:
        return "close";
    case WriteStep::rename:
        return "rename";
    case WriteStep::syncDir:
        return "directory fsync";
    }
    return "?";
}

std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

WriteResult WriteFileAtomically(const std::string& path, const std::string& tempPath, std::string_view bytes,
                                FileOps& ops) {
    WriteResult result;
    auto fail = [&](WriteStep step) {
        result.failedAt = step;
        result.error = errno;
    };

    // Only a regular file is replaced; the temporary name takes nothing but a stale twin or a link.
    struct stat st {};
    if (ops.statPath(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        fail(WriteStep::target);
        return result;
    }
    if (ops.statPath(tempPath.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
            errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            fail(WriteStep::target);
            return result;
        }
        ops.unlinkFile(tempPath.c_str());
    }
    // New, never through a link: whatever appeared at the name since is refused.
    const int fd = ops.openFile(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        fail(WriteStep::open);
        return result;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ops.writeFile(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // a write that makes no progress would loop forever
            fail(WriteStep::write);
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (result.ok() && ops.syncFile(fd) != 0)
        fail(WriteStep::fsync);
    // close runs in every case; its failure counts only when nothing failed before it (after a
    // failed fsync or write the data is already known to be lost).
    if (ops.closeFile(fd) != 0 && result.ok())
        fail(WriteStep::close);
    if (result.ok() && ops.renameFile(tempPath.c_str(), path.c_str()) != 0)
        fail(WriteStep::rename);
    if (!result.ok()) {
        const int saved = result.error;
        ops.unlinkFile(tempPath.c_str());
        result.error = saved;
        return result;
    }
    if (ops.syncDir(DirectoryOf(path).c_str()) != 0)
        fail(WriteStep::syncDir);
    return result;
}

ReadStatus ReadWholeFile(const std::string& path, std::string& out, const ReadLimits& limits) {
    out.clear();
    // O_NONBLOCK keeps a FIFO in the file's place from blocking the open; regular files ignore it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (limits.followLinks ? 0 : O_NOFOLLOW));
    if (fd < 0) {
        if (errno == ENOENT)
            return ReadStatus::missing;
        return errno == ELOOP && !limits.followLinks ? ReadStatus::notRegular : ReadStatus::error;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return ReadStatus::error;
    }
    if (!S_ISREG(st.st_mode) || (st.st_size > 0 && static_cast<uintmax_t>(st.st_size) > limits.maxBytes)) {
        ::close(fd);
        return S_ISREG(st.st_mode) ? ReadStatus::tooLarge : ReadStatus::notRegular;
    }
    if (st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        if (out.size() > limits.maxBytes) { // it grew while being read
            ::close(fd);
            out.clear();
            return ReadStatus::tooLarge;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int saved = errno;
            ::close(fd);
            out.clear();
            errno = saved;
            return ReadStatus::error;
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (out.size() > limits.maxBytes) {
        out.clear();
        return ReadStatus::tooLarge;
    }
    return ReadStatus::ok;
}

std::string ReadStatusText(ReadStatus status) {
    switch (status) {
    case ReadStatus::ok:
        return "read";
    case ReadStatus::missing:
        return "no such file";
    case ReadStatus::notRegular:
        return "not a regular file";
    case ReadStatus::tooLarge:
        return "too large";
    case ReadStatus::error:
        break;
    }
    return std::strerror(errno);
}
