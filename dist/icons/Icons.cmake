# The three programs' icons: drawn as SVG in this folder, rendered to PNG at
# build time for the hicolor theme and for the programs' own windows.
find_program(LAB_RSVG_CONVERT rsvg-convert REQUIRED)

set(LAB_ICON_NAMES lab-testirovanie-zorvat lab-testirovanie-kelmis lab-testirovanie-itogi)
set(LAB_ICON_SIZES 16 22 24 32 48 64 128 256)
set(LAB_ICON_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(LAB_ICON_BUILD_DIR "${CMAKE_BINARY_DIR}/icons")

# Renders every icon at every size (icons/<size>/<name>.png in the build tree)
# and compiles them into target's resources as :/icons/<size>/<name>.png.
function(lab_add_icon_resource target)
    set(pngs)
    foreach(name IN LISTS LAB_ICON_NAMES)
        foreach(size IN LISTS LAB_ICON_SIZES)
            set(png "${LAB_ICON_BUILD_DIR}/${size}/${name}.png")
            add_custom_command(
                OUTPUT "${png}"
                COMMAND ${CMAKE_COMMAND} -E make_directory "${LAB_ICON_BUILD_DIR}/${size}"
                COMMAND ${LAB_RSVG_CONVERT} -w ${size} -h ${size} -o "${png}"
                        "${LAB_ICON_SOURCE_DIR}/${name}.svg"
                DEPENDS "${LAB_ICON_SOURCE_DIR}/${name}.svg"
                VERBATIM)
            list(APPEND pngs "${png}")
        endforeach()
    endforeach()
    qt_add_resources(${target} lab_icons PREFIX /icons BASE "${LAB_ICON_BUILD_DIR}" FILES ${pngs})
endfunction()
