# Layer rules kept in the build, not in prose.
#
# trelvix_no_widgets(target): the target must not use QtWidgets. Its include path never holds the
# QtWidgets headers, and a check test (layer_rules) compiles a probe that includes <QWidget> with
# the target's flags and expects that compile to fail.
set(TRELVIX_NO_WIDGET_TARGETS "" CACHE INTERNAL "")

function(trelvix_no_widgets target)
  get_target_property(libs ${target} LINK_LIBRARIES)
  foreach(lib IN LISTS libs)
    if(lib MATCHES "Widgets|PrintSupport")
      message(FATAL_ERROR "${target} is a layer without widgets but links ${lib}")
    endif()
  endforeach()
  set(TRELVIX_NO_WIDGET_TARGETS ${TRELVIX_NO_WIDGET_TARGETS} ${target} CACHE INTERNAL "")
endfunction()
