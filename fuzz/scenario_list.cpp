// The scenario menu's text files: the input split at its first two 0 bytes is a description file (".dsc", read as
// every one of the fixed set), the default highscore tables ("fabscr.txt") and a stored name; the list is built,
// a time added and the list freed.
#include "fuzz/fuzz_support.h"
#include "sources_base/scenario/highscores.h"
#include "sources_base/scenario/scenario_list.h"
#include "sources_base/shell/options.h"
#include "sources_base/world/legacy_reset.h"

#include <string>

namespace {
const char* const fuzz_scenario_names[] = {"attack", "espion", "hands", "intruders", "lightheart", "neighbors",
                                           "protect", "quick", "ring", "scylla", "snowball", "spying", "swarm",
                                           "tactical"};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::session_t session;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\0', first + 1);
    const std::string description = input.substr(0, first);
    const std::string defaults = first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
    const std::string stored = second == std::string::npos ? "" : input.substr(second + 1);

    fuzz::asset_files_t files;
    for (const char* name : fuzz_scenario_names) files.add(std::string("dataraw/scenario/") + name + ".dsc", description);
    files.add("dataraw/text/fabscr.txt", defaults);
    Legacy_ResetAll();
    setRegKey("attack_crc", stored.c_str());
    setRegKey("attack_name_00", stored.c_str());
    LoadScenarioList();
    LoadScenarioDescription("scenario\\attack.dsc");
    AddHighscore("attack", stored.c_str(), int32_t(size));
    ElertEHighscoret("ring", 50);
    UnLoadScenarioList();
    Legacy_ResetAll();
    return 0;
}
