# cpack -G DEB: ballmerge_<version>_amd64.deb with the game (component game: the program, its assets, the
# desktop entry and the icon), installed under /usr. The shared libraries it needs are named by
# dpkg-shlibdeps; the fonts it draws its texts with are named here.
install(FILES packaging/ballmerge.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${BALLMERGE_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps COMPONENT game)

set(CPACK_PACKAGE_NAME ballmerge)
set(CPACK_PACKAGE_VENDOR Ballmerge)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "casual 3D merge puzzle: launch numbered balls, equal ones merge")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Ballmerge developers <ballmerge@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei | fonts-wqy-zenhei | fonts-dejavu-core")
include(CPack)
