// A folder of files written as one output: made whole in a fresh folder beside
// its place, then moved there, so that a failure leaves whatever stood there
// as it was. The system's side is in output_folder_posix.cpp and
// output_folder_win32.cpp; names are UTF-8 on every target.
#ifndef GLYPHSHEET_OUTPUT_FOLDER_H
#define GLYPHSHEET_OUTPUT_FOLDER_H

#include <string>
#include <vector>

namespace glyphsheet {

struct FolderFile {
    std::string Path;  // inside the folder, parts joined by '/'; no "." or ".." part
    std::string Bytes;
};

enum class PathKind { Absent, Folder, Other };
// What stands at path (a symbolic link counts as what it names); Other also
// when the system cannot tell.
PathKind KindOfPath(const std::string& path);

// Every file and folder inside the folder at path, as paths inside it joined
// by '/', each folder before what it holds; a symbolic link counts as a file.
// False, with error naming the cause, when the folder cannot be read.
bool ListOutputFolder(const std::string& path, std::vector<std::string>& entries, std::string& error);

// Writes the files into a new folder at path, following a symbolic link at
// path as cp does. A folder already there is replaced whole, the caller
// having decided it may be, and refused when a folder in it is
// write-protected (what it holds could not be removed); anything else there
// is refused. At every moment the old folder or the new one is at path, and
// Ctrl-C waits until one is there alone. On failure error names path and the
// cause (a missing folder above it by its name), and no temporary folder stays
// behind.
bool WriteOutputFolder(const std::string& path, const std::vector<FolderFile>& files, std::string& error);

}  // namespace glyphsheet

#endif
