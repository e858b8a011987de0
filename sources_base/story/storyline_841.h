// The storyline chapters 841 to 850: invention 6 made cheap, the two planets after the first coloniser, empire 10's
// three fleets leaving planet 8044, the raider and the convoy, and the income deal with a friendly empire. Single
// player only, inside a story check; each function is one chapter's block.
#pragma once

void st_Elem_841();
void st_Elem_842();
void st_Elem_843();
void st_Elem_844();
void st_Elem_850();
