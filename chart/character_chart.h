// Stages 3 and 4: the 16 x 16 chart of all 256 byte codes on ConsoleOut, then
// one line read and discarded from ConsoleIn. Checks after every statement.
#ifndef CHARS_CHART_CHARACTER_CHART_H
#define CHARS_CHART_CHARACTER_CHART_H

void ShowCharacterChart(void);

#endif
