/*
 * Takes the camera module through one cycle of start, request, collect and request again, and
 * checks the images it hands out. The module keeps its images and request state in globals, so the
 * fixture resets them before each test. Within the cycle the order matters, because each answer
 * depends on the calls before it.
 */
#include "kxlib/Multiplatform/camera.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The camera's images and state as a fresh process has them.
class CameraStub : public testing::Test {
  protected:
    void SetUp() override {
        for (auto& image : kxcamera::previews)
            image = kxcamera::camera_image_t{};
        kxcamera::picture = kxcamera::camera_image_t{};
        // The flags and the requested width and height are not reset here, so a test has to set
        // them before it reads them.
        SDL_AtomicSet(&kxcamera::internal_camera_picture_state, 0);
    }
};

} // namespace

TEST_F(CameraStub, APreviewBeforeInitialiseHasNoPixels) {
    const kxcamera::camera_image_t* preview = kxcamera::get_new_preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->pixels.empty());
}

TEST_F(CameraStub, ThePictureIsBlankReadyAtOnceAndCollectedOnce) {
    ASSERT_TRUE(kxcamera::initialise(7));
    EXPECT_EQ(kxcamera::flags, 7u);
    EXPECT_EQ(kxcamera::get_new_picture(), nullptr);

    EXPECT_TRUE(kxcamera::take_picture(320, 200));
    EXPECT_FALSE(kxcamera::take_picture(320, 200)); // not collected yet
    EXPECT_EQ(kxcamera::internal_picture_width, 320u);
    EXPECT_EQ(kxcamera::internal_picture_height, 200u);

    const kxcamera::camera_image_t* picture = kxcamera::get_new_picture();
    ASSERT_NE(picture, nullptr);
    // The picture is 640 x 480 although 320 x 200 was asked for.
    EXPECT_EQ(picture->width, 640);
    EXPECT_EQ(picture->height, 480);
    EXPECT_EQ(picture->format, 0);
    ASSERT_EQ(picture->pixels.size(), 640u * 480u);
    EXPECT_TRUE(std::all_of(picture->pixels.begin(), picture->pixels.end(),
                            [](const kx3d::color8u& p) { return p.c == 0; }));
    // Collecting uses the picture up: a second collection gives null, and a new request is
    // accepted again.
    EXPECT_EQ(kxcamera::get_new_picture(), nullptr);
    EXPECT_TRUE(kxcamera::take_picture(10, 10));

    const kxcamera::camera_image_t* preview = kxcamera::get_new_preview();
    EXPECT_EQ(preview, kxcamera::get_new_preview());
    EXPECT_EQ(preview->pixels.size(), 640u * 480u);
    kxcamera::terminate();
}
