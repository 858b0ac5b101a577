// The one translation unit that holds stb_truetype's implementation. outline_font
// checks every table and glyph before stb reads it: stb itself trusts its input.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
