// The heroes of the third campaign (stories 220 to 229) and the dismissal of a hero's ships, the first part of
// st_BRnd_include. Legacy thread only, inside a story check of a single-player game.
#pragma once

// The dismissal handler, then the hero blocks 220 to 229 in id order.
void st_BRnd_heroes();
