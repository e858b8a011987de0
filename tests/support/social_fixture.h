// The social client's surroundings for one test: a home folder for the user properties, a working folder for
// "social.json", the platform services fresh, the desktop platform layer and the client forgotten. Downloads
// left waiting are closed at the end (they never end by themselves on the desktop).
#pragma once

#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/Multiplatform/SocialPlatform.h"
#include "kxlib/Tools/TextServer.h"
#include "tests/support/asset_folder.h"
#include "tests/support/temp_home.h"
#include "tests/support/transfer_hook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

class SocialTest : public testing::Test {
  protected:
    void SetUp() override {
        DataManager::Terminate();
        DataManager::Initialise();
        PlatformUtils::Initialise();
        socialplatform::reset();
        Social::Reset();
        // The client localises texts: none cached by an earlier test may answer.
        TextServer::Terminate();
    }
    void TearDown() override {
        // First: a test's observer may hold what the test body owned.
        socialplatform::set_observer(nullptr);
        Social::Reset();
        socialplatform::reset();
        drop_downloads();
        TextServer::Terminate();
        DataManager::Terminate();
    }

    // Starts the client as the game loop does.
    void start() { Social::Initialise(window()); }
    static SDL_Window* window() {
        static char stand_in;
        return reinterpret_cast<SDL_Window*>(&stand_in);
    }
    // The messages waiting for the next frame.
    static std::vector<std::string> queued_messages() {
        return std::vector<std::string>(Social::messagequeue.begin(), Social::messagequeue.end());
    }

    TempHome home;
    asset_folder_t folder;
};

} // namespace testsupport
