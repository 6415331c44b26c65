# Small helpers shared by every library, test and benchmark of the tree.

set(ZO_WARNING_FLAGS -Wall -Wextra -Werror)
# Sanitizer instrumentation makes g++'s maybe-uninitialized analysis report false positives
# in optimised code (inside libstdc++'s <regex>, for one); plain builds keep the warning.
if(ZO_SANITIZE)
  list(APPEND ZO_WARNING_FLAGS -Wno-maybe-uninitialized)
endif()

# zo_add_library(<Name> EXPORT_DEFINE <MACRO> SOURCES ... [PUBLIC_LINK ...] [PRIVATE_LINK ...]
#                [DESCRIPTION <text>])
# One shared library per deliverable; headers are included by path from src/. Each one is
# installed with a pkg-config file <Name>.pc beside the CMake package.
function(zo_add_library name)
  cmake_parse_arguments(ARG "" "EXPORT_DEFINE;DESCRIPTION" "SOURCES;PUBLIC_LINK;PRIVATE_LINK;HEADERS" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  # Calls inside the library may be inlined even to exported functions.
  target_compile_options(${name} PRIVATE ${ZO_WARNING_FLAGS} -fno-semantic-interposition)
  target_compile_definitions(${name} PRIVATE ${ARG_EXPORT_DEFINE})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/zo5>)
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LINK} PRIVATE ${ARG_PRIVATE_LINK})
  set_target_properties(${name} PROPERTIES
    VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${name})
  add_library(Zo5::${name} ALIAS ${name})
  install(TARGETS ${name} EXPORT Zo5Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Public headers only: private ones (_p.h) stay in the tree.
  foreach(h IN LISTS ARG_HEADERS)
    get_filename_component(dir "${h}" DIRECTORY)
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}/src" "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    install(FILES ${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/zo5/${rel})
  endforeach()
  zo_install_pkgconfig(${name} "${ARG_DESCRIPTION}" ${ARG_PUBLIC_LINK})
endfunction()

# zo_install_pkgconfig(<Name> <description> <public links>...): <libdir>/pkgconfig/<Name>.pc.
# The prefix is found from the file's own place, so an install moved with --prefix or DESTDIR
# still points at itself. Public links to other Zo5 libraries become Requires at this version.
function(zo_install_pkgconfig name description)
  set(requires "")
  foreach(dep IN LISTS ARGN)
    string(REGEX REPLACE "^Zo5::" "" dep "${dep}")
    if(dep MATCHES "^Zo5[A-Za-z0-9]+$")
      list(APPEND requires "${dep} = ${PROJECT_VERSION}")
    endif()
  endforeach()
  list(JOIN requires ", " ZO_PC_REQUIRES)
  if(description STREQUAL "")
    set(description "Zo ${PROJECT_VERSION_MAJOR} library ${name}")
  endif()
  set(ZO_PC_NAME ${name})
  set(ZO_PC_DESCRIPTION "${description}")
  file(RELATIVE_PATH ZO_PC_PREFIX_FROM_PCDIR
    "${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig" "${CMAKE_INSTALL_PREFIX}")
  string(REGEX REPLACE "/$" "" ZO_PC_PREFIX_FROM_PCDIR "${ZO_PC_PREFIX_FROM_PCDIR}")
  file(RELATIVE_PATH ZO_PC_LIBDIR "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_FULL_LIBDIR}")
  file(RELATIVE_PATH ZO_PC_INCLUDEDIR "${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_FULL_INCLUDEDIR}/zo5")
  set(pc "${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/Zo5Library.pc.in" "${pc}" @ONLY)
  install(FILES "${pc}" DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# zo_add_test(<name> SOURCES ... [LINK ...]): one GoogleTest executable, run by ctest.
function(zo_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  find_package(GTest REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZO_WARNING_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZO_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data")
  if(TARGET zo_test_pch)
    target_precompile_headers(${name} REUSE_FROM zo_test_pch)
    target_compile_options(${name} PRIVATE -Winvalid-pch)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# zo_add_stress(<name> SOURCES ... [LINK ...]): a multi-thread stress program (tests/stress/),
# run for one second by ctest; scripts/tsan.sh runs it longer under ThreadSanitizer.
function(zo_add_stress name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZO_WARNING_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LINK})
  add_test(NAME ${name} COMMAND ${name} --seconds 1)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

# zo_add_benchmark(<name> SOURCES ... [LINK ...]): built in CI, never run as a test.
function(zo_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
  if(NOT ZO_BUILD_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZO_WARNING_FLAGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests/benchmarks)
  target_link_libraries(${name} PRIVATE ${ARG_LINK} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# zo_add_generator(<name> SOURCES ...): a build-time tool that produces sources.
function(zo_add_generator name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${ZO_WARNING_FLAGS})
endfunction()

# Python generators of data tables (tools/); the interpreter is found once for the whole tree.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

# zo_run_python_generator(<target> SCRIPT <script> INPUTS <path>... OUTPUT <file> COMMENT <text>):
# runs `<script> <inputs>... <output>` into the calling directory's build tree (generated/<file>)
# and compiles the output into <target>. Each generator writes a depfile of every file it read
# (tools/zogen.py), so a folder given as input is tracked file by file.
function(zo_run_python_generator target)
  cmake_parse_arguments(ARG "" "SCRIPT;OUTPUT;COMMENT" "INPUTS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(out ${dir}/${ARG_OUTPUT})
  set(deps ${ARG_SCRIPT} ${PROJECT_SOURCE_DIR}/tools/zogen.py)
  foreach(in IN LISTS ARG_INPUTS)
    if(NOT EXISTS "${in}")
      message(FATAL_ERROR "${ARG_OUTPUT}: generator input ${in} not found")
    endif()
    if(NOT IS_DIRECTORY "${in}")
      list(APPEND deps ${in})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${CMAKE_COMMAND} -E env ZO_GEN_DEPFILE=${out}.d
            ${Python3_EXECUTABLE} -B ${ARG_SCRIPT} ${ARG_INPUTS} ${out}
    DEPENDS ${deps}
    DEPFILE ${out}.d
    COMMENT "${ARG_COMMENT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

# zo_generate_metaobject(<target> HEADERS ...): meta-object code of marked classes; the
# installed package provides the same file.
include(${CMAKE_CURRENT_LIST_DIR}/Zo5MetaObject.cmake)

# zo_add_resources / zo_add_resource_file: compiled-in and run-time resource collections; the
# installed package provides the same file.
include(${CMAKE_CURRENT_LIST_DIR}/Zo5Resources.cmake)

# zo_generate_lalr_tables: parse tables from a grammar file (tools/lalr).
include(${CMAKE_CURRENT_LIST_DIR}/ZoLalr.cmake)
# zo_add_plugin(<target> HEADERS ...): a plug-in module with its metadata block; the
# installed package provides the same file.
include(${CMAKE_CURRENT_LIST_DIR}/Zo5Plugin.cmake)
# zo_add_ztest(<name> SOURCES ... HEADERS ...): a program of the unit-test library under ctest;
# the installed package provides the same file.
include(${CMAKE_CURRENT_LIST_DIR}/Zo5Test.cmake)
