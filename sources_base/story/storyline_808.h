// The storyline chapters 808 to 818: the ground strike, the siege ship, the laboratory partnership, the waiting
// chapter, the cheap market, empire 10's planet with the self-destruct building, the deadly triangle, empire 10's
// outpost, empire 11's raider and the outpost chapter with its marker. Single player only, inside a story check;
// each function is one chapter's block.
#pragma once

void st_Line_808();
void st_Line_809();
void st_Line_810();
void st_Line_811();
void st_Line_813();
void st_Line_814();
void st_Line_815();
void st_Line_816();
void st_Line_817();
void st_Line_818();
