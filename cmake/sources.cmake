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
  app/bookmark.cpp
)
# The reader's view rules every window driver shares (toolkit-free): the
# Win32 build takes them too.
set(TVARO_READER_VIEW_SOURCES platform/reader_view.cpp platform/view_wheel.cpp)
# The WebSocket server's protocol of our own (toolkit-free): the Windows
# program's text sharing, and the tests.
set(TVARO_WEBSOCKET_SOURCES platform/websocket_protocol.cpp)
# What the Qt-based drivers share: files, names, surfaces, fonts and text;
# and the new files the packing tool writes (new_file.cpp; the player has no use for it).
set(TVARO_PLATFORM_SOURCES
  platform/platform_common.cpp
  platform/scenario_paths.cpp
  platform/scenario_names.cpp
  platform/text_engine.cpp
  platform/text_layout.cpp
  platform/text_metrics.cpp
  platform/host_files.cpp
  platform/new_file.cpp
  platform/host_store.cpp
  platform/picture_decode.cpp
  platform/host_cache.cpp
  platform/ui_text.cpp
  platform/ui_language.cpp
  ${TVARO_READER_VIEW_SOURCES}
)
set(TVARO_HEADLESS_SOURCES platform/headless/headless_driver.cpp platform/driver_record.cpp)
set(TVARO_DESKTOP_SOURCES platform/qt/desktop_window.cpp platform/qt/desktop_dialogs.cpp platform/qt/desktop_view.cpp
  platform/qt/desktop_paint.cpp platform/qt/desktop_pace.cpp platform/qt/desktop_menus.cpp platform/qt/desktop_preferences.cpp
  platform/qt/desktop_watch.cpp platform/qt/desktop_settings.cpp platform/qt/desktop_settings_file.cpp
  platform/qt/desktop_history.cpp platform/qt/desktop_share.cpp platform/qt/desktop_panel.cpp
  platform/qt/desktop_speech.cpp platform/qt/desktop_language.cpp
  platform/qt/desktop_damage.cpp)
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
set(TVARO_WEB_SOURCES platform/platform_common.cpp platform/text_layout.cpp platform/text_metrics.cpp
  platform/web/web_text.cpp platform/scenario_paths.cpp platform/web/web_names.cpp platform/web/web_driver.cpp
  platform/web/web_store.cpp platform/web/web_canvas.cpp platform/ui_text.cpp platform/driver_record.cpp)
# The front ends: what both programs share (the scripted run, bookmarks,
# the page's text, the reading pace), then each program's own.
set(TVARO_SHARED_FRONTEND_SOURCES
  frontends/scenario_argument.cpp
  frontends/state_report.cpp
  frontends/scripted_run.cpp
  frontends/bookmark_file.cpp
  frontends/bookmark_picture.cpp
  frontends/bookmark_commands.cpp
  frontends/page_text.cpp
  frontends/block_shown.cpp
  frontends/text_share.cpp
  frontends/reading_history.cpp
  frontends/history_view.cpp
  frontends/bookmark_list.cpp
  frontends/read_pages.cpp
  frontends/reading_pace.cpp
  frontends/window_chain.cpp
)
set(TVARO_FRONTEND_SOURCES ${TVARO_SHARED_FRONTEND_SOURCES}
  frontends/headless_player.cpp
  frontends/model_report.cpp
  frontends/desktop_player.cpp
  frontends/desktop_reader.cpp
  frontends/live_reload.cpp
  frontends/source_scenario.cpp
  frontends/start_at.cpp
  frontends/dialog_snapshot.cpp
  frontends/compile_scenario.cpp
  frontends/japanese_text.cpp
  frontends/dictionary_index.cpp
  frontends/furigana.cpp
  frontends/reading_panel.cpp
  frontends/read_aloud.cpp
)
set(TVARO_WIN32_FRONTEND_SOURCES ${TVARO_SHARED_FRONTEND_SOURCES} frontends/win32_player.cpp frontends/win32_reader.cpp
  frontends/compile_scenario.cpp)
set(TVARO_WEB_FRONTEND_SOURCES frontends/state_report.cpp frontends/model_report.cpp frontends/web_player.cpp
  frontends/bookmark_file.cpp frontends/bookmark_picture.cpp frontends/bookmark_commands.cpp frontends/bookmark_list.cpp
  frontends/page_text.cpp frontends/block_shown.cpp frontends/reading_history.cpp frontends/history_view.cpp frontends/read_pages.cpp
  frontends/reading_pace.cpp frontends/window_chain.cpp)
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
