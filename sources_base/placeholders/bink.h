// Stand-in for the legacy side of the cut-scene video bridge until it lands: whether a video is open, and its
// close call, recorded in the call log.
#pragma once

// A video is open on the game screen's video entity.
extern bool bink_playing;
// Closes the open video; recorded. The stand-in clears bink_playing.
void CloseBink();
