# What `cmake --install` puts where, and the .deb that `make package` builds:
# the programs, the user guide beside them, a desktop launcher and its icons.

install(TARGETS quorvel-render quorvel-dwells quorvel-palette RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(QUORVEL_WINDOW)
  install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The Help command looks for the guide in the doc folder (share/doc/quorvel),
# found from the program's own place in <prefix>/bin.
set(QUORVEL_GUIDE_DIR ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/user-guide.md docs/formats.md docs/palettes.md DESTINATION ${QUORVEL_GUIDE_DIR})
install(DIRECTORY docs/images DESTINATION ${QUORVEL_GUIDE_DIR} FILES_MATCHING PATTERN "*.png")

if(QUORVEL_WINDOW)
  install(FILES packaging/quorvel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  add_subdirectory(packaging)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "Quorvel developers")
set(CPACK_PACKAGE_CONTACT "Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "color Mandelbrot pictures through an editable boundary table")
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvel turns a precomputed Mandelbrot dwell matrix into a 24-bit picture. \
The colors come from a small table of color boundaries that you edit in a dialog \
and keep in a text file; the picture is saved as a .BMP file. Command-line tools \
make dwell matrices, render pictures without a display (BMP or PNG) and import \
palettes and gradients from other fractal and image programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4)")
# The C and C++ runtime dependencies are found from the programs themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
