# `cmake --install`: the programs to bin/, their documents to share/kvartix/ (the program
# looks there first, see programDocumentsFolder()), and a Debian package through CPack.
# The desktop entry, metadata and icon are installed by resources/desktop.

install(TARGETS kvartix kvartix-passwd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${KVARTIX_BIN_DIR}/ohje.pdf ${KVARTIX_BIN_DIR}/version_history.txt
              ${KVARTIX_BIN_DIR}/eula.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kvartix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvartix)
# All four numbers: a new build of the same release must still be a newer package.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Varnholt Works")
set(CPACK_PACKAGE_CONTACT "Varnholt Works <tuki@varnholt.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Invoicing for small Finnish businesses")
set(CPACK_PACKAGE_DESCRIPTION
    "Kvartix keeps billing companies, periods, customers and products, and writes invoices with \
a Finnish reference number and a virtual bank barcode. Invoices are printed, saved as PDF or \
sent by e-mail. All data lives in local SQLite files.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://varnholt.example/kvartix")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries are found by dpkg-shlibdeps; what is used without linking is named here:
# the fonts the layouts are drawn with, Qt's own Finnish texts, and xdg-email.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, xdg-utils")
include(CPack)
