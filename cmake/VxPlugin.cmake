# vx_add_plugin(<target> CODE <code> [NODE] [IMAGE_BANK] [TAVREL] SOURCES <files...> [WINDOWS_LIBS <libs...>]
#               [OWN_EXPORTS <entry points...>] [OMITTED_EXPORTS <entry points...>])
# Builds one plug-in from the shared framework and engine link (and the node core with NODE, the
# image-bank routines with IMAGE_BANK): a .qpx DLL in the Windows build, a shared object of the same
# exports in the Linux build. TAVREL (implied by IMAGE_BANK) imports the host's runtime library: by
# ordinal through an import library in the Windows build, left to the loading process in the Linux one.
# OWN_EXPORTS and OMITTED_EXPORTS: as on a plug-in's line of cmake/VxPlugins.cmake.

file(GLOB VX_FRAMEWORK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/framework/*.cpp)
file(GLOB VX_ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
file(GLOB VX_NODE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/node/*.cpp)
file(GLOB VX_IMAGE_BANK_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/image_bank/*.cpp)
set(VX_TAVREL_DEF ${PROJECT_SOURCE_DIR}/platform/Tavrel.def)

# The import library of the host's runtime library, made from the project's own .def file.
if(WIN32)
  find_program(VX_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
  set(VX_TAVREL_IMPLIB ${PROJECT_BINARY_DIR}/tavrel/libtavrel.a)
  add_custom_command(OUTPUT ${VX_TAVREL_IMPLIB}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/tavrel
    COMMAND ${VX_DLLTOOL} -d ${VX_TAVREL_DEF} -l ${VX_TAVREL_IMPLIB}
    DEPENDS ${VX_TAVREL_DEF}
    COMMENT "Import library of Tavrel.dll")
  add_custom_target(vx_tavrel_implib DEPENDS ${VX_TAVREL_IMPLIB})
  # The shipped files carry no symbols or debug information (about half of each file is the debug
  # information of the statically linked C++ runtime); it stays in the build tree, in a debug file
  # beside each linked image, which the shipped file names in its .gnu_debuglink section.
  find_program(VX_OBJCOPY NAMES i686-w64-mingw32-objcopy REQUIRED)
endif()
set(VX_EXPORT_TABLE ${PROJECT_SOURCE_DIR}/framework/exports.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VX_EXPORT_TABLE})
include(${CMAKE_CURRENT_LIST_DIR}/VxExports.cmake)

# Writes the .def file (Windows) and the alias header (Linux) of one plug-in into `dir`.
function(vx_generate_exports library own omitted dir)
  vx_plugin_exports(${VX_EXPORT_TABLE} ${library} "${own}" "${omitted}" exports)
  set(def "LIBRARY \"${library}\"\nEXPORTS\n")
  set(aliases "// Generated from framework/exports.txt for ${library}.\n")
  foreach(export IN LISTS exports)
    string(REPLACE ":" ";" fields "${export}")
    list(GET fields 0 ordinal)
    list(GET fields 1 name)
    list(GET fields 2 routine)
    list(GET fields 3 argc)
    math(EXPR bytes "${argc} * 4")
    string(APPEND def "    ${name} = ${routine}@${bytes} @${ordinal}\n")
    if(NOT routine STREQUAL name)
      string(APPEND aliases "VX_EXPORT_ALIAS(${name}, ${routine})\n")
    endif()
  endforeach()
  file(MAKE_DIRECTORY ${dir})
  file(CONFIGURE OUTPUT ${dir}/${library}.def CONTENT "${def}" @ONLY)
  file(CONFIGURE OUTPUT ${dir}/vx_export_aliases.h CONTENT "${aliases}" @ONLY)
endfunction()

function(vx_add_plugin target)
  cmake_parse_arguments(ARG "NODE;IMAGE_BANK;TAVREL" "CODE" "SOURCES;WINDOWS_LIBS;OWN_EXPORTS;OMITTED_EXPORTS" ${ARGN})
  if(WIN32)
    set(library ${target}.qpx)
  else()
    set(library ${target}.so)
  endif()
  set(gen ${PROJECT_BINARY_DIR}/generated/${target})
  vx_generate_exports(${library} "${ARG_OWN_EXPORTS}" "${ARG_OMITTED_EXPORTS}" ${gen})

  set(sources ${VX_FRAMEWORK_SOURCES} ${VX_ENGINE_SOURCES} ${ARG_SOURCES})
  if(ARG_NODE)
    list(APPEND sources ${VX_NODE_SOURCES})
  endif()
  if(ARG_IMAGE_BANK)
    list(APPEND sources ${VX_IMAGE_BANK_SOURCES})
    set(ARG_TAVREL TRUE)
  endif()
  if(WIN32)
    list(APPEND sources ${gen}/${library}.def)
  endif()
  add_library(${target} SHARED ${sources})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${gen})
  target_compile_definitions(${target} PRIVATE VX_PLUGIN_CODE_${ARG_CODE}=1)
  set_target_properties(${target} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/plugins
                                             RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/plugins)
  if(WIN32)
    set_target_properties(${target} PROPERTIES SUFFIX ".qpx")
    target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++ -Wl,--no-undefined)
    target_link_libraries(${target} PRIVATE ${ARG_WINDOWS_LIBS})
    if(ARG_TAVREL)
      add_dependencies(${target} vx_tavrel_implib)
      target_link_libraries(${target} PRIVATE ${VX_TAVREL_IMPLIB})
    endif()
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_SOURCE_DIR}/dist
      COMMAND ${VX_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
      COMMAND ${VX_OBJCOPY} --strip-all --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
              $<TARGET_FILE:${target}> ${PROJECT_SOURCE_DIR}/dist/$<TARGET_FILE_NAME:${target}>)
  else()
    set_target_properties(${target} PROPERTIES SUFFIX ".so")
  endif()
endfunction()
