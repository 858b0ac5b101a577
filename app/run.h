// The program's one fixed sequence: start-up, load the sheet, write the include
// file, show the chart and wait for a line, exit with status 0. Never returns.
#ifndef CHARS_APP_RUN_H
#define CHARS_APP_RUN_H

[[noreturn]] void RunConverter(void);

#endif
