# The "Ohjelma" menu and the program documents. Included from tests/app/CMakeLists.txt.
kvartix_add_test(NAME test_program_documents
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_program_documents.cpp
                 LIBS kvartix_about)
# The compiled version is checked against the project's own numbers.
target_compile_definitions(test_program_documents PRIVATE
                           KVARTIX_PROJECT_VERSION="${PROJECT_VERSION}")
# The test reads the manual and documents built beside the program.
if(TARGET kvartix_documents)
  add_dependencies(test_program_documents kvartix_documents)
endif()
