// The camera as the library sees it: preview frames and still pictures. Mobile platforms fill them from a
// camera thread; the desktop has no camera and hands out 640 x 480 transparent black images.
#pragma once

#include "kxlib/kx3d/kx3d.h"

#include <SDL_atomic.h>

#include <vector>

namespace kxcamera {

struct camera_image_t {
    std::vector<kx3d::color8u> pixels; // row after row
    int width = 0;
    int height = 0;
    int format = 0; // always 0 here
};

// Fills the first preview and the picture with blank images and keeps flags. Always true here.
bool initialise(unsigned flags);
void terminate();
// Requests a picture of that size; false while one is requested or waiting to be collected.
bool take_picture(unsigned width, unsigned height);
// The latest preview frame (no pixels before initialise).
camera_image_t* get_new_preview();
// The picture once it is ready, then null until the next take_picture.
camera_image_t* get_new_picture();

// Picture states.
enum : int { picture_idle = 0, picture_requested = 1, picture_ready = 2 };

extern camera_image_t previews[2];
extern camera_image_t picture;
extern unsigned internal_picture_width;
extern unsigned internal_picture_height;
extern unsigned flags;
extern SDL_atomic_t internal_camera_picture_state;
extern SDL_atomic_t internal_preview_write;
extern SDL_atomic_t internal_android_preview_written;

} // namespace kxcamera
