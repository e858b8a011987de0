// Stand-in for the messages screen and the in-game messages (screen 10); see the header.
#include "sources_base/placeholders/messages.h"

#include "sources_base/placeholders/call_log.h"

void Messages_Belep() { Placeholder_Record("Messages_Belep"); }
void Messages_Kilep() { Placeholder_Record("Messages_Kilep"); }
void Messages_Main() { Placeholder_Record("Messages_Main"); }
void Messages_MouseInit() { Placeholder_Record("Messages_MouseInit"); }
void Messages_MouseInit2() { Placeholder_Record("Messages_MouseInit2"); }
void FRISSIT_Messages() { Placeholder_Record("FRISSIT_Messages"); }
void FRISSIT_Messages2() { Placeholder_Record("FRISSIT_Messages2"); }
void ReadUzenetAnimLista() { Placeholder_Record("ReadUzenetAnimLista"); }

char* UzenetAnimLista = nullptr;
