// The world hash over the legacy world tables.
#include "tests/support/world_hash.h"

#include "sources_base/colony/colony_economy.h"
#include "sources_base/colony/colony_screen.h"
#include "sources_base/computer/mi.h"
#include "sources_base/design/design_screen.h"
#include "sources_base/diplomacy/diplomac.h"
#include "sources_base/diplomacy/diplomac_state.h"
#include "sources_base/espionage/spy.h"
#include "sources_base/galaxy/starmap_battle.h"
#include "sources_base/galaxy/starmap_generate.h"
#include "sources_base/galaxy/starmap_production.h"
#include "sources_base/galaxy/starmap_tick.h"
#include "sources_base/ground_battle/grwar.h"
#include "sources_base/information/info_charts.h"
#include "sources_base/information/info_screen.h"
#include "sources_base/information/info_starlog.h"
#include "sources_base/menus/newgame.h"
#include "sources_base/messages/messages.h"
#include "sources_base/network/lobby.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/scenario/scenario_state.h"
#include "sources_base/shell/qtvmain.h"
#include "sources_base/space_battle/spacewar.h"
#include "sources_base/space_battle/spwc.h"
#include "sources_base/story/story.h"
#include "sources_base/story/story_end.h"
#include "sources_base/story/story_events.h"
#include "sources_base/trade/trade.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/multipl_turns.h"
#include "sources_base/world/routines.h"
#include "sources_base/world/routines_designs.h"
#include "sources_base/world/routines_fleets.h"
#include "sources_base/world/routines_texts.h"
#include "sources_base/world/routines_wormhole.h"
#include "sources_base/world/saved_records.h"

#include <algorithm>
#include <cstring>
#include <deque>

namespace testsupport {

namespace {

template <typename T>
void add(std::vector<WorldSpan>& spans, const char* name, const T& table) {
    spans.push_back({name, &table, sizeof table});
}

// Values hashed as they would be without a per-viewer part (a unit's selection): they live until the next
// WorldSpans(), which is as long as a hash needs them.
std::deque<uint32_t>& masked_values() {
    static std::deque<uint32_t> values;
    return values;
}

// A table of the local player's own.
template <typename T>
void add_viewer(std::vector<WorldSpan>& spans, const char* name, const T& table) {
    spans.push_back({name, &table, sizeof table, true});
}

// Records 0 to count of a growable table, never beyond what its capacity holds.
template <typename T>
void add_growable(std::vector<WorldSpan>& spans, const char* name, const T* table, int32_t count, int32_t capacity) {
    if (!table) return;
    int32_t last = std::clamp(count, 0, std::max(capacity, 0) + 1);
    spans.push_back({name, table, (size_t(last) + 1) * sizeof(T)});
}

// The ground battlefields under the name "Warfare": per field the run of timers, per-side values and the battle
// AI's records from selfdestruct to retreat, the result words, the end countdown, the unit-slot flags, and per unit
// in use its flags, size, side, cells and search state with its tanks' hit points and origins, its position, drive,
// turning, aim, weapon timers and stocks, holo links and visibility; the projectiles in flight and the fighters;
// and the ground battles' tick count.
void add_battlefields(std::vector<WorldSpan>& spans) {
    const auto run = [&spans](const void* from, const void* to_end) {
        const auto* a = static_cast<const char*>(from);
        spans.push_back({"Warfare", a, size_t(static_cast<const char*>(to_end) - a)});
    };
    // Fields one by one where a record has padding.
    const auto value = [&spans](const auto& v) { spans.push_back({"Warfare", &v, sizeof v}); };
    value(gvalue);
    for (const WF& w : Warfare) {
        run(&w.selfdestruct, std::end(w.retreat));
        run(&w.winner, &w.winnerset + 1); // weather and background come from the local generator
        value(w.endcountdown);
        value(w.finished);
        value(w.fightersout);
        // Projectiles in flight and the fighters, past their scene handles.
        for (const WF_Fighter& f : w.fighters) run(&f.height, &f.firecounter + 1);
        for (const WF_Rocket* r : w.rockets)
            if (r) run(r->vel, &r->flag + 1);
        for (const WF_Laser* l : w.lasers)
            if (l) run(l->vel, &l->shooter + 1);
        for (const WF_Paralyzer* p : w.paralyzers)
            if (p) run(p->vel, &p->power + 1);
        if (w.hanytank <= 0) continue;
        spans.push_back({"Warfare", w.Used.data(), w.Used.size()});
        for (int s = 0; s < w.hanytank; ++s) {
            const WF_Tank* t = w.Unit(s);
            if (!t) continue;
            // The unit's selection is the viewer's: each peer selects only its own player's units.
            masked_values().push_back(t->tankflags & ~uint32_t(TF_SELECTED));
            spans.push_back({"Warfare", &masked_values().back(), sizeof(uint32_t)});
            run(&t->tankflags2, &t->origside + 1);
            run(&t->gridx, &t->goalradius + 1);
            run(&t->target, &t->aigoal + 1);
            run(&t->hurttimer, &t->lastattacker + 1);
            // The unit's own step: position, drive, turning, aim, timers and stocks.
            run(&t->destx, &t->desty + 1);
            run(&t->dirx, &t->turretturnspeed + 1);
            run(&t->heading, &t->worldz + 1);
            run(&t->paralysedtime, std::end(t->reloadtime));
            value(t->aimangle);
            value(t->bodymatrix);
            value(t->turnfirst);
            value(t->speedfactor);
            value(t->steptimer);
            value(t->minesleft);
            value(t->wantheading);
            value(t->firerange);
            value(t->layingmines);
            run(&t->lastminex, &t->lastminey + 1);
            value(t->followed);
            value(t->minelayers);
            run(&t->transporter.height, &t->transporter.y + 1);
            value(t->transporter.state);
            run(&t->holoowner, &t->holounit + 1);
            value(t->visible);
            if (t->mennyi > 0) {
                spans.push_back({"Warfare", t->hp.data(), t->hp.size() * sizeof(int32_t)});
                spans.push_back({"Warfare", t->origin.data(), t->origin.size() * sizeof(int32_t)});
            }
        }
    }
}

// The space battles are lock-step state too, but their records hold pointers and scratch: the fields the battle
// rules change go in one by one, all under the name "spw"; a slot without a battle adds only its flag.
void add_battles(std::vector<WorldSpan>& spans) {
    const auto field = [&spans](const auto& value) { spans.push_back({"spw", &value, sizeof value}); };
    const auto point = [&spans](const PONTTYPE& p) { spans.push_back({"spw", &p, 3 * sizeof(float)}); };
    for (const SpwC& s : spw) {
        field(s.aktiv);
        if (!s.aktiv) continue;
        field(s.haboru);
        field(s.lepesSzamlalo);
        field(s.miVisszaszamlalo);
        field(s.gyoztes);
        field(s.vegeVisszaszamlalo);
        field(s.vegeBejelentve);
        field(s.battleOver);
        field(s.birodalomEgysegek);
        field(s.resztvevok);
        field(s.participantFlags);
        field(s.resztvevoDarab);
        field(s.bolygo);
        field(s.bolygoTulaj);
        field(s.aszteroidak);
        field(s.aszteroidaDarab);
        field(s.jatekosVisszavonult);
        field(s.masikVisszavonult);
        for (const oldaltipus& o : s.oldalak) {
            field(o.miFazis);
            field(o.ero);
            field(o.veszteseg);
            for (const int32_t* tally : {&o.shipsIn, &o.shipsLost, &o.fightersIn, &o.fightersLost, &o.basesIn,
                                         &o.basesLost, &o.gunsIn, &o.gunsLost, &o.strengthIn, &o.strengthLost})
                field(*tally);
            field(o.visszavonulhat);
            field(o.csapatDarab);
            for (int g = 0; o.csapatok && g < o.csapatDarab; ++g) {
                const csapattipus& c = o.csapatok[g];
                field(c.allapot);
                field(c.darab);
                if (c.tagok && c.darab > 0) spans.push_back({"spw", c.tagok, size_t(c.darab) * sizeof c.tagok[0]});
            }
        }
        field(s.urhajoDarab);
        for (int i = 0; i < s.shipSlots(); ++i) {
            const urhajotipus& h = s.urhajok[i];
            field(h.hasznalt);
            field(h.tulaj);
            field(h.eredetiTulaj);
            point(h.pos);
            field(h.racsPos);
            field(h.celVegRacs);
            field(h.parancs);
            field(h.serules);
            field(h.benultIdo);
            field(h.atallitasIdo);
            field(h.fegyverKapcsolo);
            field(h.visszavonul);
            field(h.visszavonulIrany);
            field(h.faj);
            field(h.tipus);
            field(h.terv);
            field(h.hp);
            field(h.pajzs);
            field(h.darab);
            field(h.tapasztalat);
            field(h.felszereles);
            field(h.veletlen);
            field(h.forgas);
            field(h.utpontDarab);
            field(h.utpontok);
            field(h.pajzsFogyott);
            field(h.sebessegNagysag);
            field(h.iranyVektor);
            field(h.celpontTipus);
            field(h.mitamadja);
            field(h.revealTimer);
            field(h.jammed);
            field(h.cloaked);
            field(h.halalIdo);
            field(h.celKozelSzamlalo);
            if (h.hajok && h.darab > 0) spans.push_back({"spw", h.hajok, size_t(h.darab) * sizeof h.hajok[0]});
            for (int w = 0; h.fegyverek && w < h.fegyverDarab; ++w) {
                field(h.fegyverek[w].fegyver);
                field(h.fegyverek[w].darab);
                field(h.fegyverek[w].toltes);
            }
        }
        field(s.vadaszDarab);
        for (int i = 0; s.vadaszok && i < s.vadaszDarab; ++i) {
            const vadasztipus& v = s.vadaszok[i];
            field(v.hasznalt);
            field(v.tulaj);
            point(v.pos);
            field(v.cel);
            field(v.allapot);
            field(v.visszavonul);
            field(v.visszavonulValtozat);
            field(v.units);
            field(v.fighterDesign);
            field(v.celpontTipus);
            field(v.fighterHeading);
            field(v.sebessegNagysag);
            field(v.fighterReload);
        }
        for (const lovedekpool& pool : s.lovedekPoolok)
            for (int j = 0; pool.lovedekek && j < pool.darab; ++j) {
                const lovedektipus& p = pool.lovedekek[j];
                if (!p.lovo) continue;
                field(p.fegyver);
                field(p.loboTipus);
                point(p.pos);
                field(p.kor);
                field(p.talal);
                field(p.projDecoyed);
            }
        field(s.bolygoFegyverDarab);
        for (int i = 0; s.bolygoFegyverek && i < std::clamp(s.bolygoFegyverDarab, 0, 50); ++i) {
            const bolygofegyvertipus& g = s.bolygoFegyverek[i];
            field(g.el);
            field(g.building);
            field(g.pos);
            field(g.mount.fegyver);
            field(g.mount.toltes);
            field(g.celpont);
        }
        field(s.flottaDarab);
        const int flottak = std::clamp(s.flottaDarab, 0, 30);
        if (flottak > 0) spans.push_back({"spw", s.flottak, size_t(flottak) * sizeof s.flottak[0]});
    }
}

} // namespace

std::vector<WorldSpan> WorldSpans() {
    std::vector<WorldSpan> spans;
    masked_values().clear();
    // Empires and players.
    add_viewer(spans, "EN", EN);
    add_viewer(spans, "ENGRAFIKA", ENGRAFIKA);
    add(spans, "PlayerKi", PlayerKi);
    add(spans, "PlayerFaj", PlayerFaj);
    add(spans, "PlayerNev", PlayerNev);
    add(spans, "BirodalomEl", BirodalomEl);
    add(spans, "BirodalomIsmeri", BirodalomIsmeri);
    add(spans, "BirodalomMiotaIsmeri", BirodalomMiotaIsmeri);
    add(spans, "BirodalomEro", BirodalomEro);
    add(spans, "BirodalomHanyBolygo", BirodalomHanyBolygo);
    add(spans, "BirodalomUrEro", BirodalomUrEro);
    add(spans, "BirodalomVisszaSzamlalas", BirodalomVisszaSzamlalas);
    add(spans, "BirodalomMIzik", BirodalomMIzik);
    add(spans, "BirodalomTamadhat", BirodalomTamadhat);
    add(spans, "MiVeszelyAllapot", MiVeszelyAllapot);
    add(spans, "Nehezseg", Nehezseg);
    add(spans, "CampaignType", CampaignType);
    add(spans, "ProgramPlayers", ProgramPlayers);
    add(spans, "ProgramPlayers2", ProgramPlayers2);
    // Money.
    add(spans, "Money", Money);
    add(spans, "MoneyTeruletenkent", MoneyTeruletenkent);
    add(spans, "MoneyHatar", MoneyHatar);
    add(spans, "MoneyTeruletCsuszka", MoneyTeruletCsuszka);
    add(spans, "MoneyTeruletSzorzo", MoneyTeruletSzorzo);
    // Time and random streams.
    add(spans, "Ev", Ev);
    add(spans, "Honap", Honap);
    add(spans, "Nap", Nap);
    add(spans, "OldNap", OldNap);
    add(spans, "Ido", Ido);
    add(spans, "Ido2", Ido2);
    add(spans, "RandSeed", RandSeed);
    add(spans, "CGenerator", CGenerator);
    add(spans, "RndHanyadik", RndHanyadik);
    add(spans, "RndOsszEsely", RndOsszEsely);
    // The game's make-up and its network settings, saved with it.
    add(spans, "ProgramMode", ProgramMode);
    add(spans, "ProgramDifficulty", ProgramDifficulty);
    // The machines a peer counts in the game are its links' bookkeeping (a host change counts them afresh).
    add_viewer(spans, "ProgramMachines", ProgramMachines);
    add(spans, "ProgramGalaxyShape", ProgramGalaxyShape);
    add(spans, "MultiplayerBattleStatusz", MultiplayerBattleStatusz);
    add(spans, "OnlyServerCanModifyTime", OnlyServerCanModifyTime);
    add(spans, "Multiplayer_speed", Multiplayer_speed);
    add(spans, "IdoMultiPlayerBattle", IdoMultiPlayerBattle);
    add(spans, "scenario_kezdesi_ido", scenario_kezdesi_ido);
    spans.push_back({"scenario_registry_name", scenario_registry_name, 30});
    // Speed.
    add(spans, "IdoSpeed", IdoSpeed);
    add(spans, "IdoSpeedSzorzo", IdoSpeedSzorzo);
    add(spans, "IdoSpeedSzorzoBattle", IdoSpeedSzorzoBattle);
    add(spans, "IdoPause", IdoPause);
    add(spans, "nemlehetidotallitani", nemlehetidotallitani);
    add(spans, "ProgramSebesseg", ProgramSebesseg);
    // Planets and buildings.
    add(spans, "Bolygok", Bolygok);
    add(spans, "HanyBolygo", HanyBolygo);
    add(spans, "HanyBolygo2", HanyBolygo2);
    add(spans, "HanyEpulet", HanyEpulet);
    add(spans, "HanyEpuletLefoglalva", HanyEpuletLefoglalva);
    add(spans, "BirodalomBolygo", BirodalomBolygo);
    add(spans, "BolygoBirodalom", BolygoBirodalom);
    add(spans, "BolygoUtolsoKozeliFlotta", BolygoUtolsoKozeliFlotta);
    for (int p = 0; p <= 200; ++p)
        add_growable(spans, "Epuletek", Epuletek[p], HanyEpuletLefoglalva[p], HanyEpuletBlokk[p]);
    // Fleets, ships, tanks.
    add(spans, "OsszHanyFlotta", OsszHanyFlotta);
    add_growable(spans, "Flottak", Flottak, OsszHanyFlotta, MAXHANYFLOTTA);
    add(spans, "OsszHanyHajo", OsszHanyHajo);
    add_growable(spans, "Hajok", Hajok, OsszHanyHajo, MAXHANYHAJO);
    add(spans, "OsszHanyTank", OsszHanyTank);
    add(spans, "Tankok", Tankok);
    add(spans, "OsszHanySajatFlotta", OsszHanySajatFlotta);
    add(spans, "OsszHanyKolonizalo", OsszHanyKolonizalo);
    add(spans, "OsszHanyTerraformalo", OsszHanyTerraformalo);
    add(spans, "OsszHanyWaypoint", OsszHanyWaypoint);
    add_growable(spans, "Waypointek", Waypointek, OsszHanyWaypoint, AllocWaypoint - 2);
    // Designs.
    add(spans, "OsszHanyTerv", OsszHanyTerv);
    for (int e = 0; e <= 18; ++e)
        add_growable(spans, "Tervek", Tervek[e], OsszHanyTerv[e], OsszHanyTervLefoglalva[e]);
    add(spans, "Tervek0", Tervek0);
    add(spans, "Alapok", Alapok);
    add(spans, "DesignTervSorszam", DesignTervSorszam);
    // Inventions and research.
    add(spans, "Talalmanyok", Talalmanyok);
    add(spans, "Talalmanyok0", Talalmanyok0);
    add(spans, "TalalmanyEroHP", TalalmanyEroHP);
    add(spans, "LaborSzint", LaborSzint);
    add(spans, "LaborSzintOsszes", LaborSzintOsszes);
    add(spans, "KutatasSurgos", KutatasSurgos);
    add(spans, "ResearchAktFejlesztett", ResearchAktFejlesztett);
    add(spans, "RadarHatotav2", RadarHatotav2);
    add(spans, "RadarHatotav2Negyzet", RadarHatotav2Negyzet);
    add(spans, "RadarHatotavSzorzo", RadarHatotavSzorzo);
    add(spans, "RadarHatotavSzorzoNegyzet", RadarHatotavSzorzoNegyzet);
    // Spies and relations.
    add(spans, "Kemek", Kemek);
    add(spans, "Kemek0", Kemek0);
    add(spans, "OsszHanyKem", OsszHanyKem);
    add(spans, "KemKuldetesek", KemKuldetesek);
    add(spans, "HanyKemVan", HanyKemVan);
    add(spans, "CsaladtagElrabolvaKi", CsaladtagElrabolvaKi);
    add(spans, "CsaladtagElrabolvaKialtal", CsaladtagElrabolvaKialtal);
    // The local player's spy reports: the same on runs with the same local player.
    const size_t beszolasok = size_t(std::clamp(KemHanyBeszolas, 0, int(KEM_BESZOLAS_MAX)));
    add_viewer(spans, "KemHanyBeszolas", KemHanyBeszolas);
    if (beszolasok > 0)
        spans.push_back({"KemBeszolasok", &KemBeszolasok[1], beszolasok * sizeof KemBeszolasok[0], true});
    add(spans, "Viszony", Viszony);
    add(spans, "PendingOffer", PendingOffer);
    add(spans, "PendingOfferSet", PendingOfferSet);
    add(spans, "DiplomaciaMikorHivtaUtoljara", DiplomaciaMikorHivtaUtoljara);
    // The computer players' lasting state.
    add(spans, "MiFoBolygo", MiFoBolygo);
    add(spans, "MiFoFlotta", MiFoFlotta);
    add(spans, "MiBirodalomKozeppontX", MiBirodalomKozeppontX);
    add(spans, "MiBirodalomKozeppontY", MiBirodalomKozeppontY);
    add(spans, "MiUtolsoSzarKolonizalas", MiUtolsoSzarKolonizalas);
    add(spans, "MiMennyiIdeigNemPakolhatFelTankot", MiMennyiIdeigNemPakolhatFelTankot);
    add(spans, "MiMennyiIdeigTartATankPakoloFazis", MiMennyiIdeigTartATankPakoloFazis);
    add(spans, "MiMennyiIdeigNemLehetTervUpgrade", MiMennyiIdeigNemLehetTervUpgrade);
    add(spans, "VanUresBolygo", VanUresBolygo);
    add(spans, "MiTervMutato", MiTervMutato);
    add(spans, "MiTervMutatoSpec", MiTervMutatoSpec);
    add(spans, "MiTervHanyVan", MiTervHanyVan);
    add(spans, "MiFelderitesRacs", MiFelderitesRacs);
    add(spans, "MiGyarthatoCuccok", MiGyarthatoCuccok);
    // Wormholes.
    add(spans, "OsszHanyWormhole", OsszHanyWormhole);
    add(spans, "Wormhole", Wormhole);
    // The game's settings and switches, and the story block saved whole with a game.
    add(spans, "HanyGepiJatekos", HanyGepiJatekos);
    add(spans, "ScrirmishPopulation", ScrirmishPopulation);
    add(spans, "ScrirmishTechicalLevel", ScrirmishTechicalLevel);
    add(spans, "ScrirmishPlanetNumber", ScrirmishPlanetNumber);
    add(spans, "ScrirmishStartingMoney", ScrirmishStartingMoney);
    add(spans, "DiplomaciaEngedelyezve", DiplomaciaEngedelyezve);
    add(spans, "SpyEngedelyezve", SpyEngedelyezve);
    add(spans, "TradeEngedelyezve", TradeEngedelyezve);
    add(spans, "StoryAdat", StoryAdat);
    // The totals of the planet economy.
    add(spans, "HanyKemLehet", HanyKemLehet);
    add(spans, "HanyKemLehetOsszesen", HanyKemLehetOsszesen);
    add(spans, "HanyKemKozpontBolygonkent", HanyKemKozpontBolygonkent);
    add(spans, "HanyTradePortVan", HanyTradePortVan);
    add(spans, "BolygoMennyiFoldiEro", BolygoMennyiFoldiEro);
    add(spans, "BolygoMennyiErodEro", BolygoMennyiErodEro);
    add(spans, "BolygoMennyiIonGunEro", BolygoMennyiIonGunEro);
    add(spans, "BolygoMennyiTuzoltosag", BolygoMennyiTuzoltosag);
    add(spans, "BolygoMennyiIdejeLazad", BolygoMennyiIdejeLazad);
    add(spans, "BolygoNeededMoral", BolygoNeededMoral);
    add(spans, "GlobalisMoralCSokkentoBarkacs", GlobalisMoralCSokkentoBarkacs);
    add(spans, "GlobalisMoralCSokkentoBarkacsSebesseg", GlobalisMoralCSokkentoBarkacsSebesseg);
    add(spans, "FullGDP", FullGDP);
    add(spans, "FullTax", FullTax);
    add(spans, "TaxIncomeThisYear", TaxIncomeThisYear);
    add(spans, "TaxIncomeLastYear", TaxIncomeLastYear);
    add(spans, "TradeIncomeThisYear", TradeIncomeThisYear);
    add(spans, "TradeIncomeLastYear", TradeIncomeLastYear);
    // The message queue: the local player's inbox (what each player opened and answered is his own), its live
    // records with their overrides and recorded choices, and what the story set.
    const size_t uzenetek = size_t(std::clamp(UzenetekSzama, 0, int(UZENET_MAX)));
    add_viewer(spans, "UzenetekSzama", UzenetekSzama);
    if (uzenetek > 0) {
        spans.push_back({"Uzenetek", Uzenetek, uzenetek * sizeof Uzenetek[0], true});
        spans.push_back({"UzenetekRandomKitol", UzenetekRandomKitol, uzenetek * sizeof UzenetekRandomKitol[0], true});
        spans.push_back({"UzenetPlaybackek", UzenetPlaybackek, uzenetek * sizeof UzenetPlaybackek[0], true});
    }
    add_viewer(spans, "LastNewMessage", LastNewMessage);
    add_viewer(spans, "UUjUzenetLejarasa", UUjUzenetLejarasa);
    add_viewer(spans, "UVoltUjUzenet", UVoltUjUzenet);
    add_viewer(spans, "Tiltolista", Tiltolista);
    add_viewer(spans, "MaxTiltasok", MaxTiltasok);
    // The game-information lines the local player sees (a mode shows each player his own).
    add_viewer(spans, "GameInfoMut", GameInfoMut);
    for (int i = 0; GameInfo && i < std::clamp(GameInfoMut, 0, GameInfoAlloc); ++i) {
        const CString& t = GameInfo[i].szoveg;
        spans.push_back({"GameInfo", static_cast<const char*>(t), size_t(std::max(t.GetLength(), 0)), true});
        spans.push_back({"GameInfo", &GameInfo[i].index, sizeof GameInfo[i].index, true});
        spans.push_back({"GameInfo", &GameInfo[i].szam, sizeof GameInfo[i].szam, true});
    }
    add_battles(spans);
    add_battlefields(spans);
    // The strategic tick: the planets' orbit, the radar-enhancing fleets, the last battle start and the last
    // unseen battle with its results.
    add(spans, "StarmapPlanetKering", StarmapPlanetKering);
    add(spans, "RadarnoveloFlottakSzama", RadarnoveloFlottakSzama);
    add(spans, "RadarnoveloFlottak", RadarnoveloFlottak);
    add(spans, "SpWarHanyFlotta", SpWarHanyFlotta);
    add(spans, "spFlottak", spFlottak);
    add(spans, "spKozeliBolygo", spKozeliBolygo);
    add(spans, "spFoldiharcElottiUrharc", spFoldiharcElottiUrharc);
    add(spans, "StoryFlottak", StoryFlottak);
    add(spans, "SpWarKiNyert", SpWarKiNyert);
    add(spans, "CTF_value", CTF_value);
    add(spans, "BattlesWon", BattlesWon);
    // The statistics charts, sampled monthly from the world and saved with it.
    add(spans, "InfoCharts", InfoCharts);
    add(spans, "InfoChartsSmoothed", InfoChartsSmoothed);
    add(spans, "InfoOldHonap", InfoOldHonap);
    // The design exchange: the offers, each empire's live shipments, the day last handled, and the month's delivery
    // time with the month it was drawn in (every peer draws it alike from the seeded C generator).
    add(spans, "TradeTervek", TradeTervek);
    add(spans, "OldEtaHonap", OldEtaHonap);
    add(spans, "AktEtaDays", AktEtaDays);
    add(spans, "TradeHanyTradeCuccVan", TradeHanyTradeCuccVan);
    add(spans, "TradeHanySzallitas", TradeHanySzallitas);
    for (int e = 1; e <= 18; ++e) {
        const size_t n = size_t(std::clamp(TradeHanySzallitas[e], 0, int(TRADE_MAX_SZALLITAS)));
        if (n > 0) spans.push_back({"TradeSzallitas", TradeSzallitas[e], n * sizeof TradeSzallitas[e][0]});
    }
    add(spans, "TradeOldNap", TradeOldNap);
    // The star log with its counters (the view position is the player's own).
    add(spans, "StarLog", StarLog);
    add(spans, "StarlogHanysorfeltoltve", StarlogHanysorfeltoltve);
    add(spans, "StarlogHanyszoveg", StarlogHanyszoveg);
    // Diplomacy: the local player's contact list with the waiting offers and answers (their text pick is drawn by
    // each machine for itself, so it stays out), the rulers' data, the local player's greetings of the year, the
    // last message and answer built, the active special offers.
    add_viewer(spans, "MaxPlayerek", MaxPlayerek);
    for (int i = 0; i < std::clamp(MaxPlayerek, 0, int(DIP_KAPCSOLAT_MAX)); ++i) {
        const auto* k = reinterpret_cast<const char*>(&AktPlayerek[i]);
        const DipPlayerTipus& r = AktPlayerek[i];
        for (const DiplomaciaiValaszTipus* v : {&r.FogadottValasz, &r.FogadottViszontvalasz}) {
            const auto* veletlen = reinterpret_cast<const char*>(&v->Veletlen);
            spans.push_back({"AktPlayerek", k, size_t(veletlen - k), true});
            k = veletlen + sizeof v->Veletlen;
        }
        const auto* vege = reinterpret_cast<const char*>(&AktPlayerek[i] + 1);
        spans.push_back({"AktPlayerek", k, size_t(vege - k), true});
    }
    add(spans, "BirodalmiMacskak", BirodalmiMacskak);
    add(spans, "BirodalmiPapagajok", BirodalmiPapagajok);
    add(spans, "BirodalmiEvfordulok", BirodalmiEvfordulok);
    add(spans, "BirodalmiGyengesegek", BirodalmiGyengesegek);
    add(spans, "HanyevesAzUralkodo", HanyevesAzUralkodo);
    add_viewer(spans, "VoltmarUdvozloUzenetEbbenAzEvben", VoltmarUdvozloUzenetEbbenAzEvben);
    add(spans, "AktDipUzenet", AktDipUzenet);
    add(spans, "AktDipValasz", AktDipValasz);
    add(spans, "SpecialListaMut", SpecialListaMut);
    add(spans, "SpecialLista", SpecialLista);
    // The story engine: its lists, its four tables (entries 0 to their counts), the undo list and the switches the
    // rest of the game reads. The event flags and data are left out: every check clears the flags.
    auto story_list = [&spans](const StoryVodorClass& l) {
        spans.push_back({"StoryVodor", &l.count, sizeof l.count});
        if (l.count > 0 && l.ids && l.values) {
            spans.push_back({"StoryVodor", l.ids, size_t(l.count) * sizeof *l.ids});
            spans.push_back({"StoryVodor", l.values, size_t(l.count) * sizeof *l.values});
        }
    };
    for (const StoryVodorClass& l : StoryVodor) story_list(l);
    for (const StoryVodorClass* l : {&HistoryVodor, &OlvasasVodor, &VegzesVodor, &StartVodor, &TalalmanyVodor})
        story_list(*l);
    add(spans, "sHanyValtozo", sHanyValtozo);
    spans.push_back({"sValtozok", sValtozok, size_t(std::clamp(sHanyValtozo, 0, ST_MAX_VALTOZO) + 1) * 8});
    add(spans, "sHanyLogikai", sHanyLogikai);
    spans.push_back({"sLogikaiak", sLogikaiak, size_t(std::clamp(sHanyLogikai, 0, ST_MAX_LOGIKAI) + 1) * 8});
    add(spans, "sHanySzamlalo", sHanySzamlalo);
    spans.push_back({"sSzamlalok", sSzamlalok, size_t(std::clamp(sHanySzamlalo, 0, ST_MAX_SZAMLALO) + 1) * 8});
    add(spans, "sHanyBolygo", sHanyBolygo);
    spans.push_back({"sBolygok", sBolygok, size_t(std::clamp(sHanyBolygo, 0, ST_MAX_BOLYGO) + 1) * 8});
    add(spans, "st_vOzonvizMut", st_vOzonvizMut);
    if (st_vOzonvizMut > 0)
        spans.push_back({"st_vOzonviz", st_vOzonviz,
                         size_t(std::min(st_vOzonvizMut, int32_t(ST_OZONVIZ_MAX))) * sizeof st_vOzonviz[0]});
    add(spans, "StoryInterregnumIdo", StoryInterregnumIdo);
    add(spans, "StoryTerroristaCselValoszinusege", StoryTerroristaCselValoszinusege);
    add(spans, "Story_Minden_Flotta_Latszik", Story_Minden_Flotta_Latszik);
    add(spans, "Story_SpWarTiltas", Story_SpWarTiltas);
    add(spans, "Story_SpWarSimulateTiltas", Story_SpWarSimulateTiltas);
    add(spans, "Story_GrWarSimulateTiltas", Story_GrWarSimulateTiltas);
    add(spans, "Story_GrWarTiltas", Story_GrWarTiltas);
    add(spans, "StoryUrharcViszony", StoryUrharcViszony);
    add(spans, "StoryUrharcVisszavonulhate", StoryUrharcVisszavonulhate);
    add(spans, "StoryUrharcProfesszorBarkacs", StoryUrharcProfesszorBarkacs);
    add(spans, "StoryKuldetes", StoryKuldetes);
    // The galaxy map's on-screen message log is left out: each peer writes its own notices into it (network
    // diagnostics, refusals of its console), and it ages with the wall clock.
    return spans;
}

namespace {
uint64_t hash_spans(bool (*keep)(const WorldSpan&, const void*), const void* context) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const unsigned char* bytes, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    for (const WorldSpan& span : WorldSpans()) {
        if (!keep(span, context)) continue;
        uint64_t size = span.size;
        mix(reinterpret_cast<const unsigned char*>(&size), sizeof size);
        mix(static_cast<const unsigned char*>(span.data), span.size);
    }
    return hash;
}
} // namespace

uint64_t WorldHash() {
    return hash_spans([](const WorldSpan&, const void*) { return true; }, nullptr);
}

uint64_t SharedWorldHash() {
    return hash_spans([](const WorldSpan& span, const void*) { return !span.viewer; }, nullptr);
}

uint64_t WorldHash(std::initializer_list<const char*> names) {
    return hash_spans(
        [](const WorldSpan& span, const void* context) {
            for (const char* name : *static_cast<const std::initializer_list<const char*>*>(context))
                if (std::strcmp(name, span.name) == 0) return true;
            return false;
        },
        &names);
}

uint64_t WorldHashExcept(std::initializer_list<const char*> names) {
    return hash_spans(
        [](const WorldSpan& span, const void* context) {
            for (const char* name : *static_cast<const std::initializer_list<const char*>*>(context))
                if (std::strcmp(name, span.name) == 0) return false;
            return true;
        },
        &names);
}

std::map<std::string, uint64_t> WorldHashByName(bool shared_only) {
    std::map<std::string, uint64_t> hashes;
    for (const WorldSpan& span : WorldSpans()) {
        if (shared_only && span.viewer) continue;
        uint64_t& hash = hashes.try_emplace(span.name, 14695981039346656037ull).first->second;
        uint64_t size = span.size;
        for (const auto& [bytes, n] : {std::pair{reinterpret_cast<const unsigned char*>(&size), sizeof size},
                                       std::pair{static_cast<const unsigned char*>(span.data), span.size}})
            for (size_t i = 0; i < n; ++i) {
                hash ^= bytes[i];
                hash *= 1099511628211ull;
            }
    }
    return hashes;
}

std::string WorldHashDifference(const std::map<std::string, uint64_t>& a, const std::map<std::string, uint64_t>& b) {
    std::string out;
    for (const auto& [name, hash] : a) {
        auto it = b.find(name);
        if (it != b.end() && it->second == hash) continue;
        if (!out.empty()) out += " ";
        out += name;
    }
    for (const auto& [name, hash] : b)
        if (!a.count(name)) out += (out.empty() ? "" : " ") + name;
    return out;
}

uint64_t SharedWorldHashExcept(std::initializer_list<const char*> names) {
    return hash_spans(
        [](const WorldSpan& span, const void* context) {
            if (span.viewer) return false;
            for (const char* name : *static_cast<const std::initializer_list<const char*>*>(context))
                if (std::strcmp(name, span.name) == 0) return false;
            return true;
        },
        &names);
}

} // namespace testsupport
