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
