// The help browser's files: the topic index ("help/helpmain.txt") and a page ("help/page.txt"), in that order in
// the input. The index is read; its first topic (made when it has none) is pointed at the page, which is laid
// out, counted and given its line table; then every command, run and subtopic mark is looked up, each subtopic
// chosen and the window scrolled over the page, as the help screen does.
#include "fuzz/fuzz_support.h"
#include "sources_base/help/help_files.h"
#include "sources_base/help/help_screen.h"
#include "sources_base/world/legacy_reset.h"

#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const names[] = {"dataraw/help/helpmain.txt", "dataraw/help/page.txt"};
    const fuzz::session_t session;
    const std::vector<std::string> parts = fuzz::split(data, size, 2);
    fuzz::asset_files_t files;
    for (size_t i = 0; i < parts.size(); ++i) files.add(names[i], parts[i]);
    Legacy_ResetAll();

    HelpReadIndex();
    if (MaxTopic == 0) {
        AllTopics[0] = {};
        MaxTopic = 1;
    }
    std::snprintf(AllTopics[0].TopicFajl, sizeof AllTopics[0].TopicFajl, "page.txt");
    HelpValasztTopic(0);
    volatile int sink = 0;
    for (int pos = 0; pos <= HelpOldalHossz; ++pos) {
        if (FindCommand(pos)) sink = sink + HelpParancsAtugras(pos) + HelpAktSzin + HelpAktFont;
        sink = sink + FindSorVege(pos) + hlpFindNextLine(pos);
    }
    for (int pos = 0; pos <= HelpOldalHossz; pos += 97) sink = sink + ScanLastCol(pos) + ScanLastFnt(pos);
    for (int line = 0; line < HelpSorSzam; line += 7) sink = sink + GetRemainingPixels(line) + hlpGotoLine(line);
    for (int j = 0; j < AllTopics[0].SubTopicSzam + 2; ++j) {
        HelpValasztSubTopic(j);
        sink = sink + SubTopicPos;
    }
    for (int k = 0; k < HelpKepSzam; ++k) sink = sink + HelpKepSlot(HelpKepNevek[k], int(std::char_traits<char>::length(HelpKepNevek[k])));
    (void)sink;
    Legacy_ResetAll();
    return 0;
}
