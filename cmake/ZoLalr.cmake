# zo_generate_lalr_tables(<target> GRAMMAR <file> CLASS <name> OUTPUT <basename>)
#   Runs tools/lalr on the grammar at build time: <basename>.h declares struct <name> with the
#   parse tables, the terminal, nonterminal and rule names and the keyword table,
#   <basename>.cpp (compiled into <target>) holds them. The header is found by its bare name
#   from <target>'s sources only; include it from private sources. Any conflict in the grammar
#   fails the build.
function(zo_generate_lalr_tables target)
  cmake_parse_arguments(ARG "" "GRAMMAR;CLASS;OUTPUT" "" ${ARGN})
  if(NOT ARG_GRAMMAR OR NOT ARG_CLASS OR NOT ARG_OUTPUT)
    message(FATAL_ERROR "zo_generate_lalr_tables(${target}): GRAMMAR, CLASS and OUTPUT are required")
  endif()
  get_filename_component(grammar "${ARG_GRAMMAR}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_lalr")
  set(header "${dir}/${ARG_OUTPUT}.h")
  set(source "${dir}/${ARG_OUTPUT}.cpp")
  add_custom_command(OUTPUT "${header}" "${source}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND lalr "${grammar}" --header "${header}" --source "${source}" --class ${ARG_CLASS}
    DEPENDS "${grammar}" lalr
    COMMENT "lalr ${ARG_GRAMMAR}"
    VERBATIM)
  target_sources(${target} PRIVATE "${source}" "${header}")
  target_include_directories(${target} PRIVATE "${dir}")
endfunction()
