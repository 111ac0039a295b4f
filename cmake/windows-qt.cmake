# The toolchain of the "windows" preset: Qt for Windows's own toolchain
# file, which chain-loads mingw-w64-x86_64.cmake beside this file.
#
# Qt for Windows comes from QUILLMERE_QT_WINDOWS (a cache variable, -D on
# the command line, or the environment); without it, from the cache that
# scripts/build-windows.sh fills ($QUILLMERE_CACHE, else
# $XDG_CACHE_HOME/quillmere, else ~/.cache/quillmere): the finished build
# made from a Debian revision of this machine's upstream Qt version (the
# script builds another revision's source once the archive no longer offers
# the installed one's), the newest if there are several.

if(NOT QUILLMERE_QT_WINDOWS AND DEFINED ENV{QUILLMERE_QT_WINDOWS})
    set(QUILLMERE_QT_WINDOWS "$ENV{QUILLMERE_QT_WINDOWS}")
endif()
if(NOT QUILLMERE_QT_WINDOWS)
    if(DEFINED ENV{QUILLMERE_CACHE})
        set(cache "$ENV{QUILLMERE_CACHE}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
        set(cache "$ENV{XDG_CACHE_HOME}/quillmere")
    else()
        set(cache "$ENV{HOME}/.cache/quillmere")
    endif()
    execute_process(COMMAND dpkg-query -W -f=\${source:Version} qt6-base-dev
        OUTPUT_VARIABLE host_qt_version ERROR_QUIET)
    # "6.4.2+dfsg-10" -> "6.4.2+dfsg": the version without Debian's revision.
    string(REGEX REPLACE "-[^-]*$" "" host_upstream "${host_qt_version}")
    # The stamp holds the version it was built from; the newest build wins.
    file(GLOB stamps "${cache}/qt-windows-*/.complete")
    set(newest "")
    foreach(stamp IN LISTS stamps)
        file(STRINGS "${stamp}" built LIMIT_COUNT 1)
        string(REGEX REPLACE "-[^-]*$" "" built_upstream "${built}")
        if(built_upstream STREQUAL host_upstream AND (NOT newest OR "${stamp}" IS_NEWER_THAN "${newest}"))
            set(newest "${stamp}")
        endif()
    endforeach()
    if(NOT newest)
        message(FATAL_ERROR "No Qt for Windows built from Qt ${host_upstream} (qt6-base-dev ${host_qt_version}) in ${cache}: "
            "run scripts/build-windows.sh, or set QUILLMERE_QT_WINDOWS to a Qt for Windows")
    endif()
    get_filename_component(QUILLMERE_QT_WINDOWS "${newest}" DIRECTORY)
endif()
set(QUILLMERE_QT_WINDOWS "${QUILLMERE_QT_WINDOWS}" CACHE PATH "Qt for Windows (its prefix)")
# try_compile projects run this file again without the cache.
set(ENV{QUILLMERE_QT_WINDOWS} "${QUILLMERE_QT_WINDOWS}")

# The host's Qt tools (moc, rcc) and their CMake packages, from the system.
set(QT_HOST_PATH /usr CACHE PATH "")
if(NOT QT_HOST_PATH_CMAKE_DIR)
    execute_process(COMMAND dpkg-architecture -qDEB_HOST_MULTIARCH
        OUTPUT_VARIABLE multiarch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT multiarch)
        set(multiarch "${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu")
    endif()
    set(QT_HOST_PATH_CMAKE_DIR "/usr/lib/${multiarch}/cmake" CACHE PATH "")
endif()
set(QT_CHAINLOAD_TOOLCHAIN_FILE "${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64.cmake" CACHE FILEPATH "")

include("${QUILLMERE_QT_WINDOWS}/lib/cmake/Qt6/qt.toolchain.cmake")
