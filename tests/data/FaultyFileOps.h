#pragma once

#include <cerrno>
#include <map>

#include "data/store/SafeFile.h"

// The real file system with one chosen step failing the way a full or failing disk fails, and a
// count of every call so a test can tell whether a write was attempted at all.
class FaultyFileOps : public FileOps {
  public:
    WriteStep failAt = WriteStep::none;
    int errorCode = EIO;
    std::map<WriteStep, int> calls;

    int openFile(const char* path, int flags, mode_t mode) override {
        ++calls[WriteStep::open];
        if (failAt == WriteStep::open)
            return fail();
        return FileOps::openFile(path, flags, mode);
    }
    ssize_t writeFile(int fd, const void* data, size_t size) override {
        ++calls[WriteStep::write];
        if (failAt == WriteStep::write) {
            // A short write first, as a disk filling up gives, then the error.
            if (!shortWriteDone_ && size > 1) {
                shortWriteDone_ = true;
                return FileOps::writeFile(fd, data, size / 2);
            }
            return fail();
        }
        return FileOps::writeFile(fd, data, size);
    }
    int syncFile(int fd) override {
        ++calls[WriteStep::fsync];
        return failAt == WriteStep::fsync ? fail() : FileOps::syncFile(fd);
    }
    int closeFile(int fd) override {
        ++calls[WriteStep::close];
        if (failAt == WriteStep::close) {
            FileOps::closeFile(fd); // the descriptor is gone either way, as with a real EIO on close
            return fail();
        }
        return FileOps::closeFile(fd);
    }
    int renameFile(const char* from, const char* to) override {
        ++calls[WriteStep::rename];
        return failAt == WriteStep::rename ? fail() : FileOps::renameFile(from, to);
    }
    int renameNoReplace(const char* from, const char* to) override {
        ++calls[WriteStep::rename];
        return failAt == WriteStep::rename ? fail() : FileOps::renameNoReplace(from, to);
    }
    int syncDir(const char* dir) override {
        ++calls[WriteStep::syncDir];
        return failAt == WriteStep::syncDir ? fail() : FileOps::syncDir(dir);
    }

    void reset(WriteStep step) {
        failAt = step;
        shortWriteDone_ = false;
        calls.clear();
    }

  private:
    int fail() {
        errno = errorCode;
        return -1;
    }
    bool shortWriteDone_ = false;
};
