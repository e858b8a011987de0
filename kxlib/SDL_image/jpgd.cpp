// The jpgd call over libjpeg-turbo. libjpeg reports fatal errors by calling back; the callback jumps out of
// the decode, so nothing between the setjmp and the jump may need a destructor.
#include "kxlib/SDL_image/jpgd.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

namespace jpgd {
namespace {

struct error_t {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    bool cut_short;
};

[[noreturn]] void on_error(j_common_ptr info) {
    std::longjmp(reinterpret_cast<error_t*>(info->err)->jump, 1);
}

// Warnings are quiet; only a file that ends inside its image data counts as a failure, because libjpeg
// would fill the missing rows with grey and call it a success.
void on_message(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<error_t*>(info->err)->cut_short = true;
}

void no_output(j_common_ptr) {}

} // namespace

unsigned char* decompress_jpeg_image_from_memory(const unsigned char* data, int size, int* width, int* height,
                                                 int* components, int requested, unsigned char* out) {
    if (!data || size <= 0 || !width || !height || !components) return nullptr;
    if (requested != 1 && requested != 3 && requested != 4) return nullptr;
    unsigned char* const header_only = reinterpret_cast<unsigned char*>(uintptr_t(1));

    jpeg_decompress_struct info;
    error_t error;
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = on_error;
    error.pub.emit_message = on_message;
    error.pub.output_message = no_output;
    error.cut_short = false;
    // Volatile: these change after the setjmp and are read after a jump back to it.
    unsigned char* volatile allocated = nullptr;
    volatile bool created = false;

    if (setjmp(error.jump)) {
        if (created) jpeg_destroy_decompress(&info);
        std::free(allocated);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    created = true;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || (info.num_components != 1 && info.num_components != 3) ||
        (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
         info.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    *width = int(info.image_width);
    *height = int(info.image_height);
    *components = info.num_components;
    if (out == header_only) {
        jpeg_destroy_decompress(&info);
        return header_only;
    }

    info.out_color_space = requested == 1 ? JCS_GRAYSCALE : requested == 3 ? JCS_RGB : JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    if (int(info.output_width) != *width || int(info.output_height) != *height ||
        info.output_components != requested) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    const size_t row_bytes = size_t(info.output_width) * size_t(requested);
    unsigned char* pixels = out;
    if (!pixels) {
        allocated = static_cast<unsigned char*>(std::malloc(row_bytes * info.output_height));
        if (!allocated) {
            jpeg_destroy_decompress(&info);
            return nullptr;
        }
        pixels = allocated;
    }
    // A file cut short fails: its missing rows are not worth decoding (a few bytes may claim a huge image).
    while (info.output_scanline < info.output_height && !error.cut_short) {
        JSAMPROW row = pixels + size_t(info.output_scanline) * row_bytes;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) break;
    }
    const bool complete = info.output_scanline == info.output_height;
    if (complete) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (!complete || error.cut_short) {
        std::free(allocated);
        return nullptr;
    }
    return pixels;
}

} // namespace jpgd
