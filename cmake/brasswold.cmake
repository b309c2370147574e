# Shared helpers for the project's libraries, programs and tests.

set(BRASSWOLD_ASSET_DIR ${PROJECT_SOURCE_DIR}/assets CACHE PATH "Authored data the game loads")
# The game's sounds are synthesised at build time (apps/brasswold-sounds) into this folder.
set(BRASSWOLD_SOUND_DIR ${PROJECT_BINARY_DIR}/sounds CACHE PATH "Generated sound files the game loads")

# bw_library(NAME SOURCES a.cpp ... DEPS lib ...): a static library whose headers are included
# from the repository root ("engine/core/object.h").
function(bw_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# bw_test(NAME SOURCES a_test.cpp ... DEPS lib ...): a GoogleTest program discovered by CTest.
function(bw_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fakes/private_data_dir.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE BRASSWOLD_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             BRASSWOLD_ASSET_DIR="${BRASSWOLD_ASSET_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "BRASSWOLD_HEADLESS=1")
endfunction()

# bw_window_test(NAME SOURCES a_test.cpp ... DEPS lib ...): a GoogleTest program whose tests need
# an OpenGL context: one CTest entry, run under a virtual display when there is none (each test
# skips itself when no window can be opened).
function(bw_window_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fakes/private_data_dir.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/engine/render/run_with_display.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300)
endfunction()

# bw_bench(NAME SOURCES a.cpp ... DEPS lib ...): a Google Benchmark program (never a test).
function(bw_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fakes/private_data_dir.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# Adds every existing subfolder in the list, in order.
function(bw_add_existing)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

find_package(GTest QUIET)
find_package(benchmark QUIET)
find_package(PkgConfig REQUIRED)
