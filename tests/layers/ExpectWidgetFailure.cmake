# Builds TARGET in BUILD_DIR and succeeds only when the build fails on the missing QWidget header.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET}: a layer without widgets compiled a use of QWidget")
endif()
if(NOT "${out}${err}" MATCHES "QWidget")
  message(FATAL_ERROR "${TARGET}: the probe failed for another reason:\n${out}${err}")
endif()
message(STATUS "${TARGET}: QWidget is out of reach, as it should be")
