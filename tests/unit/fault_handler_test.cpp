// FaultHandler over the recording platform: the run-time error code for each
// system exception, written out from the exception codes' own numbers so that a
// wrong entry or a wrong constant shows, and the faulting address as the site.
#include <gtest/gtest.h>

#include <stdint.h>

#include "runtime/fault_handler.h"
#include "runtime/io_check.h"
#include "tests/expected_output.h"
#include "tests/unit/recording_platform.h"

namespace {

using namespace recording;

struct FaultCodeCase {
    const char* name;
    uint32_t exceptionCode;
    uint32_t code;
};

const FaultCodeCase kFaultCodeCases[] = {
    {"integer divide by zero", 0xC0000094u, 200},
    {"float divide by zero", 0xC000008Eu, 200},
    {"array bounds exceeded", 0xC000008Cu, 201},
    {"stack overflow", 0xC00000FDu, 202},
    {"float overflow", 0xC0000091u, 205},
    {"float underflow", 0xC0000093u, 206},
    {"float denormal operand", 0xC000008Du, 206},
    {"float inexact result", 0xC000008Fu, 207},
    {"float invalid operation", 0xC0000090u, 207},
    {"float stack check", 0xC0000092u, 207},
    {"integer overflow", 0xC0000095u, 215},
    {"access violation", 0xC0000005u, 216},
    {"control-C exit", 0xC000013Au, 217},
    {"privileged instruction", 0xC0000096u, 218},
    // Everything else.
    {"illegal instruction", 0xC000001Du, 255},
    {"breakpoint", 0x80000003u, 255},
    {"in-page error", 0xC0000006u, 255},
    {"zero", 0, 255},
};

TEST(FaultHandler, EachExceptionEndsTheRunWithItsCode) {
    const uint32_t address = 0x00402F10;
    for (const FaultCodeCase& c : kFaultCodeCases) {
        SCOPED_TRACE(c.name);
        Outcome run = RunProcess(ProcessSetup(), [&] {
            StartRuntime();
            FaultHandler(c.exceptionCode, address);
        });
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.status, c.code);
        EXPECT_EQ(run.out, ExpectedReport(c.code, address));
    }
}

}  // namespace
