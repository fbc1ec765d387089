# Every dependency comes from a Debian package (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(fmt REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Bullet REQUIRED)
find_package(Freetype REQUIRED)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.4)
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
# Debian ships cpp-httplib compiled: link the library and use its feature flags, which change class layouts.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_path(STB_INCLUDE_DIR stb_image_write.h PATHS /usr/include/stb REQUIRED)

add_library(bullet_deps INTERFACE)
target_include_directories(bullet_deps SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(bullet_deps INTERFACE ${BULLET_LIBRARIES})

add_library(httplib_deps INTERFACE)
target_include_directories(httplib_deps SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(httplib_deps INTERFACE PkgConfig::HTTPLIB OpenSSL::SSL OpenSSL::Crypto Threads::Threads)

add_library(stb_deps INTERFACE)
target_include_directories(stb_deps SYSTEM INTERFACE ${STB_INCLUDE_DIR})

if(BALLMERGE_WINDOW)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
endif()

if(BALLMERGE_TESTS)
  find_package(GTest REQUIRED)
endif()
if(BALLMERGE_BENCH)
  find_package(benchmark REQUIRED)
endif()
