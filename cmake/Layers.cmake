# Layer rules kept in the build, not in prose.
#
# trelvix_layer(name DIR dir [RECURSE] [NO_WIDGETS] DEPS ...): a static library of every .cpp under
# `dir` (new files are picked up at the next configure). There is one include root, the repository
# root: every project include names its folder (#include "data/model/Session.h").
# A folder with no sources yet gives an interface target, so later layers can already name it.
#
# NO_WIDGETS: the target must not use QtWidgets. It may not link Widgets or PrintSupport, and a check
# test (layer_rules) compiles a probe that includes <QWidget> with the target's flags and expects that
# compile to fail.
set(TRELVIX_NO_WIDGET_TARGETS "" CACHE INTERNAL "")

function(trelvix_layer name)
  cmake_parse_arguments(L "RECURSE;NO_WIDGETS" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(L_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  endif()
  foreach(ex IN LISTS L_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(L_NO_WIDGETS)
    foreach(lib IN LISTS L_DEPS)
      if(lib MATCHES "Widgets|PrintSupport")
        message(FATAL_ERROR "${name} is a layer without widgets but links ${lib}")
      endif()
    endforeach()
  endif()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_DEPS})
  endif()
  if(L_NO_WIDGETS)
    set(TRELVIX_NO_WIDGET_TARGETS ${TRELVIX_NO_WIDGET_TARGETS} ${name} CACHE INTERNAL "")
  endif()
endfunction()

# trelvix_loaded_module(module OBJECTS objects SOURCES ... LIBS ...): a module the program loads on first
# use (platform/ProgramModule), built beside the program and installed in lib/trelvix. Its code is the
# object library `objects` (hidden symbols, position-independent), which test programs and the
# simulator link straight in.
function(trelvix_loaded_module module)
  cmake_parse_arguments(M "" "OBJECTS" "SOURCES;LIBS" ${ARGN})
  add_library(${M_OBJECTS} OBJECT ${M_SOURCES})
  set_target_properties(${M_OBJECTS} PROPERTIES POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${M_OBJECTS} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${M_OBJECTS} PUBLIC ${M_LIBS})

  add_library(${module} MODULE $<TARGET_OBJECTS:${M_OBJECTS}>)
  target_link_libraries(${module} PRIVATE ${M_LIBS})
  set_target_properties(${module} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/app)
  install(TARGETS ${module} LIBRARY DESTINATION lib/trelvix)
endfunction()
