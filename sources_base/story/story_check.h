// The story check: every script function runs once against the current event, then a top-level check delivers the
// story signals, the queued story starts and the queued invention events, each in a nested check of its own.
#pragma once

#include <cstdint>

// Thrown by a script operation or a block when something its story needs is missing; the block's handler ends the
// story being checked. A plain class: nothing but the id.
class CStoryWinException {
public:
    explicit CStoryWinException(int32_t id) : id(id) {}
    int32_t id;
};

// One story check; topLevel false for the nested checks the check itself runs.
bool Story_Check(bool topLevel);
// True when the story runs; with makeCurrent it becomes the story being checked.
bool st_Story(int id, int makeCurrent);
// True during the check in which the story (0: the story being checked) was begun.
bool st_StoryStart(int id);
// False when id is 0 or the story runs; now: into the running set at once with its start flag, otherwise queued
// to begin after the current top-level check.
bool StartStory(int id, bool now);

bool WIN(int id, bool history);

// The block protocol: runs when the story runs (it becomes the story being checked); body(setUp) runs its set-up
// when setUp is true and then its reactions; the story-end exception ends the story with its history entry.
template <typename Body>
void StoryBlock(int id, Body&& body) {
    if (!st_Story(id, 1)) return;
    try {
        body(st_StoryStart(0));
    } catch (const CStoryWinException&) {
        WIN(0, true);
    }
}
