// Hand-edited sheet images: import reads only the centre pixel of each
// enlarged block, so a block whose pixels disagree about ink is named here.
#ifndef GLYPHSHEET_BLOCK_CHECK_H
#define GLYPHSHEET_BLOCK_CHECK_H

#include <string>
#include <vector>

#include "model/sheet_image.h"

namespace glyphsheet {

// Without verbose, this many blocks are named and the rest counted.
const size_t MaxMixedBlocksNamed = 8;

// grey is a sheet image of the given scale whose sheet starts at (left, top).
// A pixel counts as ink when below PixelSetBelow; a block is mixed when any pixel
// differs from its centre, leaving out the block's first pixel row and column,
// where export draws its grid lines.
void WarnMixedBlocks(const Image& grey, uint32_t scale, uint32_t left, uint32_t top, bool verbose,
                     std::vector<std::string>& warnings);

}  // namespace glyphsheet

#endif
