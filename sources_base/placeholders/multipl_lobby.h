// A test's own lobby for the stand-in's start-data step (the two-process network game takes its start item there,
// as the lobby will): run by ReceiveStartData when set, cleared by the reset.
#pragma once

extern void (*ReceiveStartData_Hook)();
