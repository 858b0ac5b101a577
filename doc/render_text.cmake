# Renders one manual page as plain text for Windows readers: tables laid out,
# no overstriking for bold or underline, CR LF line ends.
#   cmake -DGROFF=... -DPAGE=name.1 -DTEXT=name.txt -P render_text.cmake
execute_process(COMMAND ${GROFF} -t -man -Tascii -P-c -P-b -P-o -P-u ${PAGE}
                OUTPUT_VARIABLE text
                ERROR_VARIABLE warnings
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff could not render ${PAGE}: ${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
