# Checks the roff that scdoc wrote for a manual page (PAGE): every --text
# argument of its examples, roff's escapes undone, keeps the backslash of each
# \xHH, which scdoc would drop from a single one in the source. Run as a test.
file(READ ${PAGE} roff)
string(REPLACE "\\&" "" text "${roff}")
string(REPLACE "\\-" "-" text "${text}")
string(REPLACE "\\e" "\\" text "${text}")
string(REPLACE "\\\\" "\\" text "${text}")
string(REGEX MATCHALL "--text '[^'\n]*'" arguments "${text}")
list(LENGTH arguments count)
if(count LESS MINIMUM)
  message(FATAL_ERROR "${PAGE}: ${count} --text examples found, ${MINIMUM} expected")
endif()
foreach(argument IN LISTS arguments)
  if(argument MATCHES "[^\\]x[0-9A-Fa-f][0-9A-Fa-f]")
    message(FATAL_ERROR "${PAGE}: an example lost a backslash: ${argument}")
  endif()
  message(STATUS "${argument}")
endforeach()
