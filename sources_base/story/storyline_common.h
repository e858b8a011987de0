// What the storyline chapters share: their end, the names their messages show, and the target they pick among an
// empire's planets.
#pragma once

// Ends the chapter being checked (WIN(0, true)). The caller leaves its reaction; the block's later reactions are
// still tested in the same check, as every reaction of a block is.
void st_EndChapter();
// A chapter that cannot go on (an empire or planet its first check needs is missing): the story-end exception,
// which the block catches to end the story; nothing more of the block runs.
[[noreturn]] void st_ChapterCannotGoOn();
// Empire e's name; "" outside the empire table.
const char* st_EmpireName(int e);
// Planet p's name; "" when no such planet lives.
const char* st_PlanetName(int p);
// Empire owner's planet of the least value (st_BolygoErtek) that the player has not lost sight of, the first of
// equals; 0 when none.
int st_WeakestPlanetInSight(int owner);
