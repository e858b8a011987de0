// Stand-in for the ground battles until its issue lands: the calls the legacy runtime makes, recorded in the call
// log.
#pragma once

void GroundWarSetBattleStatus();
void FRISSIT_Grwar();
void GenerateSpecFXRandoms();

// 1 while the planet's ground battle is undecided; the stand-in answers GetWarfareStatus_Answer (0 at start).
int GetWarfareStatus(int planet);
extern int GetWarfareStatus_Answer;
