# The page: index.html with its .js, .wasm and .data (the assets with the CJK font cut down to the game's
# texts), and ballmerge-node.js, the same game for node (headless runs and the benchmark).
set(web_assets ${PROJECT_BINARY_DIR}/assets)
set(web_font ${web_assets}/fonts/wqy-microhei-game.ttf)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/sdk/*.cpp)
add_custom_command(OUTPUT ${web_font}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets ${web_assets}
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-font ${PROJECT_SOURCE_DIR} /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
    ${web_font}
  DEPENDS ${asset_files} ${text_sources} ${PROJECT_SOURCE_DIR}/scripts/web-font
  COMMENT "Assets for the page, with the font cut down to the game's texts")
add_custom_target(web_assets DEPENDS ${web_font})

set(web_common_flags -fwasm-exceptions -sALLOW_MEMORY_GROWTH=1 -sFETCH=1 -sEXIT_RUNTIME=0)
set_target_properties(ballmerge PROPERTIES OUTPUT_NAME index SUFFIX .html)
target_link_options(ballmerge PRIVATE ${web_common_flags} -sENVIRONMENT=web -sMINIFY_HTML=0
  "--shell-file=${PROJECT_SOURCE_DIR}/engine/backend/web/shell.html" "--preload-file=${web_assets}@/assets"
  -sEXPORTED_RUNTIME_METHODS=[addRunDependency,removeRunDependency])
set_property(TARGET ballmerge APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/engine/backend/web/shell.html
  ${PROJECT_SOURCE_DIR}/engine/backend/web/page.pre.js ${web_font})
add_dependencies(ballmerge web_assets)

add_executable(ballmerge_node main.cpp)
target_link_libraries(ballmerge_node PRIVATE app_lib engine_frame_loop engine_backend)
target_compile_definitions(ballmerge_node PRIVATE BALLMERGE_HAS_WINDOW)
set_target_properties(ballmerge_node PROPERTIES OUTPUT_NAME ballmerge-node RUNTIME_OUTPUT_DIRECTORY
  ${PROJECT_BINARY_DIR})
target_link_options(ballmerge_node PRIVATE ${web_common_flags} -sENVIRONMENT=node -sNODERAWFS=1
  "--pre-js=${PROJECT_SOURCE_DIR}/engine/backend/web/node.pre.js")
set_property(TARGET ballmerge_node APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/engine/backend/web/node.pre.js)
add_dependencies(ballmerge_node web_assets)
