# Which host entry points one plug-in exports, and from which routine: the one table of entry points
# (framework/exports.txt) joined with what the plug-in's line in cmake/VxPlugins.cmake says of
# itself. The build writes the .def file and the Linux aliases from it, and tests/check_qpx.cmake
# holds each shipped .qpx to it, so the two cannot read the table differently.

# vx_plugin_exports(<table> <label> "<own...>" "<omitted...>" <out>)
#   own:     entry points the plug-in defines itself: it exports them under their own name, also
#            those that have no shared routine.
#   omitted: entry points with a shared routine that the plug-in does not export.
# Sets <out> to one item per exported entry point, in table order: "ordinal:name:routine:argc".
# A name in own or omitted that the table lacks stops the configuration: a misspelt name would
# otherwise quietly leave the plug-in with the shared stub or without the export.
function(vx_plugin_exports table label own omitted out)
  file(STRINGS ${table} rows REGEX "^[0-9]")
  set(known "")
  set(result "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "[ \t]+" ";" fields "${row}")
    list(GET fields 0 ordinal)
    list(GET fields 1 name)
    list(GET fields 2 routine)
    list(GET fields 3 argc)
    list(APPEND known ${name})
    if(name IN_LIST own)
      set(routine ${name})
    elseif(routine STREQUAL "-" OR name IN_LIST omitted)
      continue()
    endif()
    list(APPEND result "${ordinal}:${name}:${routine}:${argc}")
  endforeach()
  foreach(name IN LISTS own omitted)
    if(NOT name IN_LIST known)
      message(FATAL_ERROR "${label}: ${name} is not an entry point of ${table}")
    endif()
  endforeach()
  foreach(name IN LISTS omitted)
    if(name IN_LIST own)
      message(FATAL_ERROR "${label}: ${name} is both its own export and omitted")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
