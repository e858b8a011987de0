// The frame-animation player: one "ZelvoAni" animation at a time (palette-indexed, run-length coded frames,
// optionally packed with LZSS), fetched through the file loader, decoded at its frame rate into a 32-bit pixel
// buffer and uploaded as an RGB image into the texture the screen passes each frame. Every size, count and offset
// of the file is checked against the file and the decoder's work areas. Legacy thread.
#pragma once

#include <cstdint>

struct textureDescriptor_;

// The fixed header: magic, version, type flags, frames, width, height, blocks, then the palette block.
constexpr int ANIM_HEADER_SIZE = 791;
constexpr int ANIM_PALETTE_BLOCK = 772; // "Pal " and 256 entries of red, green, blue
constexpr int ANIM_WORK_AREA = 65500;   // the LZSS input and the run-length data after unpacking, at most
constexpr int ANIM_MAX_SIDE = 2048;     // larger pictures are refused
constexpr uint16_t ANIM_PALETTE = 2, ANIM_256_COLOURS = 4, ANIM_PACKED = 0x20;

// Requests an animation (forgetting a different one requested before); it loads when the file loader has it.
void InitAnim(const char* name, bool loop, bool prebuffer, float fps, bool vector);
// Advances the animation at most at its frame rate and uploads the new frame into the texture.
void PlayAnimVector(textureDescriptor_* texture);
void FreeAnim();
// The loaded file's name, "" when none is loaded; valid until the next clip is loaded or freed.
const char* GetAnimFile();
int GetAnimMaxFrames();
int GetAnimFrame();
void StopAnim();
void FrissitAnim();
void copytext();
void PlayAnimFrame(int, int);
// The palette table from a palette block (colour bytes from 4 bytes in).
void AnimMakePaletteTable(const uint8_t* block, bool vector);

// Pixel conversions of the palette: red x 65536 + green x 256 + blue; the 16-bit screen's reports and yields 0.
uint32_t ConvertPixel3(uint8_t red, uint8_t green, uint8_t blue);
uint32_t ConvertPixel2(uint8_t red, uint8_t green, uint8_t blue);

// The decoders, for the player and its tests. lzss_unpack answers the bytes written (at most capacity);
// rle_decode writes at most count pixels and answers false when the frame ended early (input used up or a run
// past the end).
int lzss_unpack(const uint8_t* in, int length, uint8_t* out, int capacity);
bool rle_decode(const uint8_t* in, int length, const uint32_t* palette, uint32_t* pixels, int count);
