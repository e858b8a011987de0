// The storyline chapters 860 to 868 of campaign type 2, where the player stands between empires 1 and 5: the trade
// pact, the spy mission and the choice of side, the siege, the war that wins the campaign, the alliance with empire
// 5, its watchers and the pause of the surrender offer. Single player only, inside a story check.
#pragma once

// Each runs its chapter's block of st_Elem_include.
void st_Elem_860();
void st_Elem_861();
void st_Elem_862();
void st_Elem_863();
void st_Elem_864();
void st_Elem_865();
void st_Elem_866();
void st_Elem_867();
void st_Elem_868();
