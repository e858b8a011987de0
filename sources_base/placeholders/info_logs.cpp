// Stand-in for the keyed string files, info texts, game information and logs; see the header.
#include "sources_base/placeholders/info_logs.h"

#include "sources_base/placeholders/call_log.h"

InfoStringTipus InfoString[1000];
int32_t InfoStringMut = 0;
GameInfoListStruct* GameInfoList = nullptr;
GameInfoStruct* GameInfo = nullptr;

void LoadStrTable(int group, const char*, bool first) { Placeholder_Record("LoadStrTable", group, first); }
void FlushLogfiles() { Placeholder_Record("FlushLogfiles"); }
void ClearLogfiles() { Placeholder_Record("ClearLogfiles"); }
void CheckMemoryStart() { Placeholder_Record("CheckMemoryStart"); }
