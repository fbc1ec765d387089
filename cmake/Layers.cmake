include(GNUInstallDirs)

# Warnings and sanitizers for our own targets, and helpers that keep the per-folder CMake files short.
add_library(ballmerge_options INTERFACE)
target_compile_options(ballmerge_options INTERFACE -Wall -Wextra)
target_include_directories(ballmerge_options INTERFACE ${PROJECT_SOURCE_DIR})
if(EMSCRIPTEN)
  # The page's assets are a data file mounted at /assets; the code throws across its edges as on the desktop.
  target_compile_definitions(ballmerge_options INTERFACE BALLMERGE_ASSETS_DIR="/assets")
  # Symmetric transfer between routines needs tail calls; libc++ 13 has only the experimental coroutine names.
  target_compile_options(ballmerge_options INTERFACE -fwasm-exceptions -mtail-call
    -Wno-deprecated-experimental-coroutine)
  target_link_options(ballmerge_options INTERFACE -fwasm-exceptions)
else()
  target_compile_definitions(ballmerge_options INTERFACE BALLMERGE_ASSETS_DIR="${PROJECT_SOURCE_DIR}/assets")
endif()
target_compile_definitions(ballmerge_options INTERFACE BALLMERGE_VERSION="${PROJECT_VERSION}")
if(BALLMERGE_SANITIZE STREQUAL "address")
  target_compile_options(ballmerge_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(ballmerge_options INTERFACE -fsanitize=address,undefined)
  target_compile_definitions(ballmerge_options INTERFACE BALLMERGE_SANITIZED=1)
elseif(BALLMERGE_SANITIZE STREQUAL "thread")
  target_compile_options(ballmerge_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ballmerge_options INTERFACE -fsanitize=thread)
  target_compile_definitions(ballmerge_options INTERFACE BALLMERGE_SANITIZED=1)
endif()

# ballmerge_layer(NAME DIRS <folders> DEPS <targets> [EXCLUDE <regex>]): a static library of every .cpp in the
# folders (recursive), less the paths that match EXCLUDE (the other build's files of a module).
# A layer whose folders hold no sources yet is an interface target, so later work can fill it in.
function(ballmerge_layer name)
  cmake_parse_arguments(L "" "EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS L_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  # Our warnings and sanitizers reach the targets of this tree only; an installed layer carries its include
  # root and its dependencies.
  target_link_libraries(${name} ${scope} $<BUILD_INTERFACE:ballmerge_options> ${L_DEPS})
  target_include_directories(${name} ${scope} $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/ballmerge>)
endfunction()

# ballmerge_tests(NAME DIR LABELS <labels> DEPS <libs>): one GoogleTest binary for a test folder.
function(ballmerge_tests name dir)
  cmake_parse_arguments(T "" "" "LABELS;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${T_DEPS} test_support GTest::gtest GTest::gtest_main GTest::gmock)
  # The test code itself needs no optimisation (the code under test keeps its build's level); -O1 halves the
  # compile time of the assertion-heavy test files.
  target_compile_options(${name} PRIVATE -O1)
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()
