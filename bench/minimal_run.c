/* The floor for the whole-process benchmark: the system calls of a complete
 * converter run and nothing else. Reads the sheet in one call, writes 6,185
 * bytes to Chars.inc in the converter's block sizes (48 x 128 and 41), then 288
 * bytes to standard output in the pattern a disk file receives (128, 128, and 32
 * at exit, after one read of standard input). The bytes are not a real include
 * file or chart: only the sizes and the order of the calls matter here. */
#include <fcntl.h>
#include <unistd.h>

static unsigned char Sheet[12288];
static char Block[128];

int main(void) {
    int raw = open("Chars.raw", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (raw < 0 || read(raw, Sheet, sizeof Sheet) != (ssize_t)sizeof Sheet) return 1;
    close(raw);

    int inc = open("Chars.inc", O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (inc < 0) return 1;
    for (int i = 0; i < 128; ++i) Block[i] = (char)Sheet[i];
    for (int i = 0; i < 48; ++i)
        if (write(inc, Block, 128) != 128) return 1;
    if (write(inc, Block, 41) != 41 || close(inc) != 0) return 1;

    if (write(1, Block, 128) != 128 || write(1, Block, 128) != 128) return 1;
    char line[128];
    if (read(0, line, sizeof line) < 0) return 1;
    if (write(1, Block, 32) != 32) return 1;
    _exit(0);
}
