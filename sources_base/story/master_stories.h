// The master stories of a campaign (400 to 406) and the developer stories (902 to 918): script blocks the story
// check runs after every script function, in every game. Legacy thread only, inside a story check.
#pragma once

// Runs the blocks in the order 400 to 406, then the developer stories 902 to 906, 908 to 911, 913, 917 and 918.
void st_Master_include();
