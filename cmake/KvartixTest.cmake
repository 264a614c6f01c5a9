# kvartix_add_test(NAME name SOURCES files... LIBS libs... [NO_SUPPORT] [SCREEN name])
# One Qt Test executable, run headless with a temporary home folder and a Finnish locale.
# NO_SUPPORT leaves out the modal-seam support library, and with it Qt Widgets.
# The headless screen is tests/support/screen-<SCREEN>.json: "desktop" (1920 x 1080) unless
# a test asks for another.
function(kvartix_add_test)
  cmake_parse_arguments(T "NO_SUPPORT" "NAME;SCREEN" "SOURCES;LIBS" ${ARGN})
  if(NOT T_SCREEN)
    set(T_SCREEN desktop)
  endif()
  set(screen "${CMAKE_SOURCE_DIR}/tests/support/screen-${T_SCREEN}.json")
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} Qt6::Test)
  # Header-only helpers such as support/filesizelimit.h, also for tests without the support library.
  target_include_directories(${T_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  if(NOT T_NO_SUPPORT)
    target_link_libraries(${T_NAME} PRIVATE kvartix_testsupport)
  endif()
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${T_NAME}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/run-isolated.sh $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen};LANG=fi_FI.UTF-8;LC_ALL=fi_FI.UTF-8;KVARTIX_BIN_DIR=${KVARTIX_BIN_DIR}"
    TIMEOUT 300)
endfunction()
