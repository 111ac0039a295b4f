# Each room of the program is a folder with its own static libraries. A room
# is reached as "room/Header.h" only through its libraries: each one gets an
# include folder of its own that holds a link named after the room, and only
# targets that link the library see that folder. So an include of a room
# that a target does not link fails to build, and the order of the rooms is
# kept by the build itself. (Inside a room, headers are included by their
# bare names, found beside the including file.)
function(quillmere_room_includes target room)
    set(folder ${PROJECT_BINARY_DIR}/rooms/${room})
    # A link made for another tree (a tree copied with its build folder and
    # configured afresh) would compile that tree's headers: it is made anew.
    if(IS_SYMLINK ${folder}/${room})
        file(READ_SYMLINK ${folder}/${room} linked)
        if(NOT linked STREQUAL "${PROJECT_SOURCE_DIR}/${room}")
            file(REMOVE ${folder}/${room})
        endif()
    endif()
    if(NOT IS_SYMLINK ${folder}/${room})
        file(MAKE_DIRECTORY ${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${room} ${folder}/${room} RESULT failed SYMBOLIC)
        if(failed)
            # Where the file system has no symbolic links, every room is
            # reachable from everywhere: the program builds the same, without
            # the check.
            message(WARNING "no link for ${room} (${failed}): its include order is not checked")
            target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
            return()
        endif()
    endif()
    target_include_directories(${target} PUBLIC ${folder})
endfunction()
