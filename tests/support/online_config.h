// Sample configuration files of the online services, as a deployment would ship them: "social.json" for the
// social client and "ads/ads.json" for the ads and analytics manager.
#pragma once

#include "tests/support/temp_dir.h"

#include <string>

namespace testsupport {

inline const char* const sample_social_json = R"({
  "FBAppID": "A",
  "ScoreAPIUrl": "http://127.0.0.1/score",
  "FBPostLink": "http://example.com/$APPID$/get",
  "FBPostName": "LOCTEXT_POST_NAME",
  "FBPostCaption": "",
  "FBPostActionsLinux": "[{'name':'Play'}]",
  "GameCenterIdPrefix": "qtv.",
  "enable": "1",
  "level_count": 12,
  "skipped": null
})";

inline const char* const sample_ads_json = R"({
  "interstitial": "ad1->ad2",
  "battle_won": "BattleWon",
  "frequency": 3,
  "debug": false,
  "unused": null
})";

inline void write_social_json(const TempDir& dir, const std::string& text = sample_social_json) {
    dir.write("social.json", text);
}

inline void write_ads_json(const TempDir& dir, const std::string& text = sample_ads_json) {
    dir.write("ads/ads.json", text);
}

} // namespace testsupport
