# The Debian package of both games: `cpack --config build/CPackConfig.cmake -B build/package` (scripts/package)
# makes quellmark-puzzles_<version>_<arch>.deb from the install rules with the prefix /usr, so the desktop layout.
# Its dependencies are found by dpkg-shlibdeps from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellmark-puzzles)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quellmark Games")
set(CPACK_PACKAGE_CONTACT "Quellmark Games <games@quellmark.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mahjong solitaire and colour nonograms")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Two casual puzzle games for the desktop, each with its own menu entry:
Mahjong Solitaire, in which matching pairs of free tiles are taken from layered layouts, and Colour Nonograms,
in which the cells of a hidden picture are opened from the clues of its rows and columns. Each has six packs of
twenty levels, trophies and up to seven players' profiles.")
# The install rules see the real prefix, /usr, and write the staging folder through DESTDIR: the menu entries
# name the programs by the paths they will have.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The OpenGL drivers are loaded at run time (libepoxy, EGL), so dpkg-shlibdeps cannot see them; a desktop has
# them, a bare machine gets them with the package.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quellmark.org/")
include(CPack)
