// Stand-in for the computer empires' diplomatic answers until their code lands: the calls the legacy runtime makes,
// recorded in the call log.
#pragma once

#include "sources_base/mi.h"

// --- The computer answers that diplomacy asks for ------------------------------------------------------------------

// Derives the relation facts of a toward b; recorded with a and b.
void MegallapitViszonyValtozokat(int a, int b);
// The reason code of a message (c 2) or an answer (c 3); recorded with a and b, answers MiertValaszolt_Answer.
int MiertValaszoltAztAmitValaszolt(int a, int b, int c, int kind, bool accepted);
extern int MiertValaszolt_Answer;
// The receiver's yes or no to a message; recorded with the kind and Data1, answers EldontIgenNemUzenet_Answer.
bool EldontIgenNemUzenet(const DiplomaciaiUzenetTipus& message);
extern bool EldontIgenNemUzenet_Answer;
// The decision on a counter-offer; recorded with the kind and Data1, answers EldontIgenNemValasz_Answer.
bool EldontIgenNemValasz(const DiplomaciaiValaszTipus& answer);
extern bool EldontIgenNemValasz_Answer;
