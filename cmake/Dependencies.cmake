# Platform libraries, all from Debian's packages, as imported targets.
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_NET REQUIRED IMPORTED_TARGET SDL2_net)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(TOMMATH REQUIRED IMPORTED_TARGET libtommath)
pkg_check_modules(TOMCRYPT REQUIRED IMPORTED_TARGET libtomcrypt)
# Debian's libtomcrypt is built with LibTomMath's descriptor; its headers declare it only on request.
set_property(TARGET PkgConfig::TOMCRYPT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LTM_DESC USE_LTM)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
