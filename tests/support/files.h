// Files and folders for every test tree: whole-file reads and writes, what a
// folder holds (names are UTF-8 on every target); on POSIX also the immutable
// flag and a temporary folder that goes away with everything in it.
#ifndef CHARS_TESTS_SUPPORT_FILES_H
#define CHARS_TESTS_SUPPORT_FILES_H

#include <string>
#include <vector>

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Creates or truncates the file and writes the bytes; throws when it cannot.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Whether anything stands at path; a symbolic link counts, dangling or not.
bool PathExists(const std::string& path);
// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const std::string& folder);

#ifndef _WIN32
// Sets or clears the file system's immutable flag; false where the file
// system or the privileges do not allow it.
bool SetImmutable(const std::string& path, bool on);

// A fresh directory under the system's temporary directory, removed with all
// it holds (write bits and immutable flags cleared first) when the holder goes.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
#endif

#endif
