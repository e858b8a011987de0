// Chapter set-up operations: the story planets that particular chapters need, handed to the empire that holds them
// in the chapter and made visible (or, for chapter 839, chosen). Run inside the story check of the calling story.
#pragma once

void StoryInit804();
void StoryInit809();
void StoryInit8160();
void StoryInit839_GenerateBolygok();
// Variant 0: planets 8010 and 8011; any other: 8301 and 8302. A missing planet ends the calling story.
void StoryInit_GenerateSupernovaBolygok_de_nem_kell_elore_meghivni(int variant);
