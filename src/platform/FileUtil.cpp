/*
 * Wraps the POSIX file calls behind plain results: booleans, counts, an optional path or a string.
 * Both bulk deletes share one directory walk, DeleteEntries, and differ only in the predicate they
 * hand it. Asset reads take a relative name, check it part by part, place it under the current
 * platform's assets root and load the file whole. Failures end in the return value, some of them
 * also in the log.
 */
#include "platform/FileUtil.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "base/Log.h"
#include "data/store/SafeFile.h"
#include "platform/DesktopPlatform.h"

namespace {

// The one resource directory on the search path, inside the assets root.
constexpr const char kResourceDir[] = "phone-en/";

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Entries are examined and removed relative to the open descriptor, not through rebuilt paths, so
// renaming or replacing the directory during the walk cannot redirect a delete. `shouldDelete`
// gets the entry's name and its own stat, links unresolved.
template <typename Keep> int DeleteEntries(const std::string& dir, Keep shouldDelete) {
    // O_NOFOLLOW: a link planted in place of the directory must not send the deletes elsewhere. A
    // trailing slash would make the open follow it anyway, so it goes.
    std::string path = dir;
    // Stops at one character: "shots//" becomes "shots", but "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int dirFd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        if (errno != ENOENT)
            KbLog("files: not emptying %s: %s", dir.c_str(), std::strerror(errno));
        return 0;
    }
    // On success `d` owns the descriptor; only the failure path has to close it directly.
    DIR* d = ::fdopendir(dirFd);
    if (!d) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(d)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st {};
        // An entry that vanished since readdir fails here and is passed over. Because links are
        // not followed, a link to a directory does not count as a directory and can be deleted.
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        if (!shouldDelete(name, st))
            continue;
        if (::unlinkat(dirFd, name, 0) == 0)
            ++removed;
        else
            KbLog("files: cannot remove %s%s%s: %s", dir.c_str(), dir.empty() || dir.back() == '/' ? "" : "/", name,
                  std::strerror(errno));
    }
    ::closedir(d); // closes dirFd too
    return removed;
}

} // namespace

bool FileUtil::createDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    // stat follows links, so an existing link to a directory is a success, while a plain file of
    // that name is a failure.
    return errno == EEXIST && IsDirectory(path);
}

bool FileUtil::createDirs(const std::string& path) {
    if (path.empty())
        return false;
    // Starting at 1 keeps a leading '/' from yielding an empty first prefix: "/a/b" tries "/a",
    // then "/a/b". Parents come first because mkdir creates a single level.
    size_t pos = 1;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && !IsDirectory(prefix) && !createDir(prefix))
            return false;
        pos = slash + 1;
    }
    return true;
}

int FileUtil::deleteFilesInDir(const std::string& dir) {
    return DeleteEntries(dir, [](const char*, const struct stat&) { return true; });
}

int FileUtil::deleteSnapshotFiles(const std::string& dir) {
    static const std::regex kSnapshot("[0-9]+\\.jpg");
    return DeleteEntries(dir, [](const char* name, const struct stat& st) {
        // regex_match needs the whole name to fit: "12.jpg" goes, "a12.jpg" and "12.jpg.tmp" stay.
        return S_ISREG(st.st_mode) && std::regex_match(name, kSnapshot);
    });
}

bool FileUtil::isSafeAssetName(const std::string& name) {
    // A NUL would end the name early in c_str(), so the path opened would differ from the one
    // checked.
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // Compares whole parts between slashes: "a/../b" yields "a", then "..", and is refused, while
    // "a..b" is one part and passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> FileUtil::pathOfResource(const std::string& name) {
    if (!isSafeAssetName(name))
        return std::nullopt;
    // The pieces are joined as they are, so the assets root has to end with '/'.
    return DesktopPlatform::current().assetsRoot() + kResourceDir + name;
}

std::string FileUtil::contentOfFileInResource(const std::string& name) {
    const std::optional<std::string> path = pathOfResource(name);
    if (!path) {
        KbLog("files: refusing asset name \"%s\"", name.c_str());
        return std::string();
    }
    std::string content;
    if (ReadWholeFile(*path, content) != ReadStatus::ok) {
        KbLog("files: cannot read asset %s: %s", path->c_str(), std::strerror(errno));
        return std::string();
    }
    return content;
}

bool FileUtil::fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool FileUtil::deleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

// rename replaces an existing `to` in one step and fails when the two paths lie on different file
// systems.
bool FileUtil::moveFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtil::renameFile(const std::string& from, const std::string& to) {
    return moveFile(from, to);
}

bool FileUtil::appendToFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // write may take only part of the text, so the loop goes on from `done`. After an error the
    // part already written stays in the file and the result is false.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == text.size();
}
