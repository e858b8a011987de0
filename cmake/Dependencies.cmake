# Platform libraries, all from Debian's packages, as imported targets.
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
