# Backup and restore of the data folder and the per-user settings folder, and the two commands
# of the menu "Tiedosto". Included from src/app/CMakeLists.txt.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET GLOBAL libarchive)

add_library(kvartix_backup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/backup.h ${CMAKE_CURRENT_LIST_DIR}/backup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backuparchive.cpp
  ${CMAKE_CURRENT_LIST_DIR}/backupcommands.h ${CMAKE_CURRENT_LIST_DIR}/backupcommands.cpp
)
target_include_directories(kvartix_backup PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(kvartix_backup PUBLIC kvartix_storage kvartix_ui kvartix_invoice
                                     PRIVATE PkgConfig::LIBARCHIVE)
