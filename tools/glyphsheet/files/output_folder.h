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

// Writes the files into a new folder at path. A folder already at path is
// replaced whole, the caller having decided it may be; anything else there is
// refused. On failure error names path and the cause, and no temporary folder
// stays behind.
bool WriteOutputFolder(const std::string& path, const std::vector<FolderFile>& files, std::string& error);

}  // namespace glyphsheet

#endif
