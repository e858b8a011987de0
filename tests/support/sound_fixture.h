// A test fixture for the sound module: the fake clock, the mixer on a fake device, the asset layer with files
// in memory, the resource registry and an empty channel table; all reset again afterwards.
#pragma once

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/kxsnd/kxsnd.h"
#include "kxlib/kxres/kxres.h"
#include "tests/support/audio_fixtures.h"
#include "tests/support/fake_clock.h"

#include <SDL_assert.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class SoundFixture : public testing::Test {
protected:
    void SetUp() override {
        kxsnd::terminate();
        kxsnd::sdl_mixer_status = 0;
        kxsnd::real_mix_max_volume = 128;
        // A test without this fixture may have registered a sound (even an empty one, for a file it lacked): it
        // would be found again here under the same name instead of this test's file.
        kxres::terminate();
        AssetHelper::Reset();
        AssetHelper::Initialise();
        kxres::initialise();
        kxsnd::initialise();
        SDL_SetAssertionHandler(count_assertion, this);
    }
    void TearDown() override {
        SDL_SetAssertionHandler(nullptr, nullptr);
        kxsnd::terminate();
        kxsnd::sdl_mixer_status = 0;
        kxsnd::real_mix_max_volume = 128;
        kxres::terminate();
        AssetHelper::Reset();
    }

    void put_file(const std::string& name, const std::string& bytes) {
        files_.push_back(std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end()));
        AssetHelper::addonfiles[name] = files_.back().get();
    }

    // A stereo WAVE of constant samples, frames long.
    static std::string constant_wav(int frames, int16_t value) {
        return make_wav(std::vector<int16_t>(size_t(frames) * 2, value), 2, 44100);
    }

    FakeClock clock{1000};
    FakeAudioDevice device;
    int assertions = 0;

private:
    static SDL_AssertState count_assertion(const SDL_AssertData*, void* self) {
        ++static_cast<SoundFixture*>(self)->assertions;
        return SDL_ASSERTION_IGNORE;
    }
    std::vector<std::unique_ptr<std::vector<unsigned char>>> files_;
};

} // namespace testsupport
