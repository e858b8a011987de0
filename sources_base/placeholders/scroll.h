// Stand-in for the scrolling message line until its issue lands: the calls the legacy runtime makes, recorded in
// the call log.
#pragma once

void FRISSIT_Scroll2();
