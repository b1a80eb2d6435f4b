#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The few file-system calls a durable write makes, behind one seam so tests can fail each step
// for real (a short write, a failing fsync, ...) without patching libc. Each returns what the POSIX
// call returns and leaves errno set on failure.
class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int openFile(const char* path, int flags, mode_t mode);
    virtual ssize_t writeFile(int fd, const void* data, size_t size);
    virtual int syncFile(int fd);
    virtual int closeFile(int fd);
    virtual int renameFile(const char* from, const char* to);
    // rename that fails with EEXIST rather than replace an existing `to`.
    virtual int renameNoReplace(const char* from, const char* to);
    virtual int statPath(const char* path, struct stat* st); // lstat: a link is not followed
    virtual int syncDir(const char* dir);                    // fsync of the directory that holds a renamed file
    virtual int unlinkFile(const char* path);

    // The real file system.
    static FileOps& system();
};

// The steps of a durable replacement, in the order they run. `target`: the file to replace, or
// something at the temporary name, is not a regular file (a link, a folder, a device, a FIFO).
enum class WriteStep { none, target, open, write, fsync, close, rename, syncDir };
const char* WriteStepName(WriteStep step);

struct WriteResult {
    WriteStep failedAt = WriteStep::none; // none: the new content is in place and on disk
    int error = 0;                        // errno of the failing call
    bool ok() const { return failedAt == WriteStep::none; }
    // Whether `path` already holds the new content (only a failed directory fsync leaves it so).
    bool replaced() const { return failedAt == WriteStep::none || failedAt == WriteStep::syncDir; }
};

// Replaces `path` with `bytes` so that a crash or a failure at any moment leaves either the old
// file or the new one, never a mix: write `tempPath` (mode 0600), fsync and close it, rename it
// over `path` (atomic on POSIX), then fsync the directory. Every result is checked; on a failure
// before the rename the temporary file is removed and `path` is untouched.
//
// Only a regular file is ever replaced: anything else at `path` (a link, a device, a folder) fails
// the write at `target`. The temporary file is made new (O_EXCL, no link followed): a stale one or
// a link at its name is removed first, and anything else there fails the write.
WriteResult WriteFileAtomically(const std::string& path, const std::string& tempPath, std::string_view bytes,
                                FileOps& ops = FileOps::system());

enum class ReadStatus {
    ok,
    missing,
    notRegular, // a folder, a FIFO, a device (or, when links are not followed, a link)
    tooLarge,   // more than the reader's limit
    error,      // anything else (EIO, no permission); errno is left set
};

struct ReadLimits {
    std::size_t maxBytes = SIZE_MAX;
    bool followLinks = true;
};

// Reads a whole regular file into `out` (empty unless ok). A FIFO or a device in the file's place is
// refused without blocking.
ReadStatus ReadWholeFile(const std::string& path, std::string& out, const ReadLimits& limits = {});
// A reason for a failed read, for one line to the player.
std::string ReadStatusText(ReadStatus status);

// The directory part of a path, with its trailing '/', or "./" when there is none.
std::string DirectoryOf(const std::string& path);
