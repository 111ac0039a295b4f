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
    set(translation /usr/share/qt6/translations/qtbase_${language}.qm)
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
