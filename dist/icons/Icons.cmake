# The three programs' icons: drawn as SVG in this folder, rendered to PNG at
# build time for the hicolor theme (every size) and for the programs' own
# windows (one size: the window manager scales it for the title bar, the task
# bar and the window switcher).
find_program(LAB_RSVG_CONVERT rsvg-convert REQUIRED)

set(LAB_ICON_NAMES lab-testirovanie-zorvat lab-testirovanie-kelmis lab-testirovanie-itogi)
set(LAB_ICON_SIZES 16 22 24 32 48 64 128 256)
set(LAB_WINDOW_ICON_SIZE 48)
set(LAB_ICON_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}")
set(LAB_ICON_BUILD_DIR "${CMAKE_BINARY_DIR}/icons")

# Renders every icon at every size (icons/<size>/<name>.png in the build tree)
# and compiles the window's size into target's resources as
# :/icons/<name>.png.
function(lab_add_icon_resource target)
    set(pngs)
    set(others)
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
            if(size EQUAL LAB_WINDOW_ICON_SIZE)
                list(APPEND pngs "${png}")
            else()
                list(APPEND others "${png}")
            endif()
        endforeach()
    endforeach()
    qt_add_resources(${target} lab_icons PREFIX /icons BASE "${LAB_ICON_BUILD_DIR}/${LAB_WINDOW_ICON_SIZE}"
                     FILES ${pngs})
    # The other sizes are made for the package.
    add_custom_target(${target}_icon_sizes ALL DEPENDS ${others})
    target_compile_definitions(${target} PUBLIC LAB_WINDOW_ICON_SIZE=${LAB_WINDOW_ICON_SIZE})
endfunction()
