# A Debian package of Kestrin: the programs, the bridge and the embedded compiler, the desktop
# files. `cpack` in the build folder writes it; tools/release/make-release.sh also signs it for
# the update check.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kestrin")
set(CPACK_PACKAGE_CONTACT "Kestrin developers <dev@kestrin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Editor for Inno Setup scripts, compiling them under Wine")
set(CPACK_PACKAGE_DESCRIPTION
    "Kestrin edits Inno Setup scripts as lists of entries and as highlighted text, and compiles \
them into Windows setup programs with the real Inno Setup compiler under Wine.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KESTRIN_WEBSITE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The libraries the programs link come from dpkg-shlibdeps; Wine runs the compiler, and the
# 32-bit side of Wine runs natively or under the emulator.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The patched editor library travels in the package itself.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_INSTALL_PREFIX}/lib/kestrin")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wine (>= 8.0), wine64")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine32, qemu-user (>= 1:9.0), binfmt-support, xchm")
include(CPack)
