// The command-line options for code pages, glyph placement, labels and grids:
// parsed here so that cli.cpp only hands them on.
#ifndef GLYPHSHEET_CLI_FEATURES_H
#define GLYPHSHEET_CLI_FEATURES_H

#include <string>
#include <vector>

#include "cli/commands.h"

namespace glyphsheet {

struct FeatureOptions {
    ImportOptions Import;
    PictureOptions Picture;
    std::string TextCodePage;  // preview: --text is UTF-8 on this page
};

// When args[i] is one of these options for command, takes it and its value
// (moving i past it) and returns true; a wrong value sets error. Returns false
// for any other argument.
//   import:  --codepage NAME, --map FILE, --shift X,Y, --join-lines, --verbose
//   export:  --labels, --grid
//   preview: --labels, --grid, --codepage NAME
bool TakeFeatureOption(const std::string& command, const std::vector<std::string>& args, size_t& i,
                       FeatureOptions& features, std::string& error);

// preview's --text with --codepage: UTF-8 text to codes, at most MaxPreviewText.
bool EncodePreviewText(const std::string& argument, const std::string& codePage, std::string& codes,
                       std::string& error);

}  // namespace glyphsheet

#endif
