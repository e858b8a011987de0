// A headless harness for story scripts: the game-information templates the scripts show, written as the program's
// "gameinfo.txt" and read by its own loader, and the lines they show on the galaxy map looked up by template id.
#pragma once

#include "tests/support/asset_folder.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A working folder whose "gameinfo.txt" holds the templates (id, format text), loaded into the game's list.
class StoryGameInfo {
  public:
    explicit StoryGameInfo(const std::vector<std::pair<int, std::string>>& templates);
    ~StoryGameInfo();

    struct line_t {
        std::string text;
        int colour = 0;
    };
    // The shown line of the template id; none when no such line shows.
    static std::optional<line_t> shown(int id);
    // How many lines show.
    static int count();

  private:
    asset_folder_t folder_;
};

} // namespace testsupport
