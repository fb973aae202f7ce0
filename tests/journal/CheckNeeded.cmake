# The libraries the dynamic linker loads with Itogi (its NEEDED entries)
# hold none of Qt Charts, Qt Print Support and Qt OpenGL; the library of
# charts and printing does need the first two, so the pattern is seen to match.
#   cmake -DPROGRAM=Itogi -DMODULE=libitogi-grafika.so -P CheckNeeded.cmake

set(pattern "libQt6(Charts|PrintSupport|OpenGL[A-Za-z]*)\\.so")

function(needed file out)
    execute_process(COMMAND readelf -d "${file}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "readelf -d ${file} failed")
    endif()
    string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*" entries "${dynamic}")
    if(NOT entries)
        message(FATAL_ERROR "${file} has no NEEDED entries")
    endif()
    set(${out} "${entries}" PARENT_SCOPE)
endfunction()

needed("${PROGRAM}" program)
foreach(entry IN LISTS program)
    if(entry MATCHES "${pattern}")
        message(FATAL_ERROR "${PROGRAM} loads ${CMAKE_MATCH_0} at exec: ${entry}")
    endif()
endforeach()

needed("${MODULE}" module)
foreach(library libQt6Charts.so libQt6PrintSupport.so)
    string(FIND "${module}" "[${library}" at)
    if(at LESS 0)
        message(FATAL_ERROR "${MODULE} does not need ${library}: ${module}")
    endif()
endforeach()
