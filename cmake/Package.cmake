# The Debian package, made by `cpack -G DEB` from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvenhale)
set(CPACK_PACKAGE_CONTACT "Vantorel developers <vantorel@orvenhale.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TLS certificate checker for hosts on the network")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Vantorel tells which TLS certificate a network host presents and whether it\n"
    "is valid now. Its window takes host names, IPv4 and IPv6 addresses, blocks\n"
    "and ranges, scans many at once and lists address, port, subject, issue and\n"
    "expiry dates and status; rows can be viewed as certificates and saved as\n"
    "HTML, text or XML reports.\n"
    "\n"
    "vantorel-scan does the same from the command line, for scripts and\n"
    "scheduled checks, with tab-separated, JSON lines or CSV output.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Folders as Debian wants them, whatever the builder's umask.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTOREL_MAKER_PRODUCT_PAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
