// The storyline chapters 830 to 840 of campaign type 3: the supernova planets, the research race, the war on empire
// 13, the planet held against five waves, the second-strongest enemy, empire 1's attack on the strongest planet, the
// domination of the known galaxy, the roaming fleet and the five colonies. Single player only, inside a story check.
#pragma once

// Each runs its chapter's block of st_Elem_include.
void st_Elem_830();
void st_Elem_831();
void st_Elem_832();
void st_Elem_834();
void st_Elem_835();
void st_Elem_836();
void st_Elem_837();
void st_Elem_839();
void st_Elem_840();
