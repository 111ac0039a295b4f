# The program uses Qt's public interface only: Qt's private headers and
# data, and its platform (QPA) interfaces, change between releases without
# notice, so a program built on them may build and still misbehave on
# another Qt. This file keeps them out, in two ways:
#   - quillmere_qt_public_only(FOLDER...), called once the program's folders
#     are added, stops the configuration if one of their targets links a
#     private Qt target (the "Private" twin of a Qt module's target) or takes a private
#     include folder, and adds a check to the build that stops it if one of
#     their source files includes a private/ or qpa/ Qt header;
#   - run as a script (cmake -DFILE_LIST=... -DSTAMP=... -P this file), it
#     is that check, on the files FILE_LIST names.
# The tests live outside those folders: they may probe Qt itself.

set(quillmere_qt_private_include "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?(private|qpa)/[^>\"]*[>\"]")

if(CMAKE_SCRIPT_MODE_FILE)
    file(STRINGS "${FILE_LIST}" files)
    set(found "")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "${quillmere_qt_private_include}")
        foreach(line IN LISTS includes)
            string(STRIP "${line}" line)
            string(APPEND found "\n  ${file}: ${line}")
        endforeach()
    endforeach()
    if(found)
        message(FATAL_ERROR "The program includes Qt's private or platform headers, which change between "
            "Qt releases; it must use Qt's public interface only:${found}")
    endif()
    file(TOUCH "${STAMP}")
    return()
endif()

set(quillmere_qt_public_only_script ${CMAKE_CURRENT_LIST_FILE})

# The values of a target's properties PROPERTY..., in one list.
function(quillmere_target_values target out)
    set(values "")
    foreach(property IN LISTS ARGN)
        get_target_property(value ${target} ${property})
        if(value)
            list(APPEND values ${value})
        endif()
    endforeach()
    set(${out} ${values} PARENT_SCOPE)
endfunction()

function(quillmere_qt_public_only)
    set(targets "")
    set(sources "")
    foreach(folder IN LISTS ARGN)
        get_property(folder_targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND targets ${folder_targets})
        file(GLOB_RECURSE folder_sources CONFIGURE_DEPENDS
            ${folder}/*.cpp ${folder}/*.h ${folder}/*.hpp ${folder}/*.cc)
        list(APPEND sources ${folder_sources})
    endforeach()

    foreach(target IN LISTS targets)
        quillmere_target_values(${target} links LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
        quillmere_target_values(${target} includes INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
        # Qt's private targets are Qt6::<Module>Private (or Qt::); its
        # private headers sit in a folder named after the Qt version inside
        # the module's include folder (QtWidgets/6.4.2/QtWidgets/private).
        foreach(link IN LISTS links)
            if(link MATCHES "Qt[0-9]*::[A-Za-z]+Private")
                message(FATAL_ERROR "${target} links ${CMAKE_MATCH_0}: the program must use Qt's public "
                    "interface only (Qt's private parts change between releases)")
            endif()
        endforeach()
        foreach(include IN LISTS includes)
            if(include MATCHES "/Qt[A-Za-z]+/[0-9]+\\.[0-9]+\\.[0-9]+(/|$)|/(private|qpa)/?$")
                message(FATAL_ERROR "${target} takes the include folder ${include}, which holds Qt's "
                    "private headers: the program must use Qt's public interface only")
            endif()
        endforeach()
    endforeach()

    # The list is written only when it changes (a file added or removed
    # configures again, through the glob); the check runs again when a
    # listed file changes.
    set(list ${CMAKE_BINARY_DIR}/qt-public-only.files)
    set(stamp ${CMAKE_BINARY_DIR}/qt-public-only.stamp)
    list(JOIN sources "\n" lines)
    file(CONFIGURE OUTPUT ${list} CONTENT "${lines}\n" @ONLY)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DFILE_LIST=${list} -DSTAMP=${stamp} -P ${quillmere_qt_public_only_script}
        DEPENDS ${list} ${sources} ${quillmere_qt_public_only_script}
        COMMENT "Checking that the program includes no private Qt header"
        VERBATIM)
    add_custom_target(quillmere_qt_public_only DEPENDS ${stamp})
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            add_dependencies(${target} quillmere_qt_public_only)
        endif()
    endforeach()
endfunction()
