# zo_add_plugin(<target> HEADERS <header>... [SOURCES <source>...] [DEPENDS <file>...]
#               [OUTPUT_DIRECTORY <dir>] [ZMOC_OPTIONS <option>...])
# Builds a plug-in module: runs zmoc on the headers (the class with Z_PLUGIN_METADATA gets
# its metadata block and the plug-in exports) and links the core library. DEPENDS names
# the metadata JSON files, so that editing one rebuilds the block. Used in the tree and,
# through Zo5Config.cmake, from the installed package.
function(zo_add_plugin target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIRECTORY" "HEADERS;SOURCES;DEPENDS;ZMOC_OPTIONS" ${ARGN})
  if(NOT ARG_HEADERS)
    message(FATAL_ERROR "zo_add_plugin(${target}): no HEADERS given")
  endif()
  add_library(${target} MODULE ${ARG_SOURCES})
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_zmoc")
  foreach(header IN LISTS ARG_HEADERS)
    get_filename_component(abs "${header}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    get_filename_component(name "${abs}" NAME_WE)
    set(out "${dir}/zmoc_${name}.cpp")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
      COMMAND Zo5::zmoc "${abs}" -o "${out}" --include "${abs}" ${ARG_ZMOC_OPTIONS}
      DEPENDS "${abs}" ${ARG_DEPENDS} Zo5::zmoc
      COMMENT "zmoc ${header} (plug-in)"
      VERBATIM)
    target_sources(${target} PRIVATE "${out}")
    set_property(GLOBAL APPEND PROPERTY ZO_ZMOC_HEADERS "${abs}")
  endforeach()
  # The same check as zo_generate_metaobject's, when both are loaded (as in the package).
  if(COMMAND _zo_queue_metaobject_check)
    _zo_queue_metaobject_check(${target} zo_add_plugin)
  endif()
  target_link_libraries(${target} PRIVATE Zo5::Zo5Core)
  if(ARG_OUTPUT_DIRECTORY)
    set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}")
  endif()
endfunction()
