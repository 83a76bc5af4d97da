# The Debian package made from the build (cmake/Packaging.cmake) holds both games in the desktop layout and
# depends on the libraries the program links. Needs dpkg-deb and dpkg-shlibdeps (scripts/setup installs them).
find_program(QEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARGET game AND QEL_DPKG_SHLIBDEPS)
  add_test(NAME Package.DebianPackageHoldsBothGamesAndTheLibrariesTheyLink
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/check_package.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR})
  set_tests_properties(Package.DebianPackageHoldsBothGamesAndTheLibrariesTheyLink PROPERTIES TIMEOUT 600)
endif()
