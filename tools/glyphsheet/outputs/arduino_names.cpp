/*
 * Decides whether a proposed library or table name would collide with something the Arduino AVR
 * core or avr-libc already puts in scope. IsArduinoCoreName runs three tests and returns true on
 * the first one that matches. The name has no ASCII lower-case letter, or it equals one of the
 * core's header names ignoring case, or it equals an entry of CoreNames exactly. Both tables are
 * constant and local to this file, and nothing is kept between calls, so a result depends only on
 * the name passed. The exact-match table is searched by bisection, which works only while it stays
 * in strcmp order.
 */
#include "outputs/arduino_names.h"

#include <string.h>
#include <strings.h>

#include <algorithm>
#include <iterator>

namespace glyphsheet {

namespace {

// What scripts/arduino-core-names.sh prints that has a lower-case letter,
// from Debian's arduino-core-avr 1.8 and avr-libc 2.0, in strcmp's order.
const char* const CoreNames[] = {
    "ACMFunctionalDescriptor", "ADC_vect", "ADC_vect_num", "ANALOG_COMP_vect", "ANALOG_COMP_vect_num",
    "ANA_COMP_vect", "ANA_COMP_vect_num", "Arduino_h", "BADISR_vect", "Binary_h", "CDCCSInterfaceDescriptor",
    "CDCCSInterfaceDescriptor4", "CDCDescriptor", "CDC_GetDescriptor", "CDC_GetInterface", "CDC_Setup",
    "CMFunctionalDescriptor", "Character_h", "ConfigDescriptor", "DeviceDescriptor", "EE_RDY_vect",
    "EE_RDY_vect_num", "EE_READY_vect", "EE_READY_vect_num", "EndpointDescriptor", "HardwareSerial",
    "HardwareSerial_h", "IADDescriptor", "INT0_vect", "INT0_vect_num", "INT1_vect", "INT1_vect_num", "INT2_vect",
    "INT2_vect_num", "INT3_vect", "INT3_vect_num", "INT4_vect", "INT4_vect_num", "INT5_vect", "INT5_vect_num",
    "INT6_vect", "INT6_vect_num", "INT7_vect", "INT7_vect_num", "InterfaceDescriptor", "LookaheadMode",
    "MSCDescriptor", "MSC_Data", "MSC_GetDescriptor", "MSC_GetInterface", "MSC_Setup", "PCINT0_vect",
    "PCINT0_vect_num", "PCINT1_vect", "PCINT1_vect_num", "PCINT2_vect", "PCINT2_vect_num", "Pins_Arduino_h",
    "Print", "Print_h", "Printable", "Printable_h", "SPI_STC_vect", "SPI_STC_vect_num", "SPM_RDY_vect",
    "SPM_RDY_vect_num", "SPM_READY_vect", "SPM_READY_vect_num", "Serial", "Serial1", "Serial2", "Serial3",
    "SerialUSB", "Serial_", "Stream", "Stream_h", "String", "StringSumHelper", "String_class_h", "TIM0_COMPA_vect",
    "TIM0_COMPA_vect_num", "TIM0_COMPB_vect", "TIM0_COMPB_vect_num", "TIM0_OVF_vect", "TIM0_OVF_vect_num",
    "TIM1_COMPA_vect", "TIM1_COMPA_vect_num", "TIM1_COMPB_vect", "TIM1_COMPB_vect_num", "TIM1_OVF_vect",
    "TIM1_OVF_vect_num", "TIMER0_COMPA_vect", "TIMER0_COMPA_vect_num", "TIMER0_COMPB_vect", "TIMER0_COMPB_vect_num",
    "TIMER0_OVF_vect", "TIMER0_OVF_vect_num", "TIMER1_CAPT_vect", "TIMER1_CAPT_vect_num", "TIMER1_COMPA_vect",
    "TIMER1_COMPA_vect_num", "TIMER1_COMPB_vect", "TIMER1_COMPB_vect_num", "TIMER1_COMPC_vect",
    "TIMER1_COMPC_vect_num", "TIMER1_OVF_vect", "TIMER1_OVF_vect_num", "TIMER2_COMPA_vect", "TIMER2_COMPA_vect_num",
    "TIMER2_COMPB_vect", "TIMER2_COMPB_vect_num", "TIMER2_COMP_vect", "TIMER2_COMP_vect_num", "TIMER2_OVF_vect",
    "TIMER2_OVF_vect_num", "TIMER3_CAPT_vect", "TIMER3_CAPT_vect_num", "TIMER3_COMPA_vect", "TIMER3_COMPA_vect_num",
    "TIMER3_COMPB_vect", "TIMER3_COMPB_vect_num", "TIMER3_COMPC_vect", "TIMER3_COMPC_vect_num", "TIMER3_OVF_vect",
    "TIMER3_OVF_vect_num", "TIMER4_CAPT_vect", "TIMER4_CAPT_vect_num", "TIMER4_COMPA_vect", "TIMER4_COMPA_vect_num",
    "TIMER4_COMPB_vect", "TIMER4_COMPB_vect_num", "TIMER4_COMPC_vect", "TIMER4_COMPC_vect_num", "TIMER4_COMPD_vect",
    "TIMER4_COMPD_vect_num", "TIMER4_FPF_vect", "TIMER4_FPF_vect_num", "TIMER4_OVF_vect", "TIMER4_OVF_vect_num",
    "TIMER5_CAPT_vect", "TIMER5_CAPT_vect_num", "TIMER5_COMPA_vect", "TIMER5_COMPA_vect_num", "TIMER5_COMPB_vect",
    "TIMER5_COMPB_vect_num", "TIMER5_COMPC_vect", "TIMER5_COMPC_vect_num", "TIMER5_OVF_vect", "TIMER5_OVF_vect_num",
    "TWI_vect", "TWI_vect_num", "TwoWire", "TwoWire_h", "USART0_RX_vect", "USART0_RX_vect_num", "USART0_TX_vect",
    "USART0_TX_vect_num", "USART0_UDRE_vect", "USART0_UDRE_vect_num", "USART1_RX_vect", "USART1_RX_vect_num",
    "USART1_TX_vect", "USART1_TX_vect_num", "USART1_UDRE_vect", "USART1_UDRE_vect_num", "USART2_RX_vect",
    "USART2_RX_vect_num", "USART2_TX_vect", "USART2_TX_vect_num", "USART2_UDRE_vect", "USART2_UDRE_vect_num",
    "USART3_RX_vect", "USART3_RX_vect_num", "USART3_TX_vect", "USART3_TX_vect_num", "USART3_UDRE_vect",
    "USART3_UDRE_vect_num", "USART_RXC_vect", "USART_RXC_vect_num", "USART_RX_vect", "USART_RX_vect_num",
    "USART_TXC_vect", "USART_TXC_vect_num", "USART_TX_vect", "USART_TX_vect_num", "USART_UDRE_vect",
    "USART_UDRE_vect_num", "USBDevice", "USBDevice_", "USBSetup", "USB_Available", "USB_COM_vect",
    "USB_COM_vect_num", "USB_Flush", "USB_GEN_vect", "USB_GEN_vect_num", "USB_Recv", "USB_RecvControl",
    "USB_RecvControlLong", "USB_Send", "USB_SendControl", "USB_SendSpace", "USI_OVF_vect", "USI_OVF_vect_num",
    "USI_START_vect", "USI_START_vect_num", "WDT_vect", "WDT_vect_num", "Wire", "abort", "abs", "acos", "acosf",
    "analogInPinToBit", "analogInputToDigitalPin", "analogPinToChannel", "analogRead", "analogReference",
    "analogWrite", "analog_pin_to_channel_PGM", "asin", "asinf", "atan", "atan2", "atan2f", "atanf", "atexit",
    "atof", "atoi", "atol", "attachInterrupt", "bit", "bitClear", "bitRead", "bitSet", "bitToggle", "bitWrite",
    "bit_is_clear", "bit_is_set", "bool", "boolean", "bsearch", "byte", "calloc", "cbrt", "cbrtf", "ceil", "ceilf",
    "clearerr", "clearerror", "cli", "clockCyclesPerMicrosecond", "clockCyclesToMicroseconds", "constrain",
    "copysign", "copysignf", "cos", "cosf", "cosh", "coshf", "degrees", "delay", "delayMicroseconds",
    "detachInterrupt", "digitalPinHasPWM", "digitalPinToBitMask", "digitalPinToInterrupt", "digitalPinToPCICR",
    "digitalPinToPCICRbit", "digitalPinToPCMSK", "digitalPinToPCMSKbit", "digitalPinToPort", "digitalPinToTimer",
    "digitalRead", "digitalWrite", "digital_pin_to_bit_mask_PGM", "digital_pin_to_port_PGM",
    "digital_pin_to_timer_PGM", "div_t", "dtostre", "dtostrf", "eeprom_busy_wait", "eeprom_is_ready",
    "eeprom_read_block", "eeprom_read_byte", "eeprom_read_dword", "eeprom_read_float", "eeprom_read_word",
    "eeprom_update_block", "eeprom_update_byte", "eeprom_update_dword", "eeprom_update_float", "eeprom_update_word",
    "eeprom_write_block", "eeprom_write_byte", "eeprom_write_dword", "eeprom_write_float", "eeprom_write_word",
    "exit", "exp", "expf", "fabs", "fabsf", "false", "fclose", "fdev_close", "fdev_get_udata", "fdev_set_udata",
    "fdev_setup_stream", "fdevopen", "fdim", "fdimf", "fdopen", "feof", "ferror", "fflush", "ffs", "ffsl", "ffsll",
    "fgetc", "fgetpos", "fgets", "fileno", "floor", "floorf", "fma", "fmaf", "fmax", "fmaxf", "fmin", "fminf",
    "fmod", "fmodf", "fopen", "fpos_t", "fprintf", "fprintf_P", "fputc", "fputs", "fputs_P", "fread", "free",
    "freopen", "frexp", "frexpf", "fscanf", "fscanf_P", "fseek", "fsetpos", "ftell", "fwrite", "getc", "getchar",
    "getenv", "gets", "highByte", "hypot", "hypotf", "init", "initVariant", "int16_t", "int32_t", "int64_t",
    "int8_t", "int_farptr_t", "int_fast16_t", "int_fast32_t", "int_fast64_t", "int_fast8_t", "int_least16_t",
    "int_least32_t", "int_least64_t", "int_least8_t", "interrupts", "intmax_t", "intptr_t", "isAlpha",
    "isAlphaNumeric", "isAscii", "isControl", "isDigit", "isGraph", "isHexadecimalDigit", "isLowerCase",
    "isPrintable", "isPunct", "isSpace", "isUpperCase", "isWhitespace", "isalnum", "isalpha", "isascii", "isblank",
    "iscntrl", "isdigit", "isfinite", "isfinitef", "isgraph", "isinf", "isinff", "islower", "isnan", "isnanf",
    "isprint", "ispunct", "isspace", "isupper", "isxdigit", "itoa", "labs", "ldexp", "ldexpf", "ldiv_t", "log",
    "log10", "log10f", "logf", "loop", "loop_until_bit_is_clear", "loop_until_bit_is_set", "lowByte", "lrint",
    "lrintf", "lround", "lroundf", "ltoa", "makeWord", "malloc", "map", "max", "memccpy", "memccpy_P", "memchr",
    "memchr_P", "memcmp", "memcmp_P", "memcmp_PF", "memcpy", "memcpy_P", "memcpy_PF", "memmem", "memmem_P",
    "memmove", "memrchr", "memrchr_P", "memset", "micros", "microsecondsToClockCycles", "millis", "min", "modf",
    "modff", "noInterrupts", "noTone", "offsetof", "perror", "pgm_get_far_address", "pgm_read_byte",
    "pgm_read_byte_far", "pgm_read_byte_near", "pgm_read_dword", "pgm_read_dword_far", "pgm_read_dword_near",
    "pgm_read_float", "pgm_read_float_far", "pgm_read_float_near", "pgm_read_ptr", "pgm_read_ptr_far",
    "pgm_read_ptr_near", "pgm_read_word", "pgm_read_word_far", "pgm_read_word_near", "pinMode", "portInputRegister",
    "portModeRegister", "portOutputRegister", "port_to_input_PGM", "port_to_mode_PGM", "port_to_output_PGM", "pow",
    "powf", "printf", "printf_P", "ptrdiff_t", "pulseIn", "pulseInLong", "putc", "putchar", "puts", "puts_P",
    "qsort", "radians", "rand", "rand_r", "random", "randomSeed", "random_r", "realloc", "remove", "rename", "reti",
    "rewind", "ring_buffer", "round", "roundf", "rx_buffer_index_t", "scanf", "scanf_P", "sei", "serialEventRun",
    "setbuf", "setup", "setvbuf", "shiftIn", "shiftOut", "signbit", "signbitf", "sin", "sinf", "sinh", "sinhf",
    "size_t", "snprintf", "snprintf_P", "sprintf", "sprintf_P", "sq", "sqrt", "sqrtf", "square", "squaref", "srand",
    "srandom", "sscanf", "sscanf_P", "stderr", "stdin", "stdout", "strcasecmp", "strcasecmp_P", "strcasecmp_PF",
    "strcasestr", "strcasestr_P", "strcat", "strcat_P", "strcat_PF", "strchr", "strchr_P", "strchrnul",
    "strchrnul_P", "strcmp", "strcmp_P", "strcmp_PF", "strcoll", "strcpy", "strcpy_P", "strcpy_PF", "strcspn",
    "strcspn_P", "strdup", "strerror", "strlcat", "strlcat_P", "strlcat_PF", "strlcpy", "strlcpy_P", "strlcpy_PF",
    "strlen", "strlen_P", "strlen_PF", "strlwr", "strncasecmp", "strncasecmp_P", "strncasecmp_PF", "strncat",
    "strncat_P", "strncat_PF", "strncmp", "strncmp_P", "strncmp_PF", "strncpy", "strncpy_P", "strncpy_PF",
    "strnlen", "strnlen_P", "strnlen_PF", "strpbrk", "strpbrk_P", "strrchr", "strrchr_P", "strrev", "strsep",
    "strsep_P", "strspn", "strspn_P", "strstr", "strstr_P", "strstr_PF", "strtod", "strtok", "strtok_P", "strtok_r",
    "strtok_rP", "strtol", "strtoul", "strupr", "strxfrm", "system", "tan", "tanf", "tanh", "tanhf", "tmpfile",
    "tmpnam", "toAscii", "toLowerCase", "toUpperCase", "toascii", "tolower", "tone", "toupper", "true", "trunc",
    "truncf", "tx_buffer_index_t", "u16", "u32", "u8", "uint16_t", "uint32_t", "uint64_t", "uint8_t",
    "uint_farptr_t", "uint_fast16_t", "uint_fast32_t", "uint_fast64_t", "uint_fast8_t", "uint_least16_t",
    "uint_least32_t", "uint_least64_t", "uint_least8_t", "uintmax_t", "uintptr_t", "ultoa", "ungetc", "utoa",
    "va_arg", "va_copy", "va_end", "va_list", "va_start", "vfprintf", "vfprintf_P", "vfscanf", "vfscanf_P",
    "vprintf", "vscanf", "vsnprintf", "vsnprintf_P", "vsprintf", "vsprintf_P", "word", "yield",
};

// What scripts/arduino-core-names.sh --headers prints: a library's header of
// one of these names, in any case, would be included in the core's place.
const char* const CoreHeaders[] = {
    "Arduino", "Client", "HardwareSerial", "HardwareSerial_private", "IPAddress", "PluggableUSB", "Print",
    "Printable", "Server", "Stream", "USBAPI", "USBCore", "USBDesc", "Udp", "WCharacter", "WString", "Wire",
    "alloca", "assert", "binary", "ctype", "errno", "fcntl", "inttypes", "locale", "math", "new", "setjmp",
    "signal", "stdint", "stdio", "stdlib", "string", "time", "unistd", "wiring_private",
};

// True when at least one byte of name lies in 'a'..'z'. The test compares raw char values rather
// than calling islower, so the locale plays no part and bytes outside ASCII never count. A name of
// only capitals, digits and underscores, such as F_CPU or PORTB, returns false, and so does an
// empty name.
bool HasLowerCase(const std::string& name) {
    // any_of stops at the first lower-case letter it meets, so a name such as "Ab..." is settled
    // on its second byte without reading the rest.
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

}  // namespace

// Returns true for a clash and false otherwise. Worked cases: "SSD1306" has no lower-case letter
// and returns true at once. "wire" passes the first test, then matches the header "Wire" without
// case and returns true. "Serial_" reaches the table and is found there. "myFont" fails all three
// tests and returns false. Each test can only return true, so their order changes how much work a
// call does but never its answer. An empty name has no lower-case letter and therefore counts as
// taken.
bool IsArduinoCoreName(const std::string& name) {
    // The core's and avr-libc's own macros and registers are in capitals
    // (PORTB, F_CPU, PI, SDA), too many to list for every processor.
    if (!HasLowerCase(name)) return true;
    // A linear scan serves this list because it is compared without case, which the case-sensitive
    // strcmp order of CoreNames could not support. A mixed-case name such as "Stdio" or "wString"
    // passes the first test yet is caught here.
    for (const char* header : CoreHeaders) {
        // strcasecmp from strings.h ignores the case of ASCII letters, so "PluggableUsb" matches
        // "PluggableUSB" and "INTTYPES" would match "inttypes", though names in all capitals have
        // already returned above.
        if (strcasecmp(header, name.c_str()) == 0) return true;
    }
    // std::binary_search needs CoreNames sorted by the same ordering its comparator uses, which is
    // plain strcmp byte order. In that order capitals sort before '_' and '_' before lower-case
    // letters, which is why "Serial3", "SerialUSB" and "Serial_" come in that order, with "abort"
    // only later. An entry added out of that order can make lookups of it or of its neighbours
    // miss without any error. The comparator takes two const char*, so it serves both directions
    // the search compares in: a table entry against name.c_str() and back. Only exact,
    // case-sensitive matches count, so "serial" is not found and returns false.
    return std::binary_search(std::begin(CoreNames), std::end(CoreNames), name.c_str(),
                              [](const char* a, const char* b) { return strcmp(a, b) < 0; });
}

}  // namespace glyphsheet
