// Test-only program, never installed: starts the run-time layer as the
// converter does and then commits the fault its argument names, so that the
// tests can watch each processor fault end the run as a run-time error.
//   fault_program null-write | divide-by-zero | endless-recursion
#include <string.h>

#include "runtime/io_check.h"
#include "runtime/text_stream.h"

// Volatile, so that the compiler can neither prove the faults away nor fold
// them into something that does not fault.
static int* volatile NullPointer = nullptr;
static volatile int Zero = 0;
static volatile int Dividend = 12345;
static volatile int Sink = 0;
static volatile bool KeepRecursing = true;

static void WriteThroughNull(void) { *NullPointer = 1; }

// Not 1 / Zero: the compiler may compute that one without dividing.
static void DivideByZero(void) { Sink = Dividend / Zero; }

// The frame and the use of the result after the call keep this a real call,
// not a loop; the volatile flag keeps the compiler from calling it endless.
static int Recurse(int depth) {
    volatile char frame[256];
    frame[0] = static_cast<char>(depth);
    if (!KeepRecursing) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

int main(int argc, char** argv) {
    StartRuntime();
    StartTextStreams();
    if (argc < 2) return 1;
    if (strcmp(argv[1], "null-write") == 0) WriteThroughNull();
    else if (strcmp(argv[1], "divide-by-zero") == 0) DivideByZero();
    else if (strcmp(argv[1], "endless-recursion") == 0) Sink = Recurse(0);
    // Reaching this line means the fault did not happen.
    return 1;
}
