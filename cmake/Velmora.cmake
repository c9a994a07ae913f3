# Shared build rules of the project. Every library folder calls
# velmora_add_library; every test folder calls velmora_add_gtest.

set(VELMORA_WARNINGS -Wall -Wextra)
if(VELMORA_WERROR)
  list(APPEND VELMORA_WARNINGS -Werror)
endif()

if(VELMORA_ASAN)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELMORA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The build's version, from project(... VERSION major.minor.patch), as a
# header that every target can include as "host/build_version.h": the one
# source of the banner's, the plug-ins' and the descriptions' version.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "the project's version is \"${PROJECT_VERSION}\"; it takes major.minor.patch")
endif()
set(VELMORA_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
# The build number the top-level system reports as its distribution number
# (sixteen hexadecimal digits) and the reference manual its components name.
set(VELMORA_DISTRIBUTION_NUMBER "0000000000000100" CACHE STRING "sixteen hexadecimal digits")
set(VELMORA_DOCUMENTATION_FILE "../../../doc/IoT_Velmora_Reference_Manual.pdf" CACHE STRING
  "the reference manual, relative to the program")
configure_file(${PROJECT_SOURCE_DIR}/host/build_version.h.in ${VELMORA_GENERATED_DIR}/host/build_version.h @ONLY)

# Adds each listed folder that already holds a CMakeLists.txt.
function(velmora_add_folders)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# Precompiled headers: the standard headers nearly every source includes
# (and, for the tests, GoogleTest's), compiled once per build folder for
# the static libraries and once for the test and fuzz binaries, which reuse
# them instead of parsing them in every unit (a fifth to a third of a
# library source's compile at -O0, a tenth of a test unit at -O2). Each is
# compiled by a target of its own of the same flags as its users (GCC
# refuses one of other code flags: -fPIC for the libraries, -fPIE for the
# binaries) and included before the first line of each source. A folder
# configured with -DVELMORA_PRECOMPILED_HEADERS=OFF, or with
# VELMORA_UNITY_TESTS=OFF for the tests, includes nothing before a
# source's own includes, which checks that it includes what it uses.
option(VELMORA_PRECOMPILED_HEADERS "Compile the headers most sources include once per build folder" ON)
set(VELMORA_PCH_STANDARD_HEADERS <algorithm> <array> <atomic> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <map> <memory> <mutex> <ostream> <sstream> <string> <utility> <vector>)
function(velmora_precompiled_headers name anchor kind)
  if(NOT VELMORA_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "TEST" AND NOT VELMORA_UNITY_TESTS)
    return()
  endif()
  if(NOT TARGET ${anchor})
    if(kind STREQUAL "TEST")
      add_executable(${anchor} EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
      target_link_libraries(${anchor} PRIVATE GTest::gtest Threads::Threads)
      target_precompile_headers(${anchor} PRIVATE <gtest/gtest.h> ${VELMORA_PCH_STANDARD_HEADERS}
        <chrono> <fstream> <thread>)
    else()
      add_library(${anchor} STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
      target_precompile_headers(${anchor} PRIVATE ${VELMORA_PCH_STANDARD_HEADERS})
    endif()
    target_compile_options(${anchor} PRIVATE ${VELMORA_WARNINGS})
  endif()
  target_precompile_headers(${name} REUSE_FROM ${anchor})
endfunction()

# velmora_add_library(<name> [SHARED] [GLOB] [SOURCES ...] [DEPS ...])
# GLOB takes every .cpp of the calling folder. A folder that holds only
# headers so far becomes an interface library, so its dependants link
# against it unchanged once it gains sources.
# Includes are rooted at the project folder: #include "host/env_vars.h".
function(velmora_add_library name)
  cmake_parse_arguments(ARG "SHARED;GLOB" "" "SOURCES;DEPS" ${ARGN})
  set(srcs ${ARG_SOURCES})
  if(ARG_GLOB)
    file(GLOB globbed CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(APPEND srcs ${globbed})
  endif()
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR} ${VELMORA_GENERATED_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
    return()
  endif()
  if(ARG_SHARED)
    add_library(${name} SHARED ${srcs})
  else()
    add_library(${name} STATIC ${srcs})
    velmora_precompiled_headers(${name} velmora_library_pch LIBRARY)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${VELMORA_GENERATED_DIR})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# velmora_export_plugin_symbols(<executable>): makes the executable the one
# home of the code that run-time plug-ins (libqorctmodel.so) share with it.
# It exports its symbols and holds these static libraries whole, so a
# plug-in linked against none of them resolves every framework, bus, host
# and component symbol to the program's copy when dlopen (RTLD_NOW) loads
# it, and objects crossing the boundary are of one build.
set(VELMORA_PLUGIN_HOST_LIBRARIES velmora_host velmora_framework velmora_text velmora_json velmora_trace
  velmora_debug velmora_checkpoint velmora_kelvor velmora_bus velmora_clocks
  # the widget kit's classes are exported by the program
  velmora_visualisation_backend velmora_visualisation_widgets)
function(velmora_export_plugin_symbols name)
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  set(whole "")
  foreach(lib IN LISTS VELMORA_PLUGIN_HOST_LIBRARIES)
    if(TARGET ${lib})
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND whole $<TARGET_FILE:${lib}>)
        add_dependencies(${name} ${lib})
        # What the whole archives need in turn comes after them.
        target_link_libraries(${name} PRIVATE ${lib})
      endif()
    endif()
  endforeach()
  if(whole)
    target_link_options(${name} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
  endif()
endfunction()

# Every ctest case has a time bound, so that a broken rule whose case waits
# for ever fails it instead of holding the run: several times the longest
# run on one busy core (a case of the ThreadSanitizer stage, a fuzz binary
# under AddressSanitizer: under two minutes there), and above the sum of the
# case's own bounds, so that its own message comes first where it can. The
# binaries that run the program, its scripts or a network of namespaces,
# each run or child bounded by up to 240 s of its own and some cases several
# runs, take VELMORA_PROGRAM_TEST_TIMEOUT.
set(VELMORA_TEST_TIMEOUT 600 CACHE STRING "seconds: the time bound of a test case")
set(VELMORA_PROGRAM_TEST_TIMEOUT 1200 CACHE STRING "seconds: the time bound of a case that runs the program")
# velmora_bound_tests(<test>...): the case bound for tests added by add_test.
function(velmora_bound_tests)
  set_tests_properties(${ARGN} PROPERTIES TIMEOUT ${VELMORA_TEST_TIMEOUT})
endfunction()

# velmora_add_test_folder(<prefix> [PLUGIN_HOST] [DEPS ...] [ENV ...] [LABELS ...] [TIMEOUT seconds])
# Every *_test.cpp of the calling folder goes into one binary <prefix>_tests;
# every *_fuzz.cpp becomes a fuzz binary of its own. LABELS label the cases of
# <prefix>_tests; with "tsan" the ThreadSanitizer stage builds and runs them.
# TIMEOUT bounds each case of <prefix>_tests (velmora_add_gtest).
function(velmora_add_test_folder prefix)
  cmake_parse_arguments(ARG "PLUGIN_HOST" "TIMEOUT" "DEPS;ENV;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  if(tests)
    set(plugin_host "")
    if(ARG_PLUGIN_HOST)
      set(plugin_host PLUGIN_HOST)
    endif()
    set(timeout "")
    if(ARG_TIMEOUT)
      set(timeout TIMEOUT ${ARG_TIMEOUT})
    endif()
    velmora_add_gtest(${prefix}_tests ${plugin_host} SOURCES ${tests} DEPS ${ARG_DEPS} ENV ${ARG_ENV}
                      LABELS ${ARG_LABELS} ${timeout})
    if("tsan" IN_LIST ARG_LABELS)
      add_dependencies(velmora_tsan ${prefix}_tests)
    endif()
  endif()
  foreach(f IN LISTS fuzzers)
    get_filename_component(stem ${f} NAME_WE)
    velmora_add_fuzz(${prefix}_${stem} SOURCES ${f} DEPS ${ARG_DEPS})
  endforeach()
endfunction()

# Test binaries compile as a few translation units, each of up to
# VELMORA_UNITY_BATCH test sources: GoogleTest's headers and the framework's
# are parsed, and their inline code compiled, once per batch instead of once
# per file. Names at file scope of a test source (anonymous namespaces
# included) must therefore be unique within its test binary.
option(VELMORA_UNITY_TESTS "Build each test binary as a few unity translation units" ON)
set(VELMORA_UNITY_BATCH 8 CACHE STRING "test sources per unity translation unit")
function(velmora_unity_test_target name)
  if(VELMORA_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${VELMORA_UNITY_BATCH})
    # Every source of a batch is included by the batch's file, so GCC takes
    # a test fixture in an anonymous namespace for one in a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The test binaries share one precompiled header of GoogleTest's header and
# the standard headers most test sources include (velmora_precompiled_headers).
function(velmora_test_pch name)
  velmora_precompiled_headers(${name} velmora_test_pch TEST)
endfunction()

# velmora_separate_test_sources(<source>...): sources of the calling folder's
# test binaries that keep a translation unit of their own, because names at
# their file scope clash with those of another source of the same binary.
# Renaming the clashing names lets a source join the batches again.
function(velmora_separate_test_sources)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# The process singletons of the host library live in the registry library
# found beside the executable; without it each process falls back to the
# user's shared table in /dev/shm, which outlives it (host/ in the guide).
# Every test, fuzz and benchmark binary is built with the library (beside it,
# or named by ZOLVAR_SINGLETON_REGISTRY where a binary lives elsewhere), so
# one built alone (the sanitizer stage's fuzz binaries, a developer's single
# target) uses it as the program does and leaves nothing in the host's
# /dev/shm.
function(velmora_beside_registry_library name)
  if(TARGET qor_singleton_registry)
    add_dependencies(${name} qor_singleton_registry)
  endif()
endfunction()

# velmora_add_gtest(<name> [PLUGIN_HOST] SOURCES ... [DEPS ...] [ENV VAR=VALUE ...] [LABELS ...]
#                   [TIMEOUT seconds])
# Each test case runs in its own process (gtest_discover_tests), which also
# gives every SystemC scenario a fresh kernel. PLUGIN_HOST links the binary
# as the program is linked, for tests that load plug-ins. TIMEOUT is each
# case's bound, VELMORA_TEST_TIMEOUT unless given.
function(velmora_add_gtest name)
  cmake_parse_arguments(ARG "PLUGIN_HOST" "TIMEOUT" "SOURCES;DEPS;ENV;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT ${VELMORA_TEST_TIMEOUT})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_PLUGIN_HOST)
    velmora_export_plugin_symbols(${name})
  endif()
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${VELMORA_GENERATED_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  velmora_beside_registry_library(${name})
  velmora_unity_test_target(${name})
  velmora_test_pch(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${ARG_TIMEOUT})
  # gtest_discover_tests splits list-valued properties into separate words,
  # so the environment and labels are set by a script that ctest includes
  # after the discovered test list.
  if(ARG_ENV OR ARG_LABELS)
    set(script "foreach(_t IN LISTS ${name}_TESTS)\n")
    if(ARG_ENV)
      string(APPEND script "  set_tests_properties(\"\${_t}\" PROPERTIES ENVIRONMENT \"${ARG_ENV}\")\n")
    endif()
    if(ARG_LABELS)
      string(APPEND script "  set_tests_properties(\"\${_t}\" PROPERTIES LABELS \"${ARG_LABELS}\")\n")
    endif()
    string(APPEND script "endforeach()\n")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake "${script}")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  endif()
endfunction()

# velmora_add_fuzz(<name> SOURCES ... [DEPS ...])
# A fixed number of random inputs through a parser. Labelled "fuzz" so the
# sanitizer build can build and run only these.
function(velmora_add_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${VELMORA_GENERATED_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main Threads::Threads)
  velmora_beside_registry_library(${name})
  velmora_test_pch(${name})
  add_test(NAME ${name} COMMAND ${name})
  # A fuzz binary that cannot load the registry library says so and fails.
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${VELMORA_TEST_TIMEOUT}
    FAIL_REGULAR_EXPRESSION "Continuing without the shared object registry library")
  add_dependencies(velmora_fuzz ${name})
endfunction()

# velmora_add_benchmark(<name> [NO_MAIN] SOURCES ... [DEPS ...]); never run by
# ctest. NO_MAIN leaves out benchmark_main: the binary brings its own main
# (a SystemC one defines sc_main, elaborates, then runs the benchmarks).
function(velmora_add_benchmark name)
  cmake_parse_arguments(ARG "NO_MAIN" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMORA_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${VELMORA_GENERATED_DIR})
  velmora_beside_registry_library(${name})
  if(ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark Threads::Threads)
  else()
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  endif()
endfunction()
