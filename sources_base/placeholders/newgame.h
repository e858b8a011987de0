// Stand-in for the new-game set-up until it lands: the per-game switches and the starting flag that the
// scheduler and the start-up read.
#pragma once

// The game is starting (cleared by the first running game tick).
extern bool ProgramNowStarting;
// Diplomacy, espionage and trade are allowed in this game.
extern bool DiplomaciaEngedelyezve;
extern bool SpyEngedelyezve;
extern bool TradeEngedelyezve;
