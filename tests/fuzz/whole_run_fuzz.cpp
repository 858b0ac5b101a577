// The whole run over arbitrary sheets and standard input: a sheet of 12,288
// bytes or more gives exactly the include file and the chart that the formats
// define and exit status 0; a shorter one gives the short-read report and
// leaves no include file.
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "tests/expected_output.h"
#include "tests/unit/recording_platform.h"

using namespace recording;

static const Endpoint OutputKinds[] = {Endpoint::Console, Endpoint::DiskFile, Endpoint::Pipe,
                                       Endpoint::NulDevice};
static const Endpoint InputKinds[] = {Endpoint::Console, Endpoint::DiskFile, Endpoint::Pipe,
                                      Endpoint::NulDevice};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    ProcessSetup setup;
    setup.output = OutputKinds[data[0] % 4];
    setup.input = InputKinds[data[1] % 4];
    // The sheet's length comes from the input too, so short sheets are reached.
    size_t inputLength = data[2] % 64;
    size_t rest = size - 3;
    if (inputLength > rest) inputLength = rest;
    const char* bytes = reinterpret_cast<const char*>(data + 3);
    setup.inputChunks = {std::string(bytes, inputLength)};
    std::string sheet(bytes + inputLength, rest - inputLength);
    setup.files[SheetName].bytes = sheet;

    Outcome outcome = RunProcess(setup);
    // Whatever goes to the NUL device is gone.
    bool visible = setup.output != Endpoint::NulDevice;
    if (!outcome.exited) abort();
    bool hasInclude = outcome.files.count(IncludeName) != 0;
    if (sheet.size() < SheetBytes) {
        if (outcome.status != 100 || hasInclude) abort();
        if (outcome.out != (visible ? ExpectedReport(100, SiteSheetRead) : "")) abort();
        return 0;
    }
    if (outcome.status != 0 || !hasInclude) abort();
    if (outcome.files[IncludeName].bytes != ExpectedIncludeFile(sheet.substr(0, SheetBytes)))
        abort();
    if (outcome.out != (visible ? ExpectedChart() : "")) abort();
    if (outcome.files[SheetName].bytes != sheet) abort();
    return 0;
}
