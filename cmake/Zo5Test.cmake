# zo_add_ztest(<name> SOURCES ... [HEADERS <headers with test classes>...] [LINK ...] [ARGS ...])
# A test program of the unit-test library, registered with ctest; its exit code counts the
# failures. Headers that declare test classes go through the meta-object generator. Used in
# the tree and, through Zo5Config.cmake, from the installed package.
function(zo_add_ztest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;HEADERS;LINK;ARGS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_HEADERS})
  target_link_libraries(${name} PRIVATE Zo5::Zo5Test ${ARG_LINK})
  if(ARG_HEADERS)
    zo_generate_metaobject(${name} HEADERS ${ARG_HEADERS})
  endif()
  add_test(NAME ${name} COMMAND ${name} ${ARG_ARGS})
endfunction()
