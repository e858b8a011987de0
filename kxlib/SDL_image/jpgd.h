// The jpgd JPEG decoder's call, served here by Debian's libjpeg-turbo: a JPEG held in memory decoded into
// 1, 3 or 4 bytes a pixel.
#pragma once

namespace jpgd {

// Reads size bytes of a JPEG file; on success stores width, height and the file's component count (1 or 3).
// requested is the bytes per output pixel: 1 grey, 3 RGB, 4 RGBA with alpha 255 (grey images give the level
// in R, G and B). out null: the pixels are allocated with malloc and returned (the caller frees them);
// out the pointer value 1: only the headers are read and 1 is returned; any other out: a buffer of width x
// height x requested bytes, filled row by row and returned. Null on failure, a file cut short included.
unsigned char* decompress_jpeg_image_from_memory(const unsigned char* data, int size, int* width, int* height,
                                                 int* components, int requested, unsigned char* out);

} // namespace jpgd
