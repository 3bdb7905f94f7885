# What `cmake --install` puts under the prefix, and the Debian package that
# CPack makes of the same tree (cpack -G DEB, or scripts/make-deb.sh):
#   bin/skein, bin/skein-gui
#   share/doc/skein/        the manual, the file formats, the README, their
#                           pictures (screenshots/), copyright, changelog.gz
#   share/man/man1/         skein.1.gz (from the command's own --help texts,
#                           scripts/make-man.sh), skein-gui.1.gz
#   share/applications/     the menu entry        org.skeinproject.skein.desktop
#   share/icons/hicolor/scalable/apps/            org.skeinproject.skein.svg
#   share/metainfo/         the AppStream entry   org.skeinproject.skein.metainfo.xml
#   share/mime/packages/    the type of a corpus index (*.tokens): skein.xml
#   share/bash-completion/completions/skein
include(GNUInstallDirs)

set(SKEIN_APP_ID org.skeinproject.skein)
set(SKEIN_HOMEPAGE_URL "https://skeinproject.org" CACHE STRING
    "The project's web address, named by the AppStream entry and the package")
set(SKEIN_DATA_OUT ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${SKEIN_DATA_OUT})

configure_file(data/${SKEIN_APP_ID}.metainfo.xml.in ${SKEIN_DATA_OUT}/${SKEIN_APP_ID}.metainfo.xml
               @ONLY)
configure_file(data/skein-gui.1.in ${SKEIN_DATA_OUT}/skein-gui.1 @ONLY)

# The manual pages, compressed as Debian keeps them (gzip -n: no name or time
# inside, so that a rebuild gives the same bytes).
add_custom_command(
  OUTPUT ${SKEIN_DATA_OUT}/skein.1.gz
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-man.sh $<TARGET_FILE:skein> > ${SKEIN_DATA_OUT}/skein.1
  COMMAND gzip -9nf ${SKEIN_DATA_OUT}/skein.1
  DEPENDS skein ${CMAKE_SOURCE_DIR}/scripts/make-man.sh
  COMMENT "Writing the manual page skein.1 from the command's --help"
  VERBATIM)
add_custom_command(
  OUTPUT ${SKEIN_DATA_OUT}/skein-gui.1.gz
  COMMAND gzip -9nkf ${SKEIN_DATA_OUT}/skein-gui.1
  DEPENDS ${SKEIN_DATA_OUT}/skein-gui.1
  VERBATIM)
add_custom_command(
  OUTPUT ${SKEIN_DATA_OUT}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${SKEIN_DATA_OUT}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog
  VERBATIM)
add_custom_target(skein_data ALL DEPENDS ${SKEIN_DATA_OUT}/skein.1.gz
                                         ${SKEIN_DATA_OUT}/skein-gui.1.gz ${SKEIN_DATA_OUT}/changelog.gz)

install(TARGETS skein RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${SKEIN_DATA_OUT}/skein.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/skein.bash-completion DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME skein)
install(FILES docs/manual.md docs/formats.md README.md data/copyright ${SKEIN_DATA_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY docs/screenshots DESTINATION ${CMAKE_INSTALL_DOCDIR} FILES_MATCHING PATTERN "*.png")

if(SKEIN_BUILD_GUI)
  install(TARGETS skein-gui RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${SKEIN_DATA_OUT}/skein-gui.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES data/${SKEIN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/${SKEIN_APP_ID}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES ${SKEIN_DATA_OUT}/${SKEIN_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES data/skein-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME skein.xml)
endif()

# The Debian package: skein_VERSION_ARCH.deb, its run-time dependencies
# worked out from the binaries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME skein)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The skein developers <maintainers@skeinproject.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find skeins (sets of words near each other) in a corpus")
set(CPACK_PACKAGE_DESCRIPTION
    "Skein is a tool for corpus linguists. From a corpus index it finds skeins:
sets of two or more words that occur within a span of running words of each
other, whatever their order and whatever stands between them. It lists the
words that head many skeins, shows every variant of the skeins around chosen
words (flat or as a tree of patterns), filters them by six association
statistics and exports them as text, a web page or spreadsheet workbooks.
The package holds the command skein and the desktop program skein-gui (Qt 6).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${SKEIN_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's platform plugins are loaded at run time, not linked.
if(SKEIN_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
