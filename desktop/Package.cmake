# A Debian package of the install tree: `cpack -G DEB` in the build folder
# (scripts/package.sh does the build and this in one step).
set(CPACK_PACKAGE_NAME korvalis)
set(CPACK_PACKAGE_VENDOR "Korvalis")
set(CPACK_PACKAGE_CONTACT "Korvalis developers <korvalis@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velocity of detonation recorder: download and analysis")
set(CPACK_PACKAGE_DESCRIPTION "Downloads tests from the hand-held VOD recorder over a serial line, shows each channel as a graph and measures the velocity of detonation; with korvalis-cli for the same work from scripts.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY korvalis)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
# The runtime libraries are read off the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
