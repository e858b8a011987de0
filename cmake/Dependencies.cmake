# Platform libraries, all from Debian's packages, as imported targets.
find_package(PkgConfig REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_NET REQUIRED IMPORTED_TARGET SDL2_net)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
# Tremor, the integer Ogg Vorbis decoder. Nothing that links kxlib may link libvorbis itself: Tremor's symbols
# share its names.
pkg_check_modules(VORBISIDEC REQUIRED IMPORTED_TARGET vorbisidec)
# libvorbis's encoder, for the test fixture tool that writes Ogg files (a program of its own, see above).
pkg_check_modules(VORBISENC REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(TOMMATH REQUIRED IMPORTED_TARGET libtommath)
pkg_check_modules(TOMCRYPT REQUIRED IMPORTED_TARGET libtomcrypt)
# Debian's libtomcrypt is built with LibTomMath's descriptor; its headers declare it only on request.
set_property(TARGET PkgConfig::TOMCRYPT APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LTM_DESC USE_LTM)
# libsodium's Ed25519: the seats' keys and the signed turns of a network game.
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)
pkg_check_modules(GLEW REQUIRED IMPORTED_TARGET glew)
# FFmpeg for the video bridge (interface/).
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat)
pkg_check_modules(AVCODEC REQUIRED IMPORTED_TARGET libavcodec)
pkg_check_modules(AVUTIL REQUIRED IMPORTED_TARGET libavutil)
pkg_check_modules(SWSCALE REQUIRED IMPORTED_TARGET libswscale)
# SDL2_ttf with FreeType, under the library's wrapped-text rendering.
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
# SDL2_image for BMP, cursors, icons and TGA beside our PNG and JPEG loaders; libjpeg-turbo under the JPEG layer.
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
# libsquish (DXT decoding of textures) has no pkg-config file.
find_library(SQUISH_LIB squish REQUIRED)
find_package(OpenGL REQUIRED)
