// FaultHandler: turns a processor fault or other system exception that nothing
// else handled into a run-time error, with the faulting instruction's address
// as the failure site. The platform's fault seam calls it.
#ifndef CHARS_RUNTIME_FAULT_HANDLER_H
#define CHARS_RUNTIME_FAULT_HANDLER_H

#include <stdint.h>

[[noreturn]] void FaultHandler(uint32_t exceptionCode, uintptr_t faultAddress);

#endif
