# cmake --install: the game with its assets (component game), and for host developers the engine and SDK as
# static libraries with their headers, the development server, a CMake package and a pkg-config file
# (component sdk).
include(CMakePackageConfigHelpers)

# The program finds its assets here, relative to its bin/ folder (engine::Resources::DefaultAssetsDirectory).
set(BALLMERGE_ASSETS_INSTALL_DIR share/ballmerge)
set(BALLMERGE_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Ballmerge)
set(BALLMERGE_LIB_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/ballmerge)

install(TARGETS ballmerge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY assets/ DESTINATION ${BALLMERGE_ASSETS_INSTALL_DIR} COMPONENT game)

set(BALLMERGE_EXPORTED engine_core engine_storage engine_net engine_native engine_tween engine_physics
  engine_render engine_audio engine sdk_singleton sdk_config sdk_platform sdk_tracking sdk_ad sdk_uiframework bullet_deps
  stb_deps)
install(TARGETS ${BALLMERGE_EXPORTED} EXPORT BallmergeTargets
  ARCHIVE DESTINATION ${BALLMERGE_LIB_INSTALL_DIR} COMPONENT sdk)
install(TARGETS ballmerge-devserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT sdk)
# The headers keep the tree's include paths ("sdk/ad/AdManager.h"); the window backend is the game's own.
install(DIRECTORY engine sdk DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ballmerge COMPONENT sdk
  FILES_MATCHING PATTERN "*.h" PATTERN "backend" EXCLUDE)

install(EXPORT BallmergeTargets NAMESPACE Ballmerge:: DESTINATION ${BALLMERGE_CMAKE_INSTALL_DIR} COMPONENT sdk)
configure_package_config_file(cmake/BallmergeConfig.cmake.in ${PROJECT_BINARY_DIR}/BallmergeConfig.cmake
  INSTALL_DESTINATION ${BALLMERGE_CMAKE_INSTALL_DIR} PATH_VARS BALLMERGE_ASSETS_INSTALL_DIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/BallmergeConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/BallmergeConfig.cmake ${PROJECT_BINARY_DIR}/BallmergeConfigVersion.cmake
  DESTINATION ${BALLMERGE_CMAKE_INSTALL_DIR} COMPONENT sdk)

# pkg-config finds the prefix from the file's own place, so the package can be installed anywhere.
file(RELATIVE_PATH BALLMERGE_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
configure_file(cmake/ballmerge-sdk.pc.in ${PROJECT_BINARY_DIR}/ballmerge-sdk.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ballmerge-sdk.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT sdk)
