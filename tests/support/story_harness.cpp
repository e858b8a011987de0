/*
 * Writes the templates as a text file for the game's own loader, then finds shown lines by
 * template id rather than by list position.
 */
#include "tests/support/story_harness.h"

#include "sources_base/world/routines_texts.h"

namespace testsupport {

StoryGameInfo::StoryGameInfo(const std::vector<std::pair<int, std::string>>& templates) {
    std::string file;
    for (const auto& [id, text] : templates) file += std::to_string(id) + " " + text + "\r\n";
    folder_.write("dataraw/text/gameinfo.txt", file);
    LoadGameInfo();
    ClearGameInfo();
}

StoryGameInfo::~StoryGameInfo() {
    ClearGameInfo();
}

std::optional<StoryGameInfo::line_t> StoryGameInfo::shown(int id) {
    for (int k = 0; k < GameInfoMut; ++k) {
        const int t = GameInfo[k].index;
        // A shown line keeps its template's position in GameInfoList, so that is range-checked
        // before the ids are compared.
        if (t < 0 || t >= GameInfoListMut || GameInfoList[t].id != id) continue;
        return line_t{static_cast<const char*>(GameInfo[k].szoveg), GameInfo[k].szam};
    }
    return std::nullopt;
}

int StoryGameInfo::count() {
    return GameInfoMut;
}

} // namespace testsupport
