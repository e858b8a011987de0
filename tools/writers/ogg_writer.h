// The Ogg Vorbis writer: float samples encoded with libvorbis into the bytes of an Ogg file. It may only be linked
// into programs that do not link kxlib (libvorbis and the library's decoder, Tremor, share symbol names): the
// fixture tool of the sound tests and the data generator's sound program.
#pragma once

#include <string>
#include <vector>

namespace writers {

// frames x channels samples in -1..1, channels interleaved, at the given rate, encoded at a variable bit rate of
// the given quality (-0.1 .. 1); the stream's serial number is fixed, so the same samples give the same bytes.
// Empty when the parameters are refused (1 or 2 channels, a rate of 8000 Hz or more, whole frames).
std::string encode_ogg_vorbis(const std::vector<float>& samples, int channels, int rate, float quality = 0.4f);

} // namespace writers
