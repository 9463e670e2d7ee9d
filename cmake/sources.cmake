# The source lists every build compiles: the main tree, the fuzz targets and
# the Windows cross build. Paths are relative to the repository's top; each
# build prefixes its own root.

# The engine: procedural code over module state, reaching the host only
# through platform/platform.h.
set(TVARO_RESOURCE_SOURCES resources/dialogs.cpp)
set(TVARO_ENGINE_SOURCES
  scenario/discovery.cpp
  scenario/text_scenario.cpp
  scenario/package.cpp
  render/surfaces.cpp
  render/graphic_loader.cpp
  render/composition.cpp
  render/wait_icon.cpp
  script/interpreter.cpp
  script/label_index.cpp
  script/text_output.cpp
  script/choices.cpp
  script/backlog.cpp
  app/startup.cpp
  app/main_window.cpp
  app/reading_state.cpp
)
# The reader's view rules every window driver shares (toolkit-free): the
# Win32 build takes them too.
set(TVARO_READER_VIEW_SOURCES platform/reader_view.cpp platform/view_wheel.cpp)
# The WebSocket server's protocol of our own (toolkit-free): the Windows
# program's text sharing, and the tests.
set(TVARO_WEBSOCKET_SOURCES platform/websocket_protocol.cpp)
# The POSIX implementation the Qt, headless and web drivers share: files, names, surfaces, fonts and text;
# and the new files the packing tool writes (posix_new_file.cpp; the player has no use for it).
set(TVARO_PLATFORM_SOURCES
  platform/posix/posix_platform.cpp
  platform/posix/posix_scenario_paths.cpp
  platform/posix/posix_scenario_names.cpp
  platform/posix/posix_text_engine.cpp
  platform/text_layout.cpp
  platform/text_metrics.cpp
  platform/posix/posix_host_files.cpp
  platform/posix/posix_new_file.cpp
  platform/posix/posix_host_store.cpp
  platform/posix/posix_picture_decode.cpp
  platform/posix/posix_host_cache.cpp
  platform/ui_text.cpp
  platform/ui_language.cpp
  ${TVARO_READER_VIEW_SOURCES}
)
set(TVARO_HEADLESS_SOURCES platform/headless/headless_driver.cpp platform/posix/posix_driver_record.cpp)
set(TVARO_DESKTOP_SOURCES platform/qt/qt_window.cpp platform/qt/qt_dialogs.cpp platform/qt/qt_view.cpp
  platform/qt/qt_paint.cpp platform/qt/qt_pace.cpp platform/qt/qt_menus.cpp platform/qt/qt_preferences.cpp
  platform/qt/qt_watch.cpp platform/qt/qt_settings.cpp platform/qt/qt_settings_file.cpp
  platform/qt/qt_history.cpp platform/qt/qt_share.cpp platform/qt/qt_panel.cpp
  platform/qt/qt_speech.cpp platform/qt/qt_language.cpp
  platform/qt/qt_damage.cpp)
# The words of Japanese text with their readings, for the reading panel:
# MeCab where the build finds it, else none (CMakeLists.txt picks).
set(TVARO_MECAB_WORDS_SOURCES platform/mecab_words.cpp)
set(TVARO_NO_WORDS_SOURCES platform/no_words.cpp)
# The Win32 driver; its files and names alone serve the packing tool too,
# with the new files it writes (win32_new_file.cpp; the player has no use for it).
set(TVARO_WIN32_FILES_SOURCES platform/win32/win32_files.cpp platform/win32/win32_new_file.cpp)
set(TVARO_WIN32_SOURCES platform/win32/win32_window.cpp platform/win32/win32_dialogs.cpp
  platform/win32/win32_host_files.cpp platform/win32/win32_host_store.cpp platform/win32/win32_edit.cpp
  platform/win32/win32_about.cpp platform/win32/win32_pace.cpp platform/win32/win32_console.cpp
  platform/win32/win32_view.cpp platform/win32/win32_reader_menu.cpp platform/win32/win32_compile.cpp platform/ui_text.cpp
  platform/ui_language.cpp platform/win32/win32_ui_text.cpp platform/win32/win32_ui_words.cpp
  ${TVARO_READER_VIEW_SOURCES}
  platform/win32/win32_history.cpp platform/win32/win32_list_pictures.cpp platform/win32/win32_preferences.cpp
  platform/win32/win32_share.cpp ${TVARO_WEBSOCKET_SOURCES})
# The browser driver with its own text engine and letter case over the shared
# files, surfaces, names, text measures and line breaking (web/CMakeLists.txt builds it).
set(TVARO_WEB_SOURCES platform/posix/posix_platform.cpp platform/text_layout.cpp platform/text_metrics.cpp
  platform/web/web_text.cpp platform/posix/posix_scenario_paths.cpp platform/web/web_names.cpp platform/web/web_driver.cpp
  platform/web/web_store.cpp platform/web/web_canvas.cpp platform/ui_text.cpp platform/posix/posix_driver_record.cpp)
# The front ends: what both programs share (the scripted run, bookmarks,
# the page's text, the reading pace), then each program's own.
set(TVARO_SHARED_PROGRAM_SOURCES
  programs/scenario_argument.cpp
  reader/state_report.cpp
  programs/scripted_run.cpp
  reader/bookmark_file.cpp
  reader/bookmark_picture.cpp
  reader/bookmark_commands.cpp
  reader/page_text.cpp
  reader/block_shown.cpp
  reader/text_share.cpp
  reader/reading_history.cpp
  reader/history_view.cpp
  reader/bookmark_list.cpp
  reader/read_pages.cpp
  reader/reading_pace.cpp
  reader/window_chain.cpp
)
set(TVARO_PROGRAM_SOURCES ${TVARO_SHARED_PROGRAM_SOURCES}
  programs/headless_player.cpp
  programs/model_report.cpp
  programs/desktop_player.cpp
  programs/desktop_reader.cpp
  reader/live_reload.cpp
  programs/source_scenario.cpp
  programs/start_at.cpp
  programs/dialog_snapshot.cpp
  reader/compile_scenario.cpp
  reader/japanese_text.cpp
  reader/dictionary_index.cpp
  reader/furigana.cpp
  reader/reading_panel.cpp
  reader/read_aloud.cpp
)
set(TVARO_WIN32_PROGRAM_SOURCES ${TVARO_SHARED_PROGRAM_SOURCES} programs/win32_player.cpp programs/win32_reader.cpp
  reader/compile_scenario.cpp)
set(TVARO_WEB_PROGRAM_SOURCES reader/state_report.cpp programs/model_report.cpp programs/web_player.cpp
  reader/bookmark_file.cpp reader/bookmark_picture.cpp reader/bookmark_commands.cpp reader/bookmark_list.cpp
  reader/page_text.cpp reader/block_shown.cpp reader/reading_history.cpp reader/history_view.cpp reader/read_pages.cpp
  reader/reading_pace.cpp reader/window_chain.cpp)
set(TVARO_PACK_SOURCES tools/pack.cpp tools/pack_scenario.cpp tools/pack_files.cpp tools/pack_check.cpp
  tools/pack_html.cpp tools/from_utf8.cpp tools/pack_new.cpp tools/pack_stats.cpp tools/pack_bundle.cpp)
# tvaro-pack --lsp, the language server (nlohmann-json, threads); the
# Windows build takes tools/lsp_none.cpp in its place.
set(TVARO_LSP_SOURCES tools/lsp.cpp tools/lsp_story.cpp tools/script_commands.cpp)
# The scenario checker (tools/check.h): tvaro-pack --check, and any program
# that wants a scenario's problems; it reads through the platform seam only.
# The source form (source_form.cpp) reads a scenario written in UTF-8 with
# PNG pictures as the player reads it, for the checker, the packer and the players.
set(TVARO_CHECK_SOURCES tools/check.cpp tools/check_text_form.cpp tools/check_package.cpp tools/check_script.cpp
  tools/check_reading.cpp tools/check_bitmap.cpp tools/source_form.cpp tools/source_pictures.cpp
  platform/cp932_encoder.cpp)
# The test-support library: resets, builders, fixtures (no test framework).
set(TVARO_TESTING_SOURCES
  testing/module_reset.cpp
  testing/engine_run.cpp
  testing/scenario_builder.cpp
  testing/bmp_builder.cpp
  testing/novel_text.cpp
)

# Prefixes every entry of the list named var with root/.
function(tvaro_rooted var root)
  list(TRANSFORM ${var} PREPEND "${root}/" OUTPUT_VARIABLE rooted)
  set(${var} ${rooted} PARENT_SCOPE)
endfunction()
