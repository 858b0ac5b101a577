// Processor faults on POSIX arrive as signals; each is given the Win32
// exception code that Windows would raise for it. The handlers run on an
// alternate stack so that a stack overflow can still be reported.
#include "platform/fault.h"

#include <signal.h>
#include <stdint.h>
#include <string.h>
#include <ucontext.h>

#include "platform/win32.h"

static FaultSink Sink = nullptr;

// A fault this close to the stack pointer is taken as running out of stack.
const uintptr_t StackOverflowReach = 64 * 1024;
const size_t AlternateStackSize = 64 * 1024;
static char AlternateStack[AlternateStackSize];

static uintptr_t InstructionAddress(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

static uintptr_t StackPointer(const ucontext_t* context) {
#if defined(__x86_64__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__i386__)
    return static_cast<uintptr_t>(context->uc_mcontext.gregs[REG_ESP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(context->uc_mcontext.sp);
#else
    (void)context;
    return 0;
#endif
}

static uint32_t ExceptionCodeFor(int signalNumber, const siginfo_t* info, const ucontext_t* context) {
    switch (signalNumber) {
        case SIGSEGV: {
            uintptr_t address = reinterpret_cast<uintptr_t>(info->si_addr);
            uintptr_t stack = StackPointer(context);
            if (stack != 0 && address + StackOverflowReach > stack && address < stack + StackOverflowReach)
                return EXCEPTION_STACK_OVERFLOW;
            return EXCEPTION_ACCESS_VIOLATION;
        }
        case SIGBUS: return EXCEPTION_ACCESS_VIOLATION;
        case SIGFPE:
            switch (info->si_code) {
                case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
                case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
                case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
                case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
                case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
                case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
                case FPE_FLTINV: return EXCEPTION_FLT_INVALID_OPERATION;
                case FPE_FLTSUB: return EXCEPTION_ARRAY_BOUNDS_EXCEEDED;
                default: return EXCEPTION_FLT_INVALID_OPERATION;
            }
        case SIGILL:
            return info->si_code == ILL_PRVOPC ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
        case SIGINT: return STATUS_CONTROL_C_EXIT;
        default: return 0;
    }
}

static void OnFaultSignal(int signalNumber, siginfo_t* info, void* rawContext) {
    const ucontext_t* context = static_cast<const ucontext_t*>(rawContext);
    uint32_t exceptionCode = ExceptionCodeFor(signalNumber, info, context);
    // Ctrl-C has no faulting instruction; the signal's own address is as good.
    uintptr_t address = signalNumber == SIGINT ? reinterpret_cast<uintptr_t>(&OnFaultSignal)
                                               : InstructionAddress(context);
    if (Sink) Sink(exceptionCode, address);
}

void InstallFaultSink(FaultSink sink) {
    Sink = sink;
    stack_t alternate;
    memset(&alternate, 0, sizeof alternate);
    alternate.ss_sp = AlternateStack;
    alternate.ss_size = AlternateStackSize;
    sigaltstack(&alternate, nullptr);

    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = OnFaultSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    const int signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
    for (int signalNumber : signals) sigaction(signalNumber, &action, nullptr);

    // The way out that a Ctrl-C starts may itself wait on a full pipe; the
    // next Ctrl-C must still get through and end the process.
    action.sa_flags |= SA_NODEFER;
    struct sigaction before;
    sigaction(SIGINT, &action, &before);
    // A Ctrl-C that the parent ignores (a background job, nohup) stays
    // ignored, as it does for every POSIX program.
    if (before.sa_handler == SIG_IGN) sigaction(SIGINT, &before, nullptr);
}
