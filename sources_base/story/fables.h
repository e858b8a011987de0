// The fables of st_Fable_include: one block a story, 301 to 305 and 307 to 316 in id order, run on every story check
// of a single-player game. Legacy thread only, inside a story check.
#pragma once

void st_Fable_301();
