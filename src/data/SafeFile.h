#pragma once

#include <sys/types.h>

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
    virtual int syncDir(const char* dir); // fsync of the directory that holds a renamed file
    virtual int unlinkFile(const char* path);

    // The real file system.
    static FileOps& system();
};

// The steps of a durable replacement, in the order they run.
enum class WriteStep { none, open, write, fsync, close, rename, syncDir };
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
WriteResult WriteFileAtomically(const std::string& path, const std::string& tempPath, std::string_view bytes,
                                FileOps& ops = FileOps::system());

enum class ReadStatus { ok, missing, error };

// Reads a whole file into `out`. `error` covers anything but a missing file (a directory, EIO,
// no permission); errno is left set.
ReadStatus ReadWholeFile(const std::string& path, std::string& out);

// The directory part of a path, with its trailing '/', or "./" when there is none.
std::string DirectoryOf(const std::string& path);
