# Shared build settings and helpers for every folder of the tree.

add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-missing-field-initializers>
  $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
if(VANTREL_TEST_HOOKS)
  target_compile_definitions(vantrel_warnings INTERFACE VANTREL_TEST_HOOKS=1)
endif()

# The fuzz build: AddressSanitizer and UndefinedBehaviorSanitizer as in the
# test build, and libFuzzer's coverage instrumentation on every translation
# unit of the project, so that the fuzzer tells one path inside a decoder from
# another. The fuzzer runtime (its main) is linked only into the fuzz targets
# (fuzz/CMakeLists.txt).
if(VANTREL_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VANTREL_FUZZ needs clang (CC=clang CXX=clang++); scripts/fuzz sets it up")
  endif()
  set(VANTREL_SANITIZE ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(VANTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VANTREL_TSAN)
  if(VANTREL_SANITIZE)
    message(FATAL_ERROR "VANTREL_TSAN and VANTREL_SANITIZE exclude each other: configure one build folder for each")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# vantrel_library(<target> [RECURSE [EXCLUDE ...]] [DEPS ...] [PRIVATE_DEPS ...] [SUBDIRS ...])
# One library per folder: every .cpp/.c directly in the folder (and in the listed
# SUBDIRS, or in every subfolder with RECURSE except the EXCLUDE subfolders, which
# are libraries of their own) is a source. Public headers are included as
# "folder/file.h" from the tree root.
function(vantrel_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS;SUBDIRS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  foreach(sub ${ARG_SUBDIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.c)
  endforeach()
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(sub ${ARG_EXCLUDE})
      list(FILTER srcs EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${sub}/")
    endforeach()
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${globs})
  endif()
  if(NOT srcs)
    # A folder whose first sources are still to come: a header-only library for now.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE vantrel_warnings ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC vantrel_warnings ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Test files are compiled in batches of this many (0: one by one). Their cost is
# mostly code generation for the same GoogleTest templates in every file, which
# a batch does once; larger batches save more but rebuild more per edited file.
set(VANTREL_TEST_UNITY_BATCH 4 CACHE STRING "Test files compiled together in one translation unit (0: off)")

# vantrel_test_program(NAME <exe> LIBS ...): one GoogleTest program from every
# *_test.cpp in the current folder, each test registered with CTest. Files
# named after UNBATCHED (their file-local names clash with another file's in a
# batch) are compiled on their own.
function(vantrel_test_program name)
  cmake_parse_arguments(ARG "" "" "LIBS;PROPERTIES;UNBATCHED" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE VANTREL_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(VANTREL_TEST_UNITY_BATCH GREATER 0)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${VANTREL_TEST_UNITY_BATCH})
    foreach(file ${ARG_UNBATCHED})
      set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/${file} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endforeach()
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ${ARG_PROPERTIES})
endfunction()

# vantrel_unsanitized(DIRECTORY <dir> FILES <files...>): compiles the given sources
# without sanitizer instrumentation. Only for translation units that are mostly
# Boost.Beast/Asio template code: instrumented, each takes several minutes and
# gigabytes to compile (nine times the plain cost), while our own code around them
# stays instrumented and the sanitizer runtime still checks every allocation.
function(vantrel_unsanitized)
  cmake_parse_arguments(ARG "" "DIRECTORY" "FILES" ${ARGN})
  if(NOT VANTREL_SANITIZE)
    return()
  endif()
  foreach(f ${ARG_FILES})
    if(EXISTS ${CMAKE_SOURCE_DIR}/${ARG_DIRECTORY}/${f})
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${ARG_DIRECTORY}/${f}
        DIRECTORY ${CMAKE_SOURCE_DIR}/${ARG_DIRECTORY} ${CMAKE_BINARY_DIR}/${ARG_DIRECTORY}
        PROPERTIES COMPILE_OPTIONS "-fno-sanitize=all;-g1")
    endif()
  endforeach()
endfunction()
