// The first chapters of the main storyline, run in st_Elem_include in id order: the evacuation of a doomed planet
// (801), the threatened planet with its spy search and invention 183 (802), empire 10's offensive (804), an empty
// chapter (805), the infiltrated planet (806) and the meeting at planet 8070 (807). Single player, inside a story
// check.
#pragma once

void st_Elem_801();
void st_Elem_802();
void st_Elem_804();
void st_Elem_805();
void st_Elem_806();
void st_Elem_807();
