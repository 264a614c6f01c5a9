# The "Ohjelma" menu: about box, text viewer and the commands that show the program documents.
# Included from src/app/CMakeLists.txt.

# A part missing from project(VERSION) counts as 0, so the header always compiles.
foreach(part MAJOR MINOR PATCH TWEAK)
  set(KVARTIX_FILE_VERSION_${part} ${PROJECT_VERSION_${part}})
  if(NOT KVARTIX_FILE_VERSION_${part} MATCHES "^[0-9]+$")
    set(KVARTIX_FILE_VERSION_${part} 0)
  endif()
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
               ${CMAKE_CURRENT_BINARY_DIR}/generated/app/version.h @ONLY)

add_library(kvartix_about STATIC
  ${CMAKE_CURRENT_LIST_DIR}/aboutform.h ${CMAKE_CURRENT_LIST_DIR}/aboutform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tformversion.h ${CMAKE_CURRENT_LIST_DIR}/tformversion.cpp
  ${CMAKE_CURRENT_LIST_DIR}/programcommands.h ${CMAKE_CURRENT_LIST_DIR}/programcommands.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/generated/app/version.h
)
target_include_directories(kvartix_about PUBLIC
  ${CMAKE_SOURCE_DIR}/src ${CMAKE_CURRENT_BINARY_DIR}/generated)
target_link_libraries(kvartix_about PUBLIC kvartix_ui Qt6::Widgets Qt6::Gui)
qt_add_resources(kvartix_about kvartix_about_images
  PREFIX /kvartix/about
  BASE ${CMAKE_SOURCE_DIR}/resources/docs
  FILES ${CMAKE_SOURCE_DIR}/resources/docs/emblem.png
)

# The installed program finds its documents in <prefix>/share/kvartix, relative to itself.
file(RELATIVE_PATH documents_from_bin
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/kvartix)
target_compile_definitions(kvartix_about PRIVATE KVARTIX_DOCUMENTS_FROM_BIN="${documents_from_bin}")
