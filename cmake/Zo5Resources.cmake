# zo_add_resources(<target> NAME <name> LIST <list>)
#   Compiles the resource list <list> (see tools/zorcc) into <target>: the collection is
#   registered while <target> is loaded. <name> must be unique among the collections of
#   one program.
# zo_add_resource_file(<target> LIST <list> OUTPUT <file>)
#   Writes the list as a "zres" file, registered at run time with
#   ZResource::registerResource; <target> is a custom target that builds it.
# Used in the tree and, through Zo5Config.cmake, from the installed package.
function(zo_add_resources target)
  cmake_parse_arguments(ARG "" "NAME;LIST" "" ${ARGN})
  if(NOT ARG_NAME OR NOT ARG_LIST)
    message(FATAL_ERROR "zo_add_resources(${target}): NAME and LIST are required")
  endif()
  get_filename_component(list "${ARG_LIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_zorcc")
  set(out "${dir}/zorcc_${ARG_NAME}.cpp")
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND Zo5::zorcc "${list}" -o "${out}" --name ${ARG_NAME} --depfile "${out}.d"
    DEPENDS "${list}" Zo5::zorcc
    DEPFILE "${out}.d"
    COMMENT "zorcc ${ARG_LIST}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()

function(zo_add_resource_file target)
  cmake_parse_arguments(ARG "" "LIST;OUTPUT" "" ${ARGN})
  if(NOT ARG_LIST OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "zo_add_resource_file(${target}): LIST and OUTPUT are required")
  endif()
  get_filename_component(list "${ARG_LIST}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(out "${ARG_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(dir "${out}" DIRECTORY)
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND Zo5::zorcc "${list}" -o "${out}" --binary --depfile "${out}.d"
    DEPENDS "${list}" Zo5::zorcc
    DEPFILE "${out}.d"
    COMMENT "zorcc --binary ${ARG_LIST}"
    VERBATIM)
  add_custom_target(${target} DEPENDS "${out}")
endfunction()
