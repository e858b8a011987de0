// What the storyline chapters share: leaving a chapter from deep inside a step, the names their messages show, and
// the target they pick among an empire's planets.
#pragma once

// Ends the running chapter: the story check catches it and ends the story (WIN(0, true)).
[[noreturn]] void st_EndChapter();
// Empire e's name; "" outside the empire table.
const char* st_EmpireName(int e);
// Planet p's name; "" when no such planet lives.
const char* st_PlanetName(int p);
// Empire owner's planet of the least value (st_BolygoErtek) that the player has not lost sight of, the first of
// equals; 0 when none.
int st_WeakestPlanetInSight(int owner);
