// Stand-in for the computer empires' diplomatic answers; see the header.
#include "sources_base/placeholders/mi.h"

#include "sources_base/at_start.h"
#include "sources_base/legacy_reset.h"
#include "sources_base/placeholders/call_log.h"

// Each question function logs its call and then returns a global that other code sets beforehand,
// so the answer does not depend on the arguments. The registered reset puts the answers back to 0
// and false, which means a chosen answer has to be set after a reset.
int MiertValaszolt_Answer;
bool EldontIgenNemUzenet_Answer, EldontIgenNemValasz_Answer;

void MegallapitViszonyValtozokat(int a, int b) { Placeholder_Record("MegallapitViszonyValtozokat", a, b); }

// The last three arguments are neither logged nor used, so calls that differ only in them pass the
// same values to the log.
int MiertValaszoltAztAmitValaszolt(int a, int b, int, int, bool) {
    Placeholder_Record("MiertValaszoltAztAmitValaszolt", a, b);
    return MiertValaszolt_Answer;
}

bool EldontIgenNemUzenet(const DiplomaciaiUzenetTipus& message) {
    Placeholder_Record("EldontIgenNemUzenet", message.Tipus, message.Data1);
    return EldontIgenNemUzenet_Answer;
}

bool EldontIgenNemValasz(const DiplomaciaiValaszTipus& answer) {
    Placeholder_Record("EldontIgenNemValasz", answer.Tipus, answer.Data1);
    return EldontIgenNemValasz_Answer;
}

namespace {
QTV_AT_START(Legacy_RegisterReset([] {
    MiertValaszolt_Answer = 0;
    EldontIgenNemUzenet_Answer = EldontIgenNemValasz_Answer = false;
}));
} // namespace
