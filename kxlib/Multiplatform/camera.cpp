// The desktop's camera: blank images, and a picture that is ready as soon as it is requested.
#include "kxlib/Multiplatform/camera.h"

namespace kxcamera {

camera_image_t previews[2];
camera_image_t picture;
unsigned internal_picture_width = 0;
unsigned internal_picture_height = 0;
unsigned flags = 0;
SDL_atomic_t internal_camera_picture_state{0};
SDL_atomic_t internal_preview_write{0};
SDL_atomic_t internal_android_preview_written{0};

namespace {

constexpr int blank_width = 640;
constexpr int blank_height = 480;

// Sets the value and returns the previous one.
int atomic_set(SDL_atomic_t* a, int value) {
    int previous;
    do {
        previous = SDL_AtomicGet(a);
    } while (!SDL_AtomicCAS(a, previous, value));
    return previous;
}

void make_blank(camera_image_t& image) {
    image.pixels.assign(size_t(blank_width) * blank_height, kx3d::color8u(0u));
    image.width = blank_width;
    image.height = blank_height;
    image.format = 0;
}

} // namespace

bool initialise(unsigned f) {
    atomic_set(&internal_camera_picture_state, picture_idle);
    atomic_set(&internal_preview_write, 0);
    atomic_set(&internal_android_preview_written, 0);
    make_blank(previews[0]);
    make_blank(picture);
    flags = f;
    return true;
}

void terminate() {}

bool take_picture(unsigned width, unsigned height) {
    // One compare-and-swap, so two callers cannot both start a picture.
    if (!SDL_AtomicCAS(&internal_camera_picture_state, picture_idle, picture_requested)) return false;
    internal_picture_width = width;
    internal_picture_height = height;
    atomic_set(&internal_camera_picture_state, picture_ready);
    return true;
}

camera_image_t* get_new_preview() {
    return &previews[0];
}

camera_image_t* get_new_picture() {
    if (!SDL_AtomicCAS(&internal_camera_picture_state, picture_ready, picture_idle)) return nullptr;
    return &picture;
}

} // namespace kxcamera
