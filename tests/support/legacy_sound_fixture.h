// A test fixture for the legacy sound engine and interface: the sound module's fixture (fake clock, mixer on a
// fake device, asset layer, resource registry, counted assertions) with the working folder moved into a
// temporary folder that the test fills with sound files, and the legacy tables reset before and after.
#pragma once

#include "sources_base/world/legacy_reset.h"
#include "tests/support/log_capture.h"
#include "tests/support/sound_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class LegacySoundFixture : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        oldcwd_ = cwd;
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        Legacy_ResetAll();
    }
    void TearDown() override {
        // The engine's sounds go while the sound module still stands.
        Legacy_ResetAll();
        EXPECT_EQ(chdir(oldcwd_.c_str()), 0);
        SoundFixture::TearDown();
    }

    // A stereo WAVE of constant samples, frames long, written under the folder (whatever its extension says:
    // the loaders go by the contents).
    void write_sound(const std::string& relative, int frames, int16_t value = 1000) const {
        dir.write(relative, constant_wav(frames, value));
    }

    // The length of the interface click the tests write as "dataraw/sounds/ingame/click1.ogg".
    static constexpr int click_frames = 1000;

    TempDir dir;
    LogCapture log;

private:
    std::string oldcwd_;
};

} // namespace testsupport
