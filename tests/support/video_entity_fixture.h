// Video entity tests without a window: the entity fixture (recording GL, asset folder), a fake clock, clips
// written into the asset folder at run time, and entities loaded from layout objects.
#pragma once

#include "kxlib/Game/game.h"
#include "kxlib/Game/videoentity.h"
#include "tests/support/entity_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/video_clip_writer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

class video_entity_test : public entity_test {
  protected:
    void SetUp() override {
        entity_test::SetUp();
        saved_pause_ = game::sumpausetime;
        game::sumpausetime = 0;
    }
    void TearDown() override {
        game::sumpausetime = saved_pause_;
        entity_test::TearDown();
    }

    // Writes the clip as an asset of that name.
    void write_clip(const std::string& name, const VideoClip& clip) const {
        ASSERT_EQ(write_video_clip(folder.dir.file(name), clip), "") << name;
    }
    // A video entity loaded from the layout object; gone before the asset folder and the recorder.
    videoentity& load(const std::string& layout) {
        auto e = std::make_unique<videoentity>();
        e->loadV(parse(layout));
        entities_.push_back(std::move(e));
        return *entities_.back();
    }

    FakeClock clock{1000};

  private:
    uint32_t saved_pause_ = 0;
    std::vector<std::unique_ptr<videoentity>> entities_;
};

} // namespace testsupport
