// The opening stories of st_Begin_include: the short episodes that story 401 deals out over the first years of a
// campaign of type 1 or 2 (and the ones a campaign map starts). One block a story, run in id order on every story
// check of a single-player game. Legacy thread only, inside a story check.
#pragma once

// The blocks of stories 1 to 9, of 10 to 24, and of 51 (the reward of story 5), in that order.
void st_Begin_1();
void st_Begin_10();
void st_Begin_51();
