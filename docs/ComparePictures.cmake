# cmake -DGUIDE_SOURCE=<docs/ru> -DGUIDE_BUILT=<build/docs/ru> -P ComparePictures.cmake
# Fails unless every picture the guide's documents name is kept beside them
# (docs/ru/images, where the repository's page shows it) with the very bytes
# the build rendered from the windows. After a window changed on purpose:
#   scripts/screenshots.sh BUILD_DIR --keep
file(GLOB documents "${GUIDE_SOURCE}/*.md")
set(differ)
set(count 0)
foreach(document IN LISTS documents)
    file(READ "${document}" text)
    string(REGEX MATCHALL "\\]\\([^)]+\\.png\\)" found "${text}")
    string(REPLACE "](" "(" links "${found}")
    foreach(link IN LISTS links)
        string(REGEX REPLACE "^\\((.*)\\)$" "\\1" name "${link}")
        math(EXPR count "${count} + 1")
        if(NOT EXISTS "${GUIDE_SOURCE}/${name}")
            list(APPEND differ "${name}: not kept in the repository")
        elseif(NOT EXISTS "${GUIDE_BUILT}/${name}")
            list(APPEND differ "${name}: not rendered")
        else()
            file(SHA256 "${GUIDE_SOURCE}/${name}" kept)
            file(SHA256 "${GUIDE_BUILT}/${name}" rendered)
            if(NOT kept STREQUAL rendered)
                list(APPEND differ "${name}: the window now looks otherwise than the kept picture")
            endif()
        endif()
    endforeach()
endforeach()
if(differ)
    list(REMOVE_DUPLICATES differ)
    list(JOIN differ "\n  " text)
    message(FATAL_ERROR "The guide's kept pictures differ from the rendered ones:\n  ${text}\n"
                        "Look at the rendered ones in ${GUIDE_BUILT}/images; if the change is meant, "
                        "keep them: scripts/screenshots.sh BUILD_DIR --keep")
endif()
message(STATUS "The guide names ${count} pictures; every kept one is the rendered one.")
