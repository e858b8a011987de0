// The storyline chapters 808 to 818: the ground strike, the siege ship, the laboratory partnership, the waiting
// chapter, the cheap market, empire 10's planet with the self-destruct building, the deadly triangle, empire 10's
// outpost, empire 11's raider and the outpost chapter with its marker. Single player only, inside a story check;
// each function is one chapter's block.
#pragma once

void st_Elem_808();
void st_Elem_809();
void st_Elem_810();
void st_Elem_811();
void st_Elem_813();
void st_Elem_814();
void st_Elem_815();
void st_Elem_816();
void st_Elem_817();
void st_Elem_818();
