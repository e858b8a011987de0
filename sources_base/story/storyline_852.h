// The storyline chapters 852 and 854: the laboratory pact with a neighbouring empire (campaign type 2) and the
// garrison uprisings (campaign type 1). Single player only, inside a story check; each function is one chapter's
// block of st_Elem_include.
#pragma once

void st_Elem_852();
void st_Elem_854();

// The storyline chapters 856, 857 and 858 (storyline_856.cpp): the expedition to the mysterious planet, the bought
// alliance and the final campaign against empire 5 that wins campaign type 1.
void st_Elem_856();
void st_Elem_857();
void st_Elem_858();
