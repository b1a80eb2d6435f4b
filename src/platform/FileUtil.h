#pragma once

#include <optional>
#include <string>

// Plain file operations and the game's assets. Results are reported, never thrown.
class FileUtil {
  public:
    // Creates one directory (mode 0700). True when it exists as a directory afterwards.
    static bool createDir(const std::string& path);
    // Creates a directory and its missing parents (mode 0700 each).
    static bool createDirs(const std::string& path);

    // Removes every entry of `dir` that is not a directory ("." and ".." aside); a link is removed
    // as a link, never followed, and a link in place of `dir` itself is refused. A missing
    // directory does nothing. Returns how many entries were removed.
    static int deleteFilesInDir(const std::string& dir);
    // The same for only the snapshots the game writes: regular files named "<digits>.jpg".
    static int deleteSnapshotFiles(const std::string& dir);

    // The whole content of the named asset ("lang/en.txt"), read from the assets root's resource
    // directory; "" (logged) when it is missing, unreadable or its name is refused (absolute, or
    // with a ".." part).
    static std::string contentOfFileInResource(const std::string& name);
    // The full path of an asset, or nothing for a refused name. The file need not exist.
    static std::optional<std::string> pathOfResource(const std::string& name);
    static bool isSafeAssetName(const std::string& name);

    static bool fileExists(const std::string& path);
    static bool deleteFile(const std::string& path);                        // true when removed
    static bool moveFile(const std::string& from, const std::string& to);   // true when renamed
    static bool renameFile(const std::string& from, const std::string& to); // the same
    static bool appendToFile(const std::string& path, const std::string& text);
};
