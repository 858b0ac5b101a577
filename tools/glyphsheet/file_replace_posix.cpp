#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "file_io.h"

namespace glyphsheet {

// rename() replaces an existing file in one step.
bool RenameOver(const std::string& from, const std::string& to, std::string& reason) {
    if (rename(from.c_str(), to.c_str()) == 0) return true;
    reason = strerror(errno);
    return false;
}

}  // namespace glyphsheet
