# Writes the lines of a load baseline (vx_registry_dump's output, one entry a line in host order)
# with one thing changed, for the test of the benchmark's start check:
#   NO_LAST_ENTRY   the last entry left out
#   OTHER_KIND      the last condition registered as an action: the same entries with the same
#                   parameter types in the same order, one of them of another kind
#   OTHER_TYPE      the first parameter of all given another type code: the same entries of each
#                   kind, one parameter type changed
#   LAST_ENTRY_TYPE the last entry's parameter types changed, the other entries as they are: its
#                   last parameter given another type code, or, when it takes none, one parameter
# Stops when the lines have nothing to change, so that the test never runs on an unchanged copy.
#   cmake -DIN=<lines> -DOUT=<file> -DVARIANT=<variant> -P baseline_variant.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${IN} lines)
set(changed "${lines}")

if(VARIANT STREQUAL "NO_LAST_ENTRY")
  string(REGEX REPLACE "VX_BASELINE_[A-Z]+\\([^\n]*\\)\n$" "" changed "${lines}")
elseif(VARIANT STREQUAL "OTHER_KIND")
  string(FIND "${lines}" "VX_BASELINE_CONDITION(" at REVERSE)
  if(at GREATER_EQUAL 0)
    string(SUBSTRING "${lines}" 0 ${at} head)
    string(SUBSTRING "${lines}" ${at} -1 tail)
    string(REPLACE "VX_BASELINE_CONDITION(" "VX_BASELINE_ACTION(" tail "${tail}")
    set(changed "${head}${tail}")
  endif()
elseif(VARIANT STREQUAL "OTHER_TYPE")
  if(lines MATCHES "ParamType\\(([0-9]+)\\)")
    string(FIND "${lines}" "${CMAKE_MATCH_0}" at)
    string(LENGTH "${CMAKE_MATCH_0}" length)
    math(EXPR after "${at} + ${length}")
    math(EXPR other "${CMAKE_MATCH_1} + 1")
    string(SUBSTRING "${lines}" 0 ${at} head)
    string(SUBSTRING "${lines}" ${after} -1 tail)
    set(changed "${head}ParamType(${other})${tail}")
  endif()
elseif(VARIANT STREQUAL "LAST_ENTRY_TYPE")
  if(lines MATCHES "(VX_BASELINE_[A-Z]+)\\(([^\n]*)\\)\n$")
    set(macro ${CMAKE_MATCH_1})
    set(parameters "${CMAKE_MATCH_2}")
    string(LENGTH "${lines}" length)
    string(LENGTH "${CMAKE_MATCH_0}" last_length)
    math(EXPR head_length "${length} - ${last_length}")
    string(SUBSTRING "${lines}" 0 ${head_length} head)
    if(parameters STREQUAL "")
      set(parameters "ParamType(1), kPrompt")
    elseif(parameters MATCHES "^(.*)ParamType\\(([0-9]+)\\)(, kPrompt)$")
      math(EXPR other "${CMAKE_MATCH_2} + 1")
      set(parameters "${CMAKE_MATCH_1}ParamType(${other})${CMAKE_MATCH_3}")
    endif()
    set(changed "${head}${macro}(${parameters})\n")
  endif()
else()
  message(FATAL_ERROR "unknown variant '${VARIANT}'")
endif()

if(changed STREQUAL lines)
  message(FATAL_ERROR "${IN} has nothing for the variant ${VARIANT} to change")
endif()
get_filename_component(source ${IN} NAME)
file(WRITE ${OUT} "// ${source} with one change: ${VARIANT}.\n${changed}")
