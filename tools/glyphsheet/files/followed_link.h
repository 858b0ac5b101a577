// POSIX only: where a name leads once its symbolic links are followed by
// their text, as open() follows them, so that a link whose target does not
// exist yet still tells where a new file or folder goes. Shared by the file
// and folder writers.
#ifndef GLYPHSHEET_FOLLOWED_LINK_H
#define GLYPHSHEET_FOLLOWED_LINK_H

#include <string>

namespace glyphsheet {

// target: path with every link followed; false with code an errno value (ELOOP
// after as many links as the kernel follows).
bool FollowLinks(const std::string& path, std::string& target, int& code);

}  // namespace glyphsheet

#endif
