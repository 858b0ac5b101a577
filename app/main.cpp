// chars2inc: turns the glyph sheet "Chars.raw" into the assembler include file
// "Chars.inc", shows the chart of all 256 codes and waits for Enter. It takes no
// arguments; any that are given are ignored.
#include "app/run.h"

int main() { RunConverter(); }
