// The storyline chapters 820, 821 and 824: the hidden base of empire 10 with the envoy it hunts (campaign type 1),
// and the guarded planet of the partner empire (campaign type 2). Single player only, inside a story check.
#pragma once

// Each runs its chapter's block of st_Elem_include.
void st_Elem_820();
void st_Elem_821();
void st_Elem_824();
