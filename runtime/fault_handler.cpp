/*
 * Maps an unhandled system exception code to a run-time error code through FaultTable, where
 * several exceptions share one code and any unlisted one gets 255. It passes that code to
 * ReportRuntimeError with the fault address as the report site; a Ctrl-C exit goes through
 * InterruptRun instead.
 */
#include "runtime/fault_handler.h"

#include "platform/win32.h"
#include "runtime/io_check.h"

struct FaultCodeEntry {
    uint32_t exceptionCode;
    uint8_t code;
};

static const FaultCodeEntry FaultTable[] = {
    {EXCEPTION_INT_DIVIDE_BY_ZERO, 200},
    {EXCEPTION_FLT_DIVIDE_BY_ZERO, 200},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, 201},
    {EXCEPTION_STACK_OVERFLOW, 202},
    {EXCEPTION_FLT_OVERFLOW, 205},
    {EXCEPTION_FLT_UNDERFLOW, 206},
    {EXCEPTION_FLT_DENORMAL_OPERAND, 206},
    {EXCEPTION_FLT_INEXACT_RESULT, 207},
    {EXCEPTION_FLT_INVALID_OPERATION, 207},
    {EXCEPTION_FLT_STACK_CHECK, 207},
    {EXCEPTION_INT_OVERFLOW, 215},
    {EXCEPTION_ACCESS_VIOLATION, 216},
    {STATUS_CONTROL_C_EXIT, 217},
    {EXCEPTION_PRIV_INSTRUCTION, 218},
};
const uint8_t UnknownFaultCode = 255;

static uint8_t FaultCode(uint32_t exceptionCode) {
    for (const FaultCodeEntry& entry : FaultTable)
        if (entry.exceptionCode == exceptionCode) return entry.code;
    return UnknownFaultCode;
}

void FaultHandler(uint32_t exceptionCode, uintptr_t faultAddress) {
    // Only the low 32 bits of the address are kept, so an address like 0x100000000 truncates to 0.
    uint32_t site = static_cast<uint32_t>(faultAddress);
    // A site of 0 would mean "nothing to report"; a fault always has one.
    if (site == 0) site = 0xFFFFFFFFu;
    // InterruptRun never returns, so the next line runs only for other exceptions.
    if (exceptionCode == STATUS_CONTROL_C_EXIT) InterruptRun(FaultCode(exceptionCode), site);
    ReportRuntimeError(FaultCode(exceptionCode), site);
}
