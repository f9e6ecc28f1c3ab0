# What `cmake --install` puts where, and the Debian package built from it with
# CPack (scripts/package). The programs go to bin/, their own files to
# share/tailsweep/ (where an installed program looks for them), plus the menu
# entry, icons, AppStream metainfo, man pages and the bash completion.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(tailsweep_app_id org.example.quillmark.Tailsweep)
set(tailsweep_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(tailsweep_generated ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS tailsweep tailsweep-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(tailsweep_data ${CMAKE_INSTALL_DATADIR}/tailsweep)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/Samples DESTINATION ${tailsweep_data})
install(FILES ${PROJECT_SOURCE_DIR}/assets/HAND-M.CUR ${PROJECT_SOURCE_DIR}/assets/drag.ico
        DESTINATION ${tailsweep_data})
install(FILES ${PROJECT_SOURCE_DIR}/assets/skin/x/o.cjs DESTINATION ${tailsweep_data}/x)

# Desktop integration.
install(FILES ${tailsweep_packaging}/${tailsweep_app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 32 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/ui/icon/tailsweep-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${tailsweep_app_id}.png)
endforeach()
install(FILES ${tailsweep_packaging}/tailsweep.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${tailsweep_app_id}.svg)
configure_file(${tailsweep_packaging}/${tailsweep_app_id}.metainfo.xml.in
               ${tailsweep_generated}/${tailsweep_app_id}.metainfo.xml @ONLY)
install(FILES ${tailsweep_generated}/${tailsweep_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Man pages (roff, with the version filled in) and the Debian changelog,
# compressed as Debian wants them; the bash completion; the copyright.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(tailsweep_compressed)
foreach(page tailsweep.1 tailsweep-cli.1 changelog)
  configure_file(${tailsweep_packaging}/${page}.in ${tailsweep_generated}/${page} @ONLY)
  add_custom_command(OUTPUT ${tailsweep_generated}/${page}.gz
                     COMMAND ${GZIP_PROGRAM} -9nf -k ${tailsweep_generated}/${page}
                     DEPENDS ${tailsweep_generated}/${page}
                     COMMENT "Compressing ${page}")
  list(APPEND tailsweep_compressed ${tailsweep_generated}/${page}.gz)
endforeach()
add_custom_target(tailsweep_packaging_files ALL DEPENDS ${tailsweep_compressed})
install(FILES ${tailsweep_generated}/tailsweep.1.gz ${tailsweep_generated}/tailsweep-cli.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${tailsweep_packaging}/tailsweep-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tailsweep-cli)
install(FILES ${tailsweep_packaging}/copyright ${tailsweep_generated}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tailsweep)
# One sample is a shell script kept as text on purpose (Unix line breaks).
install(FILES ${tailsweep_packaging}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME tailsweep)

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tailsweep)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quillmark Packaging <packages@quillmark.example.org>")
set(CPACK_PACKAGE_VENDOR "Quillmark")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_NAME tailsweep)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the programs link (Qt, the EditorConfig library).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's fonts are Arial; Liberation Sans has its metrics, so captions fit.
# tailsweep-cli's completion is loaded by bash-completion.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, bash-completion")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quillmark.example.org/tailsweep/")
# CPack indents the lines after the first and turns an empty line into " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "remove the line breaks at the end of text files
Tailsweep removes the surplus line breaks at the end of text files: every
carriage return and line feed after the last other character, the final line
break included, and nothing else. It works on a whole list of files at once,
filled from a file dialog, a folder tree by extension, drag and drop or the
command line, and writes each result into a chosen folder or over the source.

The package holds the window program, tailsweep, and its command-line
companion for scripts and CI pipelines, tailsweep-cli.")
include(CPack)
