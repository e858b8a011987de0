// The application frame without a window: a screen that records every call it gets (and can consume events,
// stop pointers or act from inside a call), and fixtures that reset the frame around each test, one with the
// GL device on a recorder and the 2D layer started so that frames render, both on a fake clock.
#pragma once

#include "kxlib/Game/game.h"
#include "kxlib/Game/screen.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "tests/support/asset_folder.h"
#include "tests/support/fake_clock.h"
#include "tests/support/gl_recorder.h"

#include <SDL_events.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// Every call as "tag:call", in one log shared by the screens of a test.
class recording_screen : public screen {
  public:
    recording_screen(std::string tag, std::vector<std::string>* log) : tag_(std::move(tag)), log_(log) {}

    // Run after a call is logged, with the call's name.
    std::function<void(recording_screen&, const std::string&)> hook;
    bool consume_any = false;      // anyEvent sets the type to 0
    bool consume_keyboard = false; // keyboardEvent sets the type to 0
    bool pass_pointers = true;     // what touchEvent and mouseEvent answer
    std::vector<pointer_t> pointers;
    std::vector<uint32_t> event_types; // of anyEvent
    float alpha_at_fade_in = -1;

    void update(uint32_t, uint32_t) override { note("update"); }
    void render() override { note("render"); }
    void initialise() override { note("initialise"); }
    void terminate() override { note("terminate"); }
    void activate() override { note("activate"); }
    void deactivate() override { note("deactivate"); }
    void fadeInFinished() override {
        alpha_at_fade_in = alpha;
        note("fadeInFinished");
    }
    void fadeOutStarted() override { note("fadeOutStarted"); }
    void anyEvent(SDL_Event* event) override {
        event_types.push_back(event->type);
        if (consume_any) event->type = 0;
        note("anyEvent");
    }
    bool touchEvent(const pointer_t& pointer) override {
        pointers.push_back(pointer);
        note("touchEvent");
        return pass_pointers;
    }
    bool mouseEvent(const pointer_t& pointer) override {
        pointers.push_back(pointer);
        note("mouseEvent");
        return pass_pointers;
    }
    void keyboardEvent(SDL_Event* event) override {
        if (consume_keyboard) event->type = 0;
        note("keyboardEvent");
    }
    void windowEvent(SDL_Event*) override { note("windowEvent"); }
    void userEvent(SDL_Event*) override { note("userEvent"); }
    void appStateChanged(bool active) override { note(active ? "appStateChanged(1)" : "appStateChanged(0)"); }
    void screenSizeChanged(uint32_t width, uint32_t height) override {
        note("screenSizeChanged(" + std::to_string(width) + "," + std::to_string(height) + ")");
    }

  private:
    void note(const std::string& call) {
        if (log_) log_->push_back(tag_ + ":" + call);
        if (hook) hook(*this, call);
    }
    std::string tag_;
    std::vector<std::string>* log_;
};

// The frame reset before and after each test, an 800 x 600 window with a 640 x 480 logical window, and the
// fake clock at 1000 ms.
class game_test : public testing::Test {
  protected:
    void SetUp() override {
        game::reset();
        kx3d::resize(800, 600);
        game::m_logical_window_width = 640;
        game::m_logical_window_height = 480;
        game::m_manual_logical_window = true;
    }
    void TearDown() override { game::reset(); }

    // Registers a recording screen (owned by the registry) and returns it.
    recording_screen* add(const std::string& name, uint32_t layer, bool active = true) {
        auto* s = new recording_screen(name, &log);
        game::registerScreen(s, name, layer);
        if (active) game::activateScreen(string_hash_t(name), 0);
        return s;
    }
    // The entries of the log that end with the call.
    std::vector<std::string> calls(const std::string& call) const {
        std::vector<std::string> out;
        for (const std::string& entry : log)
            if (entry.size() > call.size() && entry.compare(entry.size() - call.size(), call.size(), call) == 0 &&
                entry[entry.size() - call.size() - 1] == ':')
                out.push_back(entry);
        return out;
    }

    FakeClock clock;
    std::vector<std::string> log;
};

// As game_test, with frames that render: the GL device on a recorder and the 2D layer on the shipped programs.
class game_frame_test : public game_test {
  protected:
    void SetUp() override {
        game_test::SetUp();
        kx2d::initialise();
        gl.reset();
    }
    void TearDown() override {
        game_test::TearDown();
        kx2d::terminate();
    }

    recorded_device_t device;
    gl_recorder_t& gl = device.gl;
    asset_folder_t folder{QTV_DATA_DIR};
};

} // namespace testsupport
