// Whole-file reads with a size limit, and writes that never leave a partial
// file: the bytes go to a temporary name beside the target, then replace it.
#ifndef GLYPHSHEET_FILE_IO_H
#define GLYPHSHEET_FILE_IO_H

#include <string>

namespace glyphsheet {

// Larger than any sheet image glyphsheet accepts, with room for a big BDF font.
const size_t MaxInputBytes = 64u << 20;
const char TemporarySuffix[] = ".glyphsheet-tmp";

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// On failure the temporary file is gone and path is as it was.
bool WriteFileReplacing(const std::string& path, const std::string& bytes, std::string& error);

// The platform's rename that replaces an existing target: one file per platform.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason);

}  // namespace glyphsheet

#endif
