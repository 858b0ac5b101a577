#include "runtime/io_check.h"

#include "platform/fault.h"
#include "platform/win32.h"
#include "runtime/fault_handler.h"

thread_local uint32_t LastIoError = 0;

// Written only on the way out. A non-zero FailureSite means a report is due.
static int32_t ExitStatus = 0;
static uint32_t FailureSite = 0;
// Filled once at start-up by the stream layer.
static ExitHook PreReportHook = nullptr;
static ExitHook ShutdownHook = nullptr;

#ifdef CHARS_CHECK_TALLY
uint32_t CheckTally[CheckSiteCount];
#endif

// The code as the report line shows it; ExitStatus differs only where its
// low 8 bits are 0, since a failure must never look like success to a caller.
static uint8_t ReportedCode = 0;
static bool FailureRecorded = false;
static bool Ending = false;
static volatile bool Interrupted = false;

const uint8_t StatusForZeroCode = 255;

const uint32_t ReportLineLength = 29;
static const char ReportTemplate[ReportLineLength + 1] = "Runtime error     at 00000000";
static const char ReportDigits[] = "0123456789ABCDEF";
const uint32_t CodeLastColumn = 16;  // 0-based index of character 17

void SetLastIoError(uint32_t code) { LastIoError = code; }

void SetLastIoErrorFromSystem(void) { LastIoError = GetLastError(); }

void SetExitHooks(ExitHook preReport, ExitHook shutdown) {
    PreReportHook = preReport;
    ShutdownHook = shutdown;
}

void StartRuntime(void) {
    ExitStatus = 0;
    FailureSite = 0;
    ReportedCode = 0;
    FailureRecorded = false;
    Ending = false;
    Interrupted = false;
    PreReportHook = nullptr;
    ShutdownHook = nullptr;
#ifdef CHARS_CHECK_TALLY
    for (uint32_t& passes : CheckTally) passes = 0;
#endif
    InstallFaultSink(FaultHandler);
}

// The 29 characters: the code right-aligned at character 17, the site as eight
// hexadecimal digits at the end.
static void FormatReportLine(uint8_t code, uint32_t site, char line[ReportLineLength]) {
    for (uint32_t i = 0; i < ReportLineLength; ++i) line[i] = ReportTemplate[i];
    uint32_t column = CodeLastColumn;
    do {
        line[column--] = static_cast<char>('0' + code % 10);
        code /= 10;
    } while (code != 0);
    for (column = ReportLineLength - 1; site != 0; --column) {
        line[column] = ReportDigits[site & 0xF];
        site >>= 4;
    }
}

void FailCheck(uint32_t site) {
    ReportRuntimeError(static_cast<uint8_t>(LastIoError & 0xFF), site);
}

void ReportRuntimeError(uint8_t code, uint32_t site) {
    // A fault inside the way out must neither report twice nor change the status.
    if (Ending) ExitProcess(static_cast<UINT>(ExitStatus));
    ReportedCode = code;
    ExitStatus = code != 0 ? code : StatusForZeroCode;
    FailureSite = site;
    FailureRecorded = true;
    EndRun();
}

void InterruptRun(uint8_t code, uint32_t site) {
    if (Ending) ExitProcess(code);
    Interrupted = true;
    ReportRuntimeError(code, site);
}

bool RunInterrupted(void) { return Interrupted; }

void NoteLostOutput(uint32_t code) {
    if (FailureRecorded || ExitStatus != 0) return;
    uint8_t low = static_cast<uint8_t>(code & 0xFF);
    ExitStatus = low != 0 ? low : StatusForZeroCode;
}

void EndRun(void) {
    Ending = true;
    if (FailureSite != 0) {
        // The line carries its zero byte: 29 characters and a NUL in one write.
        char line[ReportLineLength + 1];
        FormatReportLine(ReportedCode, FailureSite, line);
        line[ReportLineLength] = '\0';
        if (PreReportHook) PreReportHook();
        DWORD written;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, ReportLineLength + 1, &written, nullptr);
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "\r\n", 2, &written, nullptr);
        FailureSite = 0;
    }
    if (ShutdownHook) ShutdownHook();
    ExitProcess(static_cast<UINT>(ExitStatus));
}
