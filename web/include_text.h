// The include file the converter writes, as bytes: the ".org" line and six
// ".db" lines of the sheet's column bytes, CR LF line ends. Stands in on the
// page until glyphsheet's own include writer joins the core.
#ifndef GLYPHSHEET_WEB_INCLUDE_TEXT_H
#define GLYPHSHEET_WEB_INCLUDE_TEXT_H

#include <string>

#include "model/sheet_image.h"

namespace glyphsheet {

std::string IncludeFileText(const ColumnTable& table);

}  // namespace glyphsheet

#endif
