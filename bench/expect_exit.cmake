# Runs a program (under the emulator, when one is given) and holds it to its exit code and, when
# MESSAGE is not empty, to its error output, which must match that regular expression.
#   cmake -DEMULATOR=<emulator or empty> -DPROGRAM=<program> -DARGS=<arguments, space-separated>
#         -DEXIT=<code> [-DMESSAGE=<regex>] -P expect_exit.cmake
cmake_minimum_required(VERSION 3.25)

separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${args} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE errors)
set(failed FALSE)
if(NOT code STREQUAL EXIT)
  message(SEND_ERROR "${PROGRAM} exited with ${code}, expected ${EXIT}")
  set(failed TRUE)
endif()
if(NOT MESSAGE STREQUAL "" AND NOT errors MATCHES "${MESSAGE}")
  message(SEND_ERROR "${PROGRAM} wrote nothing matching\n  ${MESSAGE}")
  set(failed TRUE)
endif()
if(failed)
  message(FATAL_ERROR "its error output:\n${errors}")
endif()
