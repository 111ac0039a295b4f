# What Quillmere.exe needs beside it on a Windows without Qt: the Qt
# libraries, the plugins the program loads (the Windows platform, the native
# style, the JPEG reader of the About picture) in the folders Qt looks for
# them next to the executable, and the compiler's runtime libraries.
set(qt_libraries Qt6::Core Qt6::Gui Qt6::Widgets)
set(qt_plugins
    Qt6::QWindowsIntegrationPlugin platforms
    Qt6::QWindowsVistaStylePlugin styles
    Qt6::QJpegPlugin imageformats)

set(deployed Quillmere.exe) # what is stripped once installed
foreach(library IN LISTS qt_libraries)
    install(FILES $<TARGET_FILE:${library}> DESTINATION . COMPONENT runtime)
    list(APPEND deployed $<TARGET_FILE_NAME:${library}>)
endforeach()
while(qt_plugins)
    list(POP_FRONT qt_plugins plugin folder)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder} COMPONENT runtime)
    list(APPEND deployed ${folder}/$<TARGET_FILE_NAME:${plugin}>)
endwhile()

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
