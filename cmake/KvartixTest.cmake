# kvartix_add_test(NAME name SOURCES files... LIBS libs... [NO_SUPPORT])
# One Qt Test executable, run headless with a temporary home folder and a Finnish locale.
# NO_SUPPORT leaves out the modal seam's test support (and the widgets it brings), for
# tests of code that shows no dialogs.
function(kvartix_add_test)
  cmake_parse_arguments(T "NO_SUPPORT" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_NO_SUPPORT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kvartix_testsupport Qt6::Test)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/run-isolated.sh $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=fi_FI.UTF-8;LC_ALL=fi_FI.UTF-8;KVARTIX_BIN_DIR=${KVARTIX_BIN_DIR}"
    TIMEOUT 300)
endfunction()
