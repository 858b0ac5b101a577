// The names a sketch already sees at file scope on an AVR board once it
// includes Arduino.h and Wire.h: the Arduino core's and avr-libc's macros,
// functions, variables and types, and the headers it includes without a
// folder (a library's own Arduino.h would be taken for the core's). A library
// table of such a name would not
// build. The list is checked against the installed core by toolchain_tests.
#ifndef GLYPHSHEET_ARDUINO_NAMES_H
#define GLYPHSHEET_ARDUINO_NAMES_H

#include <string>

namespace glyphsheet {

// Whether the core or avr-libc defines name, or has a header of that name in
// any case (every name without a lower-case letter counts, as their macros
// and registers are in capitals).
bool IsArduinoCoreName(const std::string& name);

}  // namespace glyphsheet

#endif
