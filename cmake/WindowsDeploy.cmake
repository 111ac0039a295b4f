# What Quillmere.exe needs beside it on a Windows without Qt: the Qt
# libraries, the plugins the program loads (the Windows platform, the native
# style, the JPEG reader of the About picture) in the folders Qt looks for
# them next to the executable, and the compiler's runtime libraries.
set(qt_libraries Qt6::Core Qt6::Gui Qt6::Widgets)
# The plugins are taken by file: Debian's Qt 6.8 leaves the plugins' CMake
# targets out of find_package(Qt6). Qt 6.8 carries the Windows styles in
# qmodernwindowsstyle.dll (windowsvista and windows11), Qt 6.4 in
# qwindowsvistastyle.dll.
set(qt_plugin_folder ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS})
set(style_plugin styles/qmodernwindowsstyle.dll)
if(NOT EXISTS ${qt_plugin_folder}/${style_plugin})
    set(style_plugin styles/qwindowsvistastyle.dll)
endif()
set(qt_plugins platforms/qwindows.dll ${style_plugin} imageformats/qjpeg.dll)

set(deployed Quillmere.exe) # what is stripped once installed
foreach(library IN LISTS qt_libraries)
    install(FILES $<TARGET_FILE:${library}> DESTINATION . COMPONENT runtime)
    list(APPEND deployed $<TARGET_FILE_NAME:${library}>)
endforeach()
foreach(plugin IN LISTS qt_plugins)
    if(NOT EXISTS ${qt_plugin_folder}/${plugin})
        message(FATAL_ERROR "Qt for Windows lacks the plugin ${qt_plugin_folder}/${plugin}")
    endif()
    get_filename_component(folder ${plugin} DIRECTORY)
    install(FILES ${qt_plugin_folder}/${plugin} DESTINATION ${folder} COMPONENT runtime)
    list(APPEND deployed ${plugin})
endforeach()

# Qt's own texts in the languages the program speaks besides English, where
# the program looks for them first: a "translations" folder beside the
# executable.
# A translation is the same file on every system: the host's, of the same
# Qt release as the Windows Qt (both from one Debian source version).
foreach(language ru de)
    set(translation ${QUILLMERE_QT_TRANSLATIONS}/qtbase_${language}.qm)
    if(NOT EXISTS ${translation})
        message(FATAL_ERROR "Qt's translation ${translation} was not found (package qt6-translations-l10n)")
    endif()
    install(FILES ${translation} DESTINATION translations COMPONENT runtime)
endforeach()

foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        message(FATAL_ERROR "The compiler's runtime library ${dll} was not found")
    endif()
    install(FILES "${path}" DESTINATION . COMPONENT runtime)
    list(APPEND deployed ${dll})
endforeach()

# Symbols are of no use to a user and more than half of the size (the
# runtime's libstdc++ alone carries 22 MB of them).
install(CODE "
    foreach(file IN ITEMS ${deployed})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${file}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
    " COMPONENT runtime)

# What the zip's licences ask for: each part's licence, Debian's statement
# of the copyrights and licences of the source it was built from, and where
# that source comes from. NOTICE.txt at the top says what is what; the texts
# are in "licenses", a folder per Debian source package. Debian's statements
# refer to the common licences as files in /usr/share/common-licenses:
# those they name are in licenses/common-licenses.
#
# Every text a person opens carries a .txt name and Windows line ends, so
# that Explorer opens it with Notepad and Notepad shows its lines.
set(zip_texts ${PROJECT_BINARY_DIR}/zip-texts)
function(install_text source destination)
    # Read when configuring: a changed text configures again.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${zip_texts}/${destination} "${text}")
    get_filename_component(folder ${destination} DIRECTORY)
    if(NOT folder)
        set(folder .)
    endif()
    install(FILES ${zip_texts}/${destination} DESTINATION ${folder} COMPONENT runtime)
endfunction()

set(qt_notes ${QT6_INSTALL_PREFIX}/share/quillmere)
file(GLOB qt_source_description ${qt_notes}/qt6-base_*.dsc)
if(NOT EXISTS ${qt_notes}/debian-copyright OR NOT qt_source_description)
    message(FATAL_ERROR "Qt for Windows in ${QT6_INSTALL_PREFIX} lacks the notes of its source and licences "
        "(${qt_notes}); build it again with scripts/build-windows.sh")
endif()
file(STRINGS ${QT6_INSTALL_PREFIX}/.complete qt_source_version LIMIT_COUNT 1)
file(STRINGS ${qt_notes}/configure-options qt_configure_options LIMIT_COUNT 1)
file(GLOB qt_licenses ${qt_notes}/licenses/*.txt)
install_text(${qt_notes}/debian-copyright licenses/qt6-base/copyright.txt)
# The source description is signed as it is: it keeps its bytes.
install(FILES ${qt_source_description} DESTINATION licenses/qt6-base COMPONENT runtime)
install_text(${qt_notes}/debian-patches-applied licenses/qt6-base/patches-applied.txt)
foreach(license IN LISTS qt_licenses)
    get_filename_component(name ${license} NAME)
    install_text(${license} licenses/qt6-base/LICENSES/${name})
endforeach()
set(copyrights ${qt_notes}/debian-copyright)

# The Debian package that installed FILE, its version, and its source
# package's name and version, into <prefix>_package, _version, _source and
# _source_version.
find_program(DPKG_QUERY dpkg-query REQUIRED)
function(debian_package_of file prefix)
    file(REAL_PATH ${file} path)
    execute_process(COMMAND ${DPKG_QUERY} -S ${path} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
        ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(failed OR NOT owner MATCHES "^([^:, ]+)(:[^:, ]+)?: ")
        message(FATAL_ERROR "No Debian package is known to have installed ${path}")
    endif()
    set(package ${CMAKE_MATCH_1})
    execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${Version}\n\${source:Package}\n\${source:Version}" ${package}
        OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE "\n" ";" fields "${fields}")
    list(GET fields 0 version)
    list(GET fields 1 source)
    list(GET fields 2 source_version)
    set(${prefix}_package ${package} PARENT_SCOPE)
    set(${prefix}_version ${version} PARENT_SCOPE)
    set(${prefix}_source ${source} PARENT_SCOPE)
    set(${prefix}_source_version ${source_version} PARENT_SCOPE)
    file(REAL_PATH /usr/share/doc/${package}/copyright copyright)
    if(NOT EXISTS ${copyright})
        message(FATAL_ERROR "${package} has no copyright file in /usr/share/doc/${package}")
    endif()
    set(${prefix}_copyright ${copyright} PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE gcc_runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
debian_package_of(${gcc_runtime_path} gcc_runtime)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE winpthread_path OUTPUT_STRIP_TRAILING_WHITESPACE)
debian_package_of(${winpthread_path} winpthread)
debian_package_of(${QUILLMERE_QT_TRANSLATIONS}/qtbase_ru.qm qt_translations)
debian_package_of(${CMAKE_CXX_COMPILER} compiler)
foreach(part gcc_runtime winpthread qt_translations)
    install_text(${${part}_copyright} licenses/${${part}_source}/copyright.txt)
    list(APPEND copyrights ${${part}_copyright})
endforeach()

set(common_licenses "")
foreach(copyright IN LISTS copyrights)
    file(STRINGS ${copyright} mentions REGEX "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]")
    foreach(mention IN LISTS mentions)
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+_-]*[A-Za-z0-9+_-]" names "${mention}")
        list(APPEND common_licenses ${names})
    endforeach()
endforeach()
list(REMOVE_DUPLICATES common_licenses)
foreach(license IN LISTS common_licenses)
    if(NOT EXISTS ${license})
        message(FATAL_ERROR "${license}, which a copyright statement names, is missing (package base-files)")
    endif()
    get_filename_component(name ${license} NAME)
    install_text(${license} licenses/common-licenses/${name}.txt)
endforeach()

# Quillmere's own licence, and a first page for a person who unpacks the zip.
install_text(${PROJECT_SOURCE_DIR}/LICENSE LICENSE.txt)
foreach(page NOTICE README)
    string(TOLOWER ${page} template)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/windows-${template}.txt.in ${PROJECT_BINARY_DIR}/${page}.txt @ONLY
        NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/${page}.txt DESTINATION . COMPONENT runtime)
endforeach()
