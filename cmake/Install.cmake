# Install rules: the programs, and for the desktop the entry, icons, AppStream
# metadata, manual pages, shell completions and the examples of packaging/.
include(GNUInstallDirs)

set(VANTOREL_ZSH_COMPLETION_DIR "${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions"
    CACHE STRING "Folder of zsh completion functions (Debian's zsh searches vendor-completions)")
set(VANTOREL_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/vantorel")
set(packaging "${CMAKE_SOURCE_DIR}/packaging")

# Manual pages and the Debian changelog are installed compressed, as Debian wants
# them; -n keeps the name and time out, so the files are the same on every build.
function(vantorel_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND gzip -9 -n -c ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()

set(man_pages vantorel-scan.1)
if(VANTOREL_BUILD_GUI)
    list(APPEND man_pages vantorel.1)
endif()
set(compressed)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man)
foreach(page IN LISTS man_pages)
    vantorel_gzip(${packaging}/man/${page} ${CMAKE_BINARY_DIR}/man/${page}.gz)
    list(APPEND compressed ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
vantorel_gzip(${packaging}/changelog ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(vantorel_compressed_docs ALL DEPENDS ${compressed} ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(TARGETS vantorel-scan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/completion/vantorel-scan.bash
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vantorel-scan)
install(FILES ${packaging}/completion/_vantorel-scan DESTINATION ${VANTOREL_ZSH_COMPLETION_DIR})

if(VANTOREL_BUILD_GUI)
    install(TARGETS vantorel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${packaging}/${VANTOREL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${packaging}/${VANTOREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    foreach(size 16 24 32 48 64 128 256)
        install(FILES ${CMAKE_SOURCE_DIR}/resources/icons/vantorel-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${VANTOREL_APP_ID}.png)
    endforeach()
    install(FILES ${packaging}/icons/${VANTOREL_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

install(FILES ${packaging}/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz DESTINATION ${VANTOREL_DOC_DIR})

# Service units and monitoring examples, whichever packaging/ holds: found again
# on every build, so adding one needs no change here.
file(GLOB examples CONFIGURE_DEPENDS
    ${packaging}/*.service ${packaging}/*.socket ${packaging}/*.timer
    ${packaging}/*.yml ${packaging}/*.yaml ${packaging}/*.rules)
install(FILES ${examples} DESTINATION ${VANTOREL_DOC_DIR}/examples)
file(GLOB_RECURSE prometheus_examples CONFIGURE_DEPENDS RELATIVE ${packaging} ${packaging}/prometheus/*)
foreach(example IN LISTS prometheus_examples)
    get_filename_component(folder ${example} DIRECTORY)
    install(FILES ${packaging}/${example} DESTINATION ${VANTOREL_DOC_DIR}/examples/${folder})
endforeach()
