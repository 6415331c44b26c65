# zo_generate_metaobject(<target> HEADERS <header>...)
# Runs the meta-object code generator (zmoc) on each header and compiles its output into
# <target>. The output lies in <target>'s build tree and includes the header by its
# absolute path; a generator error names file and line and fails the build. Used in the
# tree and, through Zo5Config.cmake, from the installed package (Zo5::zmoc either way).
function(zo_generate_metaobject target)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  if(NOT ARG_HEADERS)
    message(FATAL_ERROR "zo_generate_metaobject(${target}): no HEADERS given")
  endif()
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_zmoc")
  foreach(header IN LISTS ARG_HEADERS)
    get_filename_component(abs "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(name "${abs}" NAME_WE)
    set(out "${dir}/zmoc_${name}.cpp")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND Zo5::zmoc "${abs}" -o "${out}" --include "${abs}"
      DEPENDS "${abs}" Zo5::zmoc
      COMMENT "zmoc ${header}"
      VERBATIM)
    target_sources(${target} PRIVATE "${out}")
  endforeach()
endfunction()
