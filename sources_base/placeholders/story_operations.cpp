// Stand-in for the campaign set-up; see the header.
#include "sources_base/placeholders/story_operations.h"

#include "sources_base/placeholders/call_log.h"
#include "sources_base/story/story.h"

void InitStory(int mode) {
    Placeholder_Record("InitStory", mode);
    // The engine's part of the set-up; the storyline and map choice are the later issue's.
    Story_ClearLists();
}
