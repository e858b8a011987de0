// The story videos: a full-window video played to its end with the game clock held, for the story scripts, the
// campaign intros, the end of a game and the console. Presentation: it waits on the game screen.
#pragma once

// Plays the video (its legacy ".bik" name) with the game clock held, then moves the clock past the time it took so
// that the game does not catch it up. Nothing for a null or empty name; nothing plays while cut-scenes are off.
// Legacy thread.
void st_ShowAnim(const char* name);
