# What `cmake --install` puts under the prefix, and what the Debian package
# holds: the two programs, the desktop entry, the file types, the icon, the
# manual pages, the documents and the demo story. The programs find the demo
# from their own place (PREFIX/bin/../share/tvaro/demo), so the prefix may
# be moved.
include(GNUInstallDirs)

install(TARGETS tvaro tvaro-pack RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES data/tvaro.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/tvaro.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(DIRECTORY data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES data/icons/tvaro.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages carry the version; gzip -n keeps the compressed files free of
# a time stamp, so two builds give the same bytes.
foreach(page tvaro.1 tvaro-pack.1)
  configure_file(docs/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/man/${page} > ${CMAKE_BINARY_DIR}/man/${page}.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page} VERBATIM)
  list(APPEND tvaro_man_pages ${CMAKE_BINARY_DIR}/man/${page}.gz)
endforeach()
add_custom_target(tvaro_man_pages ALL DEPENDS ${tvaro_man_pages})
install(FILES ${tvaro_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The README, the release notes and every guide in docs/; the licence and
# the release's entry in Debian's form (changelog.gz), as a package has them.
file(GLOB tvaro_guides CONFIGURE_DEPENDS docs/*.md)
install(FILES README.md CHANGELOG.md ${tvaro_guides} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(data/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog VERBATIM)
add_custom_target(tvaro_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The demo in its text form only: one scenario in the folder, so a player
# started with no story plays it without asking which.
file(GLOB tvaro_demo_pictures CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/demo/*.bmp)
install(FILES demo/demo.qxt demo/demo.txt demo/demo_graphics.txt ${tvaro_demo_pictures}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tvaro/demo)
