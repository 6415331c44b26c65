# zo_generate_metaobject(<target> HEADERS <header>...)
# Runs the meta-object code generator (zmoc) on each header and compiles its output into
# <target>. The output lies in <target>'s build tree and includes the header by its
# absolute path; a generator error names file and line and fails the build. Used in the
# tree and, through Zo5Config.cmake, from the installed package (Zo5::zmoc either way).
#
# At the end of configuration the target's sources are checked for a header that marks a
# class (Z_OBJECT, Z_GADGET, Z_NAMESPACE) but that no target gives to zmoc, which would
# otherwise surface only as an undefined meta-object at link time. A header listed in the
# target's sources is an error; one merely lying next to a listed .cpp file is a warning,
# as it may belong to another target. Set the target property ZO_ZMOC_CHECK to OFF to skip
# the check for a target whose meta-object code comes from elsewhere.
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
    set_property(GLOBAL APPEND PROPERTY ZO_ZMOC_HEADERS "${abs}")
  endforeach()
  _zo_queue_metaobject_check(${target} zo_generate_metaobject)
endfunction()

# Queues the header check of <target> for the end of the top-level directory, when every
# target's sources and every zmoc run are known.
function(_zo_queue_metaobject_check target caller)
  get_property(queued TARGET ${target} PROPERTY _ZO_ZMOC_CHECK_QUEUED)
  if(queued)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY _ZO_ZMOC_CHECK_QUEUED ON)
  # A deferred call expands its arguments only when it runs: pass the values, not the names.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
    CALL _zo_check_metaobject_headers [[${target}]] [[${caller}]])")
endfunction()

# True in <out> when <file> has a line using a marker, not in a directive, a macro body,
# a comment or a string.
function(_zo_header_marks_class file out)
  set(${out} FALSE PARENT_SCOPE)
  file(STRINGS "${file}" lines REGEX "Z_(OBJECT|GADGET|NAMESPACE)")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[ \t]*(#|//|/\\*|\\*)" OR line MATCHES "\\\\[ \t]*$" OR line MATCHES "\"")
      continue()
    endif()
    if(line MATCHES "(^|[^A-Za-z0-9_])Z_(OBJECT|GADGET|NAMESPACE)([^A-Za-z0-9_]|$)")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(_zo_check_metaobject_headers target caller)
  get_target_property(enabled ${target} ZO_ZMOC_CHECK)
  if(NOT enabled AND NOT enabled STREQUAL "enabled-NOTFOUND")
    return()
  endif()
  get_property(processed GLOBAL PROPERTY ZO_ZMOC_HEADERS)
  get_target_property(sources ${target} SOURCES)
  get_target_property(base ${target} SOURCE_DIR)
  set(listed "")
  set(absSources "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(abs "${source}" ABSOLUTE BASE_DIR "${base}")
    list(APPEND absSources "${abs}")
  endforeach()
  set(errors "")
  set(warnings "")
  foreach(abs IN LISTS absSources)
    set(candidates "")
    set(adjacent FALSE)
    if(abs MATCHES "\\.(h|hh|hpp|hxx)$")
      set(candidates "${abs}")
    elseif(abs MATCHES "\\.(cpp|cc|cxx|c\\+\\+)$")
      set(adjacent TRUE)
      string(REGEX REPLACE "\\.[^./]*$" "" stem "${abs}")
      foreach(ext h hh hpp hxx)
        if(EXISTS "${stem}.${ext}" AND NOT "${stem}.${ext}" IN_LIST absSources)
          list(APPEND candidates "${stem}.${ext}")
        endif()
      endforeach()
    endif()
    foreach(header IN LISTS candidates)
      if(header IN_LIST processed OR NOT EXISTS "${header}" OR IS_DIRECTORY "${header}")
        continue()
      endif()
      _zo_header_marks_class("${header}" marks)
      if(NOT marks)
        continue()
      endif()
      if(adjacent)
        list(APPEND warnings "${header}")
      else()
        list(APPEND errors "${header}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES warnings)
  foreach(header IN LISTS warnings)
    message(WARNING "${caller}(${target}): ${header}, next to a source of ${target}, "
      "marks a class for zmoc but is not among the HEADERS of any zmoc run; if it belongs to "
      "${target}, add it to HEADERS, or its meta-object code will be missing at link time.")
  endforeach()
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "${caller}(${target}): these sources of ${target} mark a class for "
      "zmoc but are not among the HEADERS of any zmoc run, so their meta-object code would be "
      "missing at link time; add them to HEADERS:\n  ${text}")
  endif()
endfunction()
