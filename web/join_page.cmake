# Joins the page's script files into one, in the order given, with the sample
# sheet (examples/Chars.raw) embedded as hexadecimal: the page opens with it.
# cmake -DOUTPUT=... -DSAMPLE=... -DSOURCES="a.js;b.js" -P join_page.cmake
file(READ ${SAMPLE} sample HEX)
set(joined "")
foreach(source IN LISTS SOURCES)
  file(READ ${source} text)
  string(APPEND joined "${text}")
  get_filename_component(name ${source} NAME)
  if(name STREQUAL "begin.js")
    string(APPEND joined "  Page.SAMPLE_SHEET_HEX = '${sample}';\n")
  endif()
endforeach()
file(WRITE ${OUTPUT}.new "${joined}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
