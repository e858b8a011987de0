// The design exchange shared by all empires: the offers (byte copies of ship and tank designs with a unit price and
// a stock), every empire's shipments on their way, the per-tick trade simulation (deliveries, lost destinations,
// new random and story offers, withdrawal of old ones), the price rule, the tutorial offer and the buy order
// (command 81) as every peer applies it. Legacy thread only.
//
// Every draw that shapes the offers comes from stream 11; only the month's delivery time comes from the C library
// generator, and it reaches other peers only inside buy orders.
#pragma once

#include "sources_base/world/inter_records.h"

#include <cstddef>
#include <cstdint>

// Offer slots 0 to 39 (the 41st record is spare).
constexpr int TRADE_SLOTOK = 40;
// Shipments an empire may have on their way.
constexpr int TRADE_MAX_SZALLITAS = 50;
// The buy order.
constexpr int MULTI_TRADE_VASARLAS = 81;

// One shipment: saved whole and carried whole as the buy order's body.
struct TradeSzallitasTipus {
    int32_t Bolygo;   // the destination planet 1 to 200
    int32_t HatraNap; // whole game days until delivery
    int32_t Slot;     // the TradeTervek slot bought from
    int32_t Darab;    // units bought
    int32_t Ar;       // total price booked at the purchase
    TervTipus Terv;   // the offer record at the time of the order
};
static_assert(sizeof(TradeSzallitasTipus) == 152, "a shipment is saved and sent whole");
static_assert(offsetof(TradeSzallitasTipus, HatraNap) == 4);
static_assert(offsetof(TradeSzallitasTipus, Slot) == 8);
static_assert(offsetof(TradeSzallitasTipus, Darab) == 12);
static_assert(offsetof(TradeSzallitasTipus, Ar) == 16);
static_assert(offsetof(TradeSzallitasTipus, Terv) == 20);

// The offers; a slot below TradeHanyTradeCuccVan is live while its tTipus is above 0.
extern TervTipus TradeTervek[41];
// Slots in use: a high-water mark (0 to 40) that only a new or loaded game lowers.
extern int32_t TradeHanyTradeCuccVan;
// Per empire 1 to 18 its shipments 0 to count - 1, in order of purchase.
extern TradeSzallitasTipus TradeSzallitas[19][TRADE_MAX_SZALLITAS];
extern int32_t TradeHanySzallitas[19];
// The month the delivery time was last drawn (-1: none yet) and that delivery time in days (20 to 39).
extern int32_t OldEtaHonap;
extern int32_t AktEtaDays;
// The day of the month last handled (-1 at a new game).
extern int32_t TradeOldNap;
// The developer switch: every owned planet counts as a trade port.
extern bool TradeCheat;

// One game tick of the exchange.
void FRISSIT_Trade();
// New-game reset of the exchange's days and shipments (the offers are cleared by the new-game set-up).
void NEWGAME_Trade();
// Builds the units of one shipment at its destination for the empire.
void MegerkezikSzallitmany(int e, TradeSzallitasTipus szallitas);
// Price of that many units of the offer: a fighter offer counts five units as one. 0 for a slot outside the list;
// a product beyond the 32-bit range stops at its ends.
int32_t TradeAr(int slot, int units);
// The empire owns a planet with a trade port (with debug mode, any planet).
bool VanBolygoja(int e);
// The highest-numbered planet of the empire with a trade port (with debug mode or TradeCheat, the highest it
// owns); 0 when none.
int MelyikBolygojanVanMegKereskedelmiUrkikoto(int e);
// The slot a new offer goes to: the first free one, else the next one while fewer than 40 are used (the count
// grows); -1 when the list is full.
int TradeUjSlot();
// Offers units of a design: writes the count, 0 kills and today's date on the seller's design and copies it into
// the slot TradeUjSlot gives. Answers the slot, -1 when the list is full (the design's fields are written anyway).
int TradeTervAjanlat(TervTipus& terv, int darab);
// Puts the tutorial's destroyer offer (empire 1's design 3, five units at half price) on the exchange.
void DestoryerATradereTutorialhoz();

// The buffer of the buy order on both sides.
extern TradeSzallitasTipus TradeSzallitasTemp;
// The local player's buy order: units of the offer in slot for the planet, arriving in days (the month's delivery
// time the screen copied when the planet was chosen). Sent only while the offer is live, units are above 0 and the
// empire's money covers the price; buying a design of hull invention 5 reports tutorial event 39 at once. True
// when the order was sent.
bool TradeVasarlasKuld(int slot, int units, int planet, int days);

// Mode 2 writes the exchange to the save stream (offer count, the used offers, the shipment counts, each empire's
// shipments, the day last handled); mode 1 reads it back. A load whose counts or shipments are out of range, or a
// short stream, is refused (false, one log line) and changes nothing: the same stream is the join state of a
// network game.
bool Trade_Save(int mode);

// Applies every buy order of the replayed turn in turn order. An order whose sender is no human player, whose
// record has another size, or whose slot, destination, units or days are out of range is dropped with one log
// line; an order the exchange cannot serve is refused silently. The price and the design are the receiver's own.
void MULTIGET_Trade();
