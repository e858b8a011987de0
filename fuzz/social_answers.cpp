// The social client's and the score client's readers of answers from outside: "social.json", then a
// friends leaderboard query whose friend list, level scores and display names come from the input.
#include "fuzz/fuzz_support.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Multiplatform/DataManager.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Multiplatform/Social.h"
#include "kxlib/Multiplatform/SocialPlatform.h"
#include "tests/support/transfer_hook.h"

#include <string>
#include <vector>

namespace {

void social_frame() {
    PlatformUtils::Refresh();
    Social::Refresh();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    // social.json, the friend list, the level scores, the names.
    const std::vector<std::string> parts = fuzz::split(data, size, 4);
    {
        fuzz::asset_files_t files;
        files.add("social.json", parts[0]);
        JSONFile::ResetPreprocessor();
        DataManager::Initialise();
        PlatformUtils::Initialise();
        socialplatform::reset();
        Social::Reset();
        static char window_stand_in;
        Social::Initialise(reinterpret_cast<SDL_Window*>(&window_stand_in));
        socialplatform::dbguserid = "1001";

        int answered = 0;
        Social::Score_GetLevelScores2(5, 10, 0, true, true,
                                      [&answered](std::vector<Social::score_record_t>&, uint32_t, int,
                                                  const std::string&) { ++answered; });
        social_frame(); // the made-up user id
        if (parts.size() > 1) Social_SetConfigParam("FBLastResult", parts[1]);
        social_frame();
        const std::vector<testsupport::download_t> downloads = testsupport::pending_downloads();
        if (!downloads.empty()) testsupport::complete_download(downloads.front().id, parts.size() > 2 ? parts[2] : "");
        if (!Social::requestqueue.empty() && parts.size() > 3) {
            Social_SetConfigParam("FBLastResult", parts[3]);
            social_frame();
        }
        // Every query ends with an answer of some kind.
        if (Social::scorequery_cb && Social::requestqueue.empty() && testsupport::pending_downloads().empty())
            std::abort();
        testsupport::drop_downloads();
        Social::Reset();
        socialplatform::reset();
        DataManager::Terminate();
    }
    JSONFile::ResetPreprocessor();
    return 0;
}
