# "Varmuuskopioi…" and "Palauta varmuuskopio…". Included from tests/app/CMakeLists.txt.
kvartix_add_test(NAME test_backup SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_backup.cpp
                 LIBS kvartix_appfixture PkgConfig::LIBARCHIVE)
