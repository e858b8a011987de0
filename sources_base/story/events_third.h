// The event stories of the third campaign in st_BRnd_include: one block a story, 230, 2301, 231, 2311 and 232 to 239
// in this order, run on every story check of a single-player game after the hero stories. Legacy thread only, inside
// a story check.
#pragma once

void st_BRnd_230();
