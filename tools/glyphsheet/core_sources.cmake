# glyphsheet's core, listed once for every build that takes it: the program,
# the fuzzers and the browser page. Paths are from tools/glyphsheet.
#   GLYPHSHEET_READER_SOURCES  readers of bytes and the sheet model: plain data
#                              in and out, no files, no command line
#   GLYPHSHEET_OUTPUT_SOURCES  drawings and the writers of font sources
#   GLYPHSHEET_STB_SOURCES     the stb image library, compiled once
set(GLYPHSHEET_READER_SOURCES
  fonts/bdf_font.cpp fonts/include_decode.cpp fonts/gzip.cpp fonts/pcf_font.cpp fonts/psf_font.cpp fonts/hex_font.cpp
  fonts/outline_font.cpp fonts/freetype_glyphs.cpp fonts/source_formats.cpp
  images/pgm_io.cpp images/bmp_io.cpp images/bmp_pixels.cpp images/png_io.cpp images/png_palette.cpp
  images/image_formats.cpp
  model/sheet_image.cpp model/codepage.cpp model/codepage_tables.cpp model/glyph_placement.cpp model/placement_fit.cpp
  model/line_joins.cpp model/block_check.cpp model/byte_reader.cpp
  model/visible_text.cpp model/label_digits.cpp model/printed_text.cpp)
set(GLYPHSHEET_OUTPUT_SOURCES
  outputs/drawing.cpp outputs/chart_labels.cpp outputs/terminal_show.cpp
  outputs/font_source_options.cpp outputs/c_lookup.cpp outputs/c_header.cpp outputs/gnu_as.cpp outputs/avra_include.cpp
  outputs/font_source.cpp outputs/arduino_library.cpp outputs/arduino_names.cpp)
set(GLYPHSHEET_STB_SOURCES images/stb_library.cpp)
