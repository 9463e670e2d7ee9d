# The Debian package, by CPack from the install rules (cmake/install.cmake):
# scripts/package-deb builds it from a release tree of its own. The
# libraries' packages come from the programs as linked (dpkg-shlibdeps);
# the two font packages are what every page is drawn with. Qt WebSockets
# (libqt6websockets6, View > Share Text) comes in so, as the player links it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "tvaro authors <tvaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for illustrated stories told in Japanese text")
# CPack indents each line and turns the empty one into " ."; the summary
# above is the synopsis.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "tvaro shows a story page by page in a window: a picture of up to four
bitmaps washed out by a colour tint, and Shift-JIS text in a text window
with a blinking wait icon. Stories are .qxt text scenarios (a
configuration, a script, a graphic list and BMP files) or .qxn packages
made from them with tvaro-pack.

The reader pages back through what was read, zooms the page, reads
fullscreen, keeps bookmarks and copies the page's text; a reading panel
shows it with furigana and each word's dictionary entry. A headless mode
plays a story from a key script and writes snapshots and a state report,
for authors checking their stories. A demo story is included.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)  # games asks for /usr/games; this is a desktop program in /usr/bin
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-misaki, fonts-ipafont-gothic")
# The reading panel's readings (MeCab's IPA dictionary; libmecab2 comes
# from the program as linked) and its word list; without them the panel
# shows the text alone and says what to install.
# Qt's own words (OK, Cancel, the file dialog) in Japanese beside the player's.
# Read Aloud's voice: Qt's speech-dispatcher plugin (no library the
# program links), and the server with espeak-ng, which a reader may leave out.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, qt6-speech-speechd-plugin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, mecab-ipadic-utf8, edict, speech-dispatcher, speech-dispatcher-espeak-ng, qt6-translations-l10n")
include(CPack)
