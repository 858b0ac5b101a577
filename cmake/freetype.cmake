# FreeType, which glyphsheet draws outline and sfnt fonts with, as the target
# chars_freetype. The native build takes Debian's libfreetype-dev. Windows
# and the page take the static FreeType that scripts/build-freetype.sh TARGET
# builds from Debian's source package into build/freetype-TARGET-VERSION/
# (win32, win64 or web); CHARS_FREETYPE_DIR names another such folder.
function(chars_find_freetype target)
  if(TARGET chars_freetype)
    return()
  endif()
  if(target STREQUAL "native")
    find_package(Freetype REQUIRED)
    add_library(chars_freetype INTERFACE IMPORTED GLOBAL)
    target_link_libraries(chars_freetype INTERFACE Freetype::Freetype)
    return()
  endif()
  if(NOT CHARS_FREETYPE_DIR)
    # The newest version built for this target.
    file(GLOB built LIST_DIRECTORIES true "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../build/freetype-${target}-*")
    list(SORT built COMPARE NATURAL ORDER DESCENDING)
    list(FILTER built INCLUDE REGEX "/freetype-${target}-[^/]+$")
    foreach(dir ${built})
      if(EXISTS ${dir}/lib/libfreetype.a)
        set(CHARS_FREETYPE_DIR ${dir})
        break()
      endif()
    endforeach()
  endif()
  if(NOT CHARS_FREETYPE_DIR OR NOT EXISTS ${CHARS_FREETYPE_DIR}/lib/libfreetype.a)
    message(FATAL_ERROR "no FreeType built for ${target}: run scripts/build-freetype.sh ${target} first")
  endif()
  message(STATUS "FreeType for ${target}: ${CHARS_FREETYPE_DIR}")
  add_library(chars_freetype STATIC IMPORTED GLOBAL)
  set_target_properties(chars_freetype PROPERTIES
    IMPORTED_LOCATION ${CHARS_FREETYPE_DIR}/lib/libfreetype.a
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${CHARS_FREETYPE_DIR}/include/freetype2
    INTERFACE_INCLUDE_DIRECTORIES ${CHARS_FREETYPE_DIR}/include/freetype2)
endfunction()
