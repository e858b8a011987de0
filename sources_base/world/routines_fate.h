// The fate of empires: peace between two empires, the death of an empire with the local player's defeat, the
// victory check of every game tick and the victory itself, and what two sides learn of each other's equipment
// after a space or a ground battle.
#pragma once

#include <cstdint>
#include <string>

// The end videos by race 1 to 8 (entry 0 unused), and the general ones used outside a campaign.
extern const char* const Anim_Meghalas_Nev[9];
extern const char* const Anim_Megnyeres_Nev[9];
extern const char* const Anim_Meghalas_Altalanos_Nev;
extern const char* const Anim_Megnyeres_Altalanos_Nev;

// Answers flag; it does nothing else.
bool BirodalomMegtamad(int a, int b, bool flag);
// Peace between a and b: their attacks on each other stop and they have known everybody for at least 600.
void BirodalomBeketKot(int a, int b);
// The empire dies with its fleets; the local player's death is the defeat. Runs the victory check.
void BirodalomMeghal(int e);
// The local player's defeat: to the main menu with the end videos. When a story or a scenario goal told the player
// why the game is lost (DefeatReasonKind), the game ends as before but the messages screen shows that message once
// more, and the end videos and the main menu follow when the player leaves it (DefeatVideosAfterMessages).
void MEGHALAS();
// The kind of the message that said why the game is lost, 0 none; set by the story that loses the game (the fall may
// come days later) and cleared by the fall and every new game.
extern int32_t DefeatReasonKind;
// The game has ended with its reason on the messages screen: the end videos wait for the screen to be left.
extern bool DefeatVideosWaiting;
// The defeat's end videos, the race's or the general one and the end card, and the main menu asked for; clears the
// wait. Called by the main loop when the player leaves the messages screen the fall opened.
void DefeatVideosAfterMessages();
// The victory check of every game tick. A single-player game won because every rival fell (or, in a campaign, is
// an ally) says so in a message, the reason of the victory.
void MegnyeresEllenoriz();
// The local player's victory: to the main menu, with the end videos when asked. When a story, a scenario goal or
// the victory check told the player why the game is won (VictoryReasonKind), the messages screen shows that message
// once more first, and the videos and the main menu follow when the player leaves it (VictoryVideosAfterMessages).
void MEGNYERES(bool video);
// The kind of the message that said why the game is won, 0 none; cleared by the victory and every new game.
extern int32_t VictoryReasonKind;
// The game has been won with its reason on the messages screen: the end videos wait for the screen to be left.
extern bool VictoryVideosWaiting;
// The victory's end videos, when the victory asked for them, and the main menu; clears the wait.
void VictoryVideosAfterMessages();
// The heading of a message kind as the messages screen shows it, without its trailing blanks.
std::string MessageHeading(int kind);
// The learner learns that the owner uses the inventions of the owner's design d (its hull and its slots).
void KemkedesTervLekezel(int learner, int owner, int d);
// After a space battle: each side learns the designs of the other fleets' ships and carried units.
void KemkedesUrharcLekezel();
// After a ground battle between fleet f and planet p: the tanks each side met and the planet's buildings.
void KemkedesFoldiharcLekezel(int f, int p);
