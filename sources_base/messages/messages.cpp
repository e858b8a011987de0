// The in-game message system; see the header.
#include "sources_base/messages/messages.h"

#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/stdh/clock.h"
#include "sources_base/colony/colony_elements.h"
#include "sources_base/messages/messages_screen.h"
#include "sources_base/save/loadsave.h"
#include "sources_base/shell/frame_drawing.h"
#include "sources_base/shell/kxlibutils.h"
#include "sources_base/shell/legacy_codes.h"
#include "sources_base/shell/view_state.h"
#include "sources_base/story/story_events.h"
#include "sources_base/world/at_start.h"
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"
#include "sources_base/world/inter.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_base/world/routines.h"
#include "sources_new/cutscene.h"

#include <SDL_log.h>
#include <SDL_rwops.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

// --- The queue ----------------------------------------------------------------------------------------------------

MessageUzenetTipus Uzenetek[UZENET_MAX];
// Number of live records, packed from slot 0 of Uzenetek with no gaps. The code here reads it
// mostly through live_count(), so that a count from a stream can't send a loop past the table.
int32_t UzenetekSzama;
// Speaker override for the record in the same slot of Uzenetek, 0 when there is none. It has to
// move together with the records, which remove_at_messages takes care of.
int32_t UzenetekRandomKitol[UZENET_MAX];
// Parts chosen in each message's dialogue. Element 0 of a row is the count and the parts follow
// from element 1, hence the extra column.
int32_t UzenetPlaybackek[UZENET_MAX][PLAYBACK_MAX + 1];
int32_t LastNewMessage;
int32_t UUjUzenetLejarasa;
uint8_t UVoltUjUzenet;
int32_t Tiltolista[TILTAS_MAX];
int32_t MaxTiltasok;
// UjUzenet holds a kind number, not a slot; -1 means no unviewed message was found.
// UjUzenetHanyadik is its slot and means something only while UjUzenet isn't -1. The
// AutomataUzenet pair below works the same way.
int32_t UjUzenet = -1, UjUzenetHanyadik;
int32_t AutomataUzenet, AutomataUzenetHanyadik;
int32_t UAktUzenetFajta;
int32_t AktBlokk;
// First slot of the four-row list window. The row within it is AktUzenet0to3, and the sum of the
// two is the slot that KiertekelUjuzenet opens.
int32_t AktUzenetPointer;
int32_t AktUzenet0to3;
int32_t VoltUjUzenet;
int32_t VoltUjValasz;
int32_t Szovegvegen;

// One entry longer than the largest count: KerUz answers the count for an unknown kind, so the
// entry after the last one must exist and stay blank. Callers can then index with the answer
// without testing it.
UzenetFajtaTipus UzenetFajtak[FAJTA_MAX + 1];
int32_t HanyUzenetFajta;

int32_t UAktUzenet;
int32_t ParbeszedVege;
int32_t ParbeszedVegeJon;
int32_t FolyamatbanU, FolyamatbanUH, FolyamatbanU3, FolyamatbanUP, FolyamatbanOldBlokk;
uint8_t FolyamatbanPA;

namespace {

constexpr char PARAM_NINCS[] = "#=#"; // an unset parameter

// A refused NewMessage leaves LastNewMessage on an older message: the setters that follow it are dropped.
bool setters_refused;

// The live count, within the table whatever a stream or a caller left in it.
int live_count() { return std::clamp(UzenetekSzama, 0, int(UZENET_MAX)); }

// Speakers 9 to 12 are refused along with anything below 1 or above 14. SetMessageFajOverride and
// the check of a loaded save share this rule, so a value set in play also passes when it is loaded
// again.
bool speaker_race_ok(int race) { return (race >= 1 && race <= 8) || race == 13 || race == 14; }

// Clears the slot before copying because same_record compares the parameter bytes in full:
// leftovers behind the terminator would make equal texts differ. A longer text is cut at
// UZENET_PARAM_MERET - 1 bytes, which leaves the last byte zero.
void set_param(MessageUzenetTipus& u, int k, const char* text) {
    char* slot = u.Param[k];
    std::memset(slot, 0, UZENET_PARAM_MERET);
    std::memcpy(slot, text, strnlen(text, UZENET_PARAM_MERET - 1));
}

// Slot of the setters' target, -1 when they must be ignored.
int setter_slot() {
    if (setters_refused || LastNewMessage < 0 || LastNewMessage >= UZENET_MAX) return -1;
    return LastNewMessage;
}

// Removes the record at slot s; the later records, their overrides and playback lists move down by one.
void remove_at_messages(int s) {
    const int n = live_count();
    // An index outside the live records is accepted and does nothing. LejartUzenetekKiszedese
    // relies on that when it passes -1 for a record that is already gone.
    if (s < 0 || s >= n) return;
    for (int i = s; i < n - 1; ++i) {
        Uzenetek[i] = Uzenetek[i + 1];
        UzenetekRandomKitol[i] = UzenetekRandomKitol[i + 1];
        std::memcpy(UzenetPlaybackek[i], UzenetPlaybackek[i + 1], sizeof UzenetPlaybackek[i]);
    }
    UzenetekSzama = n - 1;
}

// Records carry no identity of their own, so a record is recognised by its contents. Two messages
// equal in all these fields can't be told apart, and a search takes the first.
bool same_record(const MessageUzenetTipus& a, const MessageUzenetTipus& b) {
    return a.Fajta == b.Fajta && a.Megnezve == b.Megnezve && a.Elolvasva == b.Elolvasva && a.Lejarat == b.Lejarat &&
           a.Keletkezes == b.Keletkezes && std::memcmp(a.Param, b.Param, sizeof a.Param) == 0;
}

// Puts the list window on slot h of n messages by the screen's three rules; answers the row of h within it.
int window_to(int h, int n) {
    // The window start plus the answered row always gives h. With n = 10, h = 5 puts the window at
    // 5 and answers row 0; h = 8 is too near the end, so the window stops at 6 and the answer is
    // row 2. With four messages or fewer the window stays at 0.
    if (n <= 4) {
        AktUzenetPointer = 0;
        return h;
    }
    if (h + 3 < n) {
        AktUzenetPointer = h;
        return 0;
    }
    AktUzenetPointer = n - 4;
    return h - n + 4;
}

} // namespace

// Queues a message of the given kind in the first free slot and makes it the target of
// SetParamStr, SetParamInt and SetMessageFajOverride, which therefore have to follow this call
// directly. The speed drop is requested even when the queue is full and the message is refused.
void NewMessage(int kind, int days) {
    SetIdoLelassit(SPEED_DROP_NEW_MESSAGE);
    if (UzenetekSzama >= UZENET_MAX) {
        setters_refused = true;
        return;
    }
    const int slot = live_count();
    UVoltUjUzenet = 1;
    LastNewMessage = slot;
    // Zero days means the message never expires, and LejartUzenetekKiszedese tests for exactly
    // that 0. Other values become a point on the game clock, computed in 64 bits and clamped, so
    // that a large day count can't wrap round into the past.
    const int64_t lejarat = days != 0 ? int64_t(days) * NAP_IDO + Ido : 0;
    UUjUzenetLejarasa = int32_t(std::clamp<int64_t>(lejarat, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
    MessageUzenetTipus& u = Uzenetek[slot];
    // The marker tells a parameter that nobody set from one set to an empty text:
    // expand_references shows the error word for the first and nothing for the second.
    for (int k = 1; k < UZENET_PARAM_SLOTOK; ++k) set_param(u, k, PARAM_NINCS);
    u.Fajta = kind;
    u.Lejarat = UUjUzenetLejarasa;
    u.Megnezve = 0;
    u.Elolvasva = 0;
    u.Keletkezes = Ido;
    UzenetekRandomKitol[slot] = 0;
    UzenetekSzama = slot + 1;
    setters_refused = false;
    // An automatic kind asks for the message screen at once, unless it is already showing. An
    // unknown kind lands on the blank table entry, whose flag is false, and so never switches
    // screens.
    if (UzenetFajtak[KerUz(kind)].Automata && AktKep != SCREEN_MESSAGES) AktKepKell = SCREEN_MESSAGES;
}

// A null text is stored as an empty one, which counts as set. The call is dropped when the last
// NewMessage was refused or when k names no parameter slot.
void SetParamStr(int k, const char* text) {
    const int slot = setter_slot();
    if (slot < 0 || k < 0 || k >= UZENET_PARAM_SLOTOK) return;
    set_param(Uzenetek[slot], k, text ? text : "");
}

void SetParamInt(int k, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetParamStr(k, text);
}

// An unacceptable speaker, 0 included, becomes 1, so this call can't take an override back to
// "none".
void SetMessageFajOverride(int race) {
    const int slot = setter_slot();
    if (slot < 0) return;
    UzenetekRandomKitol[slot] = speaker_race_ok(race) ? race : 1;
}

// Adds a part to the list that blocked() searches while answers are read. The list lives for one
// block only, as BlokkBelepes empties it.
void LetiltReszlet(int part) {
    if (MaxTiltasok < 0) MaxTiltasok = 0;
    if (MaxTiltasok >= TILTAS_MAX) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: more than %d blocked parts; part %d is not blocked",
                    int(TILTAS_MAX), part);
        return;
    }
    Tiltolista[MaxTiltasok++] = part;
}

// Empties the list before the story check, so that parts blocked for the previous block don't
// carry over. The check is given AktBlokk, so KeresBlokk must already have moved it to the new
// block.
void BlokkBelepes() {
    MaxTiltasok = 0;
    Story_LetiltasCheck(UAktUzenetFajta, AktBlokk);
}

// Removes the oldest record of the kind, whether viewed or not, and at most one per call. Nothing
// happens when the kind isn't queued.
void KiszedUzenet(int kind) {
    const int n = live_count();
    for (int i = 0; i < n; ++i)
        if (Uzenetek[i].Fajta == kind) {
            remove_at_messages(i);
            return;
        }
}

// Looks at the newest record of the kind alone: if that one has been viewed the search ends there,
// and older unviewed records of the same kind stay. The second argument is ignored.
void KiszedUtolsoUzenet(int kind, int) {
    for (int i = live_count() - 1; i >= 0; --i)
        if (Uzenetek[i].Fajta == kind) {
            if (Uzenetek[i].Megnezve == 0) remove_at_messages(i);
            return;
        }
}

// Handles at most one expired message per call, because the story check may rearrange the table
// under the loop; further ones wait for the next call. A message expires once the clock has passed
// its time, not on reaching it. Viewed messages stay, as do those of the kind in UAktUzenetFajta.
void LejartUzenetekKiszedese() {
    const int n = live_count();
    for (int i = 0; i < n; ++i) {
        const MessageUzenetTipus& u = Uzenetek[i];
        if (u.Lejarat == 0 || u.Lejarat >= Ido || u.Megnezve != 0 || u.Fajta == UAktUzenetFajta) continue;
        // A copy, since u refers into the table and may show another record once the story check
        // has removed or shifted entries.
        const MessageUzenetTipus lejart = u;
        Story_MessageElevules(lejart.Fajta);
        // The story check may have withdrawn or queued messages meanwhile: remove the expired record where it
        // stands now, and none when the story withdrew it already.
        int hol = -1;
        if (i < live_count() && same_record(Uzenetek[i], lejart)) {
            hol = i;
        } else {
            for (int j = 0; j < live_count() && hol < 0; ++j)
                if (same_record(Uzenetek[j], lejart)) hol = j;
        }
        remove_at_messages(hol);
        return;
    }
}

void FRISSIT_Messages() { LejartUzenetekKiszedese(); }

// Finds the oldest unviewed message, but reports none while an automatic one is waiting.
// KeresAutomataUzenet should therefore run first, so that AutomataUzenet is up to date.
void KeresUjUzenet() {
    UjUzenet = -1;
    if (AutomataUzenet != -1) return;
    const int n = live_count();
    for (int i = 0; i < n; ++i)
        if (Uzenetek[i].Megnezve == 0) {
            UjUzenet = Uzenetek[i].Fajta;
            UjUzenetHanyadik = i;
            return;
        }
}

// Picks the oldest unviewed message whose kind is marked automatic in the kinds table. Kinds
// missing from the table are never picked, as their entry is blank.
void KeresAutomataUzenet() {
    AutomataUzenet = -1;
    const int n = live_count();
    for (int i = 0; i < n; ++i)
        if (Uzenetek[i].Megnezve == 0 && UzenetFajtak[KerUz(Uzenetek[i].Fajta)].Automata) {
            AutomataUzenet = Uzenetek[i].Fajta;
            AutomataUzenetHanyadik = i;
            return;
        }
}

bool VanUzenet() {
    const int n = live_count();
    for (int i = 0; i < n; ++i)
        if (Uzenetek[i].Megnezve == 0) return true;
    return false;
}

// Scrolls the list window so that the new message is visible, but selects nothing: the row from
// window_to is dropped. The slot is checked again because messages may have been removed since
// KeresUjUzenet stored it.
void UjUzenetKiertekelo() {
    const int n = live_count();
    if (UjUzenet == -1 || n == 0 || UjUzenetHanyadik < 0 || UjUzenetHanyadik >= n) return;
    window_to(UjUzenetHanyadik, n);
}

// Unlike UjUzenetKiertekelo this keeps the row too, so the automatic message is also selected and
// KiertekelUjuzenet would open it.
void AutomataUzenetKiertekelo() {
    const int n = live_count();
    if (AutomataUzenet == -1 || n == 0 || AutomataUzenetHanyadik < 0 || AutomataUzenetHanyadik >= n) return;
    AktUzenet0to3 = window_to(AutomataUzenetHanyadik, n);
}

void AppendPlaybackChoice(int slot, int part) {
    if (slot < 0 || slot >= UZENET_MAX) return;
    int32_t* lista = UzenetPlaybackek[slot];
    if (lista[0] < 0) lista[0] = 0;
    if (lista[0] >= PLAYBACK_MAX) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: more than %d choices in message %d; part %d not recorded",
                    int(PLAYBACK_MAX), slot, part);
        return;
    }
    // The count is raised first and then serves as the index: with two parts recorded, the new one
    // goes to element 3 and the count becomes 3. The highest index is PLAYBACK_MAX, the row's last
    // element.
    lista[++lista[0]] = part;
}

// --- The kinds table ----------------------------------------------------------------------------------------------

int KerUz(int kind) {
    const int n = std::clamp(HanyUzenetFajta, 0, int(FAJTA_MAX));
    for (int i = 0; i < n; ++i)
        if (UzenetFajtak[i].Szam == kind) return i;
    return n;
}

namespace {

// One kind line of the fixed columns. Columns past the line's end read as blanks, so a short line never reaches
// into the next one.
void read_kind_line(const char* line, int length, UzenetFajtaTipus& f) {
    const auto col = [&](int i) { return i < length ? line[i] : ' '; };
    int szam = 0;
    for (int i = 0; i < 5 && i < length && line[i] >= '0' && line[i] <= '9'; ++i) szam = szam * 10 + (line[i] - '0');
    // The flag columns start right after the first blank within the first six characters, or at
    // column 7 without one. For "0123 II" the blank is at 4, so s is 5: the flags are read at 5, 8
    // and 11, and the headings at 14, 35 and 56.
    int s = 7;
    for (int i = 0; i <= 5 && i < length; ++i)
        if (line[i] == ' ') {
            s = i + 1;
            break;
        }
    // A flag is set only by a double I; any other pair of characters, or a missing column, reads
    // as false.
    const auto igen = [&](int c) { return col(c) == 'I' && col(c + 1) == 'I'; };
    f = {};
    f.Szam = szam;
    f.Parbeszedes = igen(s);
    f.Automata = igen(s + 3);
    f.Harmadik = igen(s + 6);
    for (int k = 0; k < FEJLEC_HOSSZ; ++k) {
        f.Fejlec1[k] = col(s + 9 + k);
        f.Fejlec2[k] = col(s + 30 + k);
    }
    const int harmadik = s + 51;
    // The third heading is copied only as far as the line goes and keeps the zeros of the cleared
    // entry behind it, while the first two are padded with blanks.
    if (harmadik < length) std::memcpy(f.Fejlec3, line + harmadik, std::min(length - harmadik, int(FEJLEC_HOSSZ)));
}

} // namespace

// Rebuilds the kinds table from its text file. A line counts as a kind when its first character is
// a digit; other lines are skipped. Lines may end in CR, LF or both. With no file text the table
// stays empty, and KerUz then answers the blank entry 0 for any kind.
void LoadMessagesFile() {
    HanyUzenetFajta = 0;
    for (UzenetFajtaTipus& f : UzenetFajtak) f = {};
    DatFile file;
    file.dopen("uzenetek/uzenetek.txt");
    const char* text = file.get_buffer();
    const int length = text ? file.dfilelength() : 0;
    int db = 0;
    bool tele = false;
    for (int p = 0; p < length;) {
        int e = p;
        while (e < length && text[e] != '\r' && text[e] != '\n') ++e;
        if (text[p] >= '0' && text[p] <= '9') {
            if (db < FAJTA_MAX) {
                read_kind_line(text + p, e - p, UzenetFajtak[db++]);
            } else if (!tele) {
                tele = true;
                SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "uzenetek.txt: more than %d kinds; the rest are ignored",
                            int(FAJTA_MAX));
            }
        }
        if (e < length && text[e] == '\r') ++e;
        if (e < length && text[e] == '\n') ++e;
        p = e;
    }
    // The count is published last, so until the table is complete KerUz finds nothing in it.
    HanyUzenetFajta = db;
}

// --- New game and the saved state ---------------------------------------------------------------------------------

void NEWGAME_Messages() {
    AktUzenetPointer = 0;
    AktUzenet0to3 = -1;
    VoltUjUzenet = -1;
    VoltUjValasz = -1;
    ParbeszedVege = 1;
    AutomataUzenet = -1;
    FolyamatbanU = FolyamatbanUH = FolyamatbanU3 = FolyamatbanUP = FolyamatbanOldBlokk = -1;
    FolyamatbanPA = 1;
    UAktUzenet = -1;
    MessagesKellKepMentes = false;
    MessagesMostKell = false;
    MessagesGyorsito = 0;
    LoadMessagesFile();
    ReadUzenetAnimLista();
    mesKINYITVA = false;
}

namespace {

// The message state as the save stream carries it, in its order.
struct SavedState {
    MessageUzenetTipus uzenetek[UZENET_MAX];
    int32_t kitol[UZENET_MAX];
    int32_t playback[UZENET_MAX][PLAYBACK_MAX + 1];
    int32_t folyamatban_u, folyamatban_uh, folyamatban_u3, folyamatban_up;
    uint8_t folyamatban_pa;
    int32_t folyamatban_old_blokk, volt_uj_valasz, volt_uj_uzenet, akt_fajta, akt_uzenet, akt_blokk;
    uint8_t uvolt_uj_uzenet;
    int32_t last_new_message, lejarasa, szama, pointer, automata, automata_hanyadik, szovegvegen;
    int32_t tiltolista[TILTAS_MAX];
    int32_t max_tiltasok, hany_fajta;
};

// One variable of the stream: the live one, its image, its bytes in the stream and in memory (they differ for
// the speaker overrides of older versions, whose missing part loads as 0).
struct Binding {
    void* live;
    void* image;
    int stream_bytes;
    int bytes;
};

// Both arguments must have the same type, so a live variable and its image can't differ in size.
// The one entry that needs two sizes is written out by hand in bindings().
template <typename T> Binding bind_messages(T& live, T& image) {
    return {&live, &image, int(sizeof(T)), int(sizeof(T))};
}

// Must match the list in bindings(): one entry too many doesn't compile, while one too few would
// leave an empty binding of zero bytes at the end.
constexpr int SAVED_VARIABLES = 25;

// The variables in the stream's order.
void bindings(SavedState& s, int version, Binding (&out)[SAVED_VARIABLES]) {
    // This order is the save format: moving, adding or resizing an entry shifts everything after
    // it, and existing saves no longer load correctly. The speaker overrides depend on the
    // version: none up to 90, 4 bytes from 91 to 98, which is the first slot alone, and the whole
    // array after that.
    const Binding b[SAVED_VARIABLES] = {
        bind_messages(Uzenetek, s.uzenetek),
        {UzenetekRandomKitol, s.kitol,
         version <= 90   ? 0
         : version <= 98 ? 4
                         : int(sizeof s.kitol),
         int(sizeof s.kitol)},
        bind_messages(UzenetPlaybackek, s.playback),
        bind_messages(FolyamatbanU, s.folyamatban_u),
        bind_messages(FolyamatbanUH, s.folyamatban_uh),
        bind_messages(FolyamatbanU3, s.folyamatban_u3),
        bind_messages(FolyamatbanUP, s.folyamatban_up),
        bind_messages(FolyamatbanPA, s.folyamatban_pa),
        bind_messages(FolyamatbanOldBlokk, s.folyamatban_old_blokk),
        bind_messages(VoltUjValasz, s.volt_uj_valasz),
        bind_messages(VoltUjUzenet, s.volt_uj_uzenet),
        bind_messages(UAktUzenetFajta, s.akt_fajta),
        bind_messages(UAktUzenet, s.akt_uzenet),
        bind_messages(AktBlokk, s.akt_blokk),
        bind_messages(UVoltUjUzenet, s.uvolt_uj_uzenet),
        bind_messages(LastNewMessage, s.last_new_message),
        bind_messages(UUjUzenetLejarasa, s.lejarasa),
        bind_messages(UzenetekSzama, s.szama),
        bind_messages(AktUzenetPointer, s.pointer),
        bind_messages(AutomataUzenet, s.automata),
        bind_messages(AutomataUzenetHanyadik, s.automata_hanyadik),
        bind_messages(Szovegvegen, s.szovegvegen),
        bind_messages(Tiltolista, s.tiltolista),
        bind_messages(MaxTiltasok, s.max_tiltasok),
        bind_messages(HanyUzenetFajta, s.hany_fajta),
    };
    std::copy(std::begin(b), std::end(b), std::begin(out));
}

// Every count and index the stream sets, and the parameter texts, must lie within the tables: the first that
// does not is named and the stream refused.
const char* saved_state_fault(const SavedState& s) {
    // Limits are inclusive, and -1 is allowed only where it stands for "none". Kind numbers aren't
    // checked, because KerUz and load_message_file cope with unknown ones. The per-slot checks
    // cover the whole table, not just the live records.
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    if (!in(s.szama, 0, UZENET_MAX)) return "UzenetekSzama";
    if (!in(s.max_tiltasok, 0, TILTAS_MAX)) return "MaxTiltasok";
    if (!in(s.hany_fajta, 0, FAJTA_MAX)) return "HanyUzenetFajta";
    if (!in(s.last_new_message, 0, UZENET_MAX - 1)) return "LastNewMessage";
    if (!in(s.pointer, 0, UZENET_MAX - 1)) return "AktUzenetPointer";
    if (!in(s.automata_hanyadik, -1, UZENET_MAX - 1)) return "AutomataUzenetHanyadik";
    if (!in(s.akt_uzenet, -1, UZENET_MAX - 1)) return "UAktUzenet";
    if (!in(s.folyamatban_uh, -1, UZENET_MAX - 1)) return "FolyamatbanUH";
    if (!in(s.folyamatban_u3, -1, 3)) return "FolyamatbanU3";
    if (!in(s.folyamatban_up, -1, UZENET_MAX - 1)) return "FolyamatbanUP";
    for (int i = 0; i < UZENET_MAX; ++i) {
        if (!in(s.playback[i][0], 0, PLAYBACK_MAX)) return "a playback count";
        if (s.kitol[i] != 0 && !speaker_race_ok(s.kitol[i])) return "UzenetekRandomKitol";
        // A parameter with no zero byte within its size is refused, since the slots are meant to
        // hold terminated strings.
        for (const char* param : s.uzenetek[i].Param)
            if (strnlen(param, UZENET_PARAM_MERET) == UZENET_PARAM_MERET) return "a message parameter";
    }
    return nullptr;
}

} // namespace

// Mode 2 writes the live variables and mode 1 reads them; another mode fails. A load goes through
// three stages: read into the image, check it, then copy it to the live variables. A failed save,
// by contrast, may already have written part of the stream.
bool LoadSaveMessages(int mode, int version) {
    static SavedState s; // 22 kB: kept off the stack
    Binding b[SAVED_VARIABLES];
    bindings(s, version, b);
    if (mode == 2) {
        for (const Binding& v : b)
            if (v.stream_bytes && !LoadSaveVariable(v.live, v.stream_bytes, 2)) return false;
        return true;
    }
    if (mode != 1) return false;
    // Read everything into the image first: a refused stream changes nothing.
    s = {};
    for (const Binding& v : b)
        if (v.stream_bytes && !LoadSaveVariable(v.image, v.stream_bytes, 1)) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Saved message state refused: the stream is short or malformed");
            return false;
        }
    if (const char* fault = saved_state_fault(s)) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Saved message state refused: %s out of range", fault);
        return false;
    }
    // Copies the full size in memory, not the stream size. Overrides missing from an older save
    // are thus overwritten with the image's zeros instead of surviving from the game played
    // before.
    for (const Binding& v : b) std::memcpy(v.live, v.image, size_t(v.bytes));
    return true;
}

// --- The dialogue text --------------------------------------------------------------------------------------------

char ParbeszPlace[PARBESZ_MERET];
// Bytes used in ParbeszPlace, -1 before a message is opened. Readers clamp it to 0 before using it
// as a position.
int32_t ParbeszLength = -1;
// Results of TordelveAttesz and mesAtteszSorvegeig: the first is the change in the destination's
// length, the second the number of source bytes used up. Each call overwrites both, so they have
// to be read before the next one.
int32_t Atteszmaradek1;
int32_t Atteszmaradek2;
// The colour for each code letter at the same index of SzinKarakter. Thus 'p' is index 1 and gives
// 6, and 'f' is index 3 and gives 3. The -1 under 'v' marks the blinking colour, and the last
// entry serves unknown codes.
const int SzinTomb[7] = {2, 6, 8, 3, 7, -1, 2};
const char SzinKarakter[7] = "spkfzv";

namespace {

constexpr char HIBA_SZOVEG[] = "(~verror~s)"; // an unset parameter in a text

// Appends to a buffer of fixed capacity; what does not fit is dropped and remembered.
struct BoundedWriter {
    char* buffer;
    int length;
    int capacity;
    bool cut = false;

    // Once full, the writer accepts nothing more, so the result is always an unbroken start of the
    // text. The capacity may be raised between calls, which mesAtteszSorvegeig uses to make room
    // for the line end.
    void put(char c) {
        if (length < capacity)
            buffer[length++] = c;
        else
            cut = true;
    }
    void put(const char* text, int n) {
        for (int i = 0; i < n; ++i) put(text[i]);
    }
    void put(const char* text) { put(text, int(std::strlen(text))); }
};

// Counts visible characters. A colour code is '~' and a letter; the letter counts 1 and the '~'
// takes it off again, so the code has no width. For "~fabc~s" that is -1 + 1 + 3 - 1 + 1 = 3.
int span_width(const char* text, int n) {
    int w = 0;
    for (int i = 0; i < n; ++i) w += text[i] == '~' ? -1 : 1;
    return w;
}

// The message whose parameters the texts quote; none when no valid slot is shown.
const MessageUzenetTipus* shown_message() {
    return UAktUzenet >= 0 && UAktUzenet < UZENET_MAX ? &Uzenetek[UAktUzenet] : nullptr;
}

// The parameter slot of a reference "#d#" at text[i] (d a digit 0 to 5), -1 when there is none: any other
// character between the marks names no slot and the text stands as written.
int reference_at(const char* text, int i, int n) {
    if (i + 2 >= n || text[i] != '#' || text[i + 2] != '#') return -1;
    const char d = text[i + 1];
    return d >= '0' && d < '0' + UZENET_PARAM_SLOTOK ? d - '0' : -1;
}

int param_length(const MessageUzenetTipus& u, int slot) { return int(strnlen(u.Param[slot], UZENET_PARAM_MERET)); }

bool param_unset(const MessageUzenetTipus& u, int slot) {
    // The exact length matters: a longer text that merely starts with the marker counts as set.
    return param_length(u, slot) == 3 && std::memcmp(u.Param[slot], PARAM_NINCS, 3) == 0;
}

// Writes text[0..n) with its parameter references expanded: for a text (unset ones as the error word, set ones
// framed when highlighted) or, raw, as the answers show them.
void expand_references(const char* text, int n, const MessageUzenetTipus* u, BoundedWriter& out, bool raw,
                       bool highlight) {
    // An inserted parameter isn't scanned again, so a "#1#" inside it stands as written and no
    // endless expansion can arise. With no message the text passes through unchanged. A reference
    // is three characters long, hence the step of 3.
    for (int i = 0; i < n;) {
        const int slot = u ? reference_at(text, i, n) : -1;
        if (slot < 0) {
            out.put(text[i++]);
            continue;
        }
        if (raw) {
            out.put(u->Param[slot], param_length(*u, slot));
        } else if (param_unset(*u, slot)) {
            out.put(HIBA_SZOVEG);
        } else {
            if (highlight) out.put("~f");
            out.put(u->Param[slot], param_length(*u, slot));
            if (highlight) out.put("~s");
        }
        i += 3;
    }
}

// The source line's extent: its body (without CR and LF), the line end bytes, and the bytes through the LF.
struct SourceLine {
    int body;
    bool cr;
    int ending;
    int consumed;
};

SourceLine source_line(const char* source, int n) {
    int lf = 0;
    while (lf < n && source[lf] != '\n') ++lf;
    // For "ab\r\n" the LF is at 3: the body is 2 bytes, the ending 2 and 4 are consumed. Without
    // an LF all n bytes are consumed, and a CR at the very end still counts as the line end.
    SourceLine s{lf, false, 0, lf < n ? lf + 1 : lf};
    if (s.body > 0 && source[s.body - 1] == '\r') {
        --s.body;
        s.cr = true;
    }
    s.ending = s.consumed - s.body;
    return s;
}

} // namespace

// Writes the three-byte colour mark '|', 'C', colour and answers the position after it. When it
// doesn't fit nothing is written and the position comes back unchanged, so the caller can store
// the answer as the new length either way.
int PutColorCommand(int position, int colour) {
    if (position < 0 || position > PARBESZ_MERET - 3) return position;
    ParbeszPlace[position] = '|';
    ParbeszPlace[position + 1] = 'C';
    ParbeszPlace[position + 2] = char(colour);
    return position + 3;
}

int strxlen(const char* text) { return text ? span_width(text, int(std::strlen(text))) : 0; }

int ColourOfCode(char c) {
    // A digit 0 to 6 picks an entry directly, a letter through SzinKarakter, and anything else
    // falls back to entry 6, colour 2. The blinking entry gives 2 or 6 depending on AktIdo200, so
    // its answer changes over time and shouldn't be stored.
    int entry = 6;
    if (c >= '0' && c <= '6') {
        entry = c - '0';
    } else if (const void* hit = std::memchr(SzinKarakter, c, 6)) {
        entry = int(static_cast<const char*>(hit) - SzinKarakter);
    }
    const int colour = SzinTomb[entry];
    return colour == -1 ? (AktIdo200 ? 2 : 6) : colour;
}

// Appends one script line to the dialogue text: expands its parameters, converts it and wraps it
// by words at SOR_SZELESSEG. Display lines are separated by a single CR, with no LF. No terminator
// is written; the caller adds Atteszmaradek1 to its length and moves its source on by
// Atteszmaradek2.
void TordelveAttesz(const char* source, int sourceLength, char* destination, int destinationLength,
                    int destinationCapacity, int newLine, int highlight) {
    Atteszmaradek1 = Atteszmaradek2 = 0;
    if (!source || !destination || destinationCapacity <= 0) return;
    const int start = std::clamp(destinationLength, 0, destinationCapacity);
    BoundedWriter out{destination, start, destinationCapacity};

    // A '-' line continues the last display line: its line end (and an empty line before it) goes.
    bool removed = false;
    if (!newLine && out.length > 0 && destination[out.length - 1] == '\r') {
        --out.length;
        removed = true;
        if (out.length > 0 && destination[out.length - 1] == '\r') --out.length;
    }
    // Wrapping goes on from what the last display line already holds, so its start and its visible
    // width are worked out first.
    int line_start = out.length;
    while (line_start > 0 && destination[line_start - 1] != '\r') --line_start;
    int width = span_width(destination + line_start, out.length - line_start);
    // The three bytes of a colour mark at the start of the line show nothing on screen and so take
    // no width.
    if (out.length - line_start >= 3 && destination[line_start] == '|') width -= 3;

    // The work text: the line with its parameters expanded, its CR kept even when the rest is cut.
    const SourceLine line = source_line(source, sourceLength);
    char work[ATTESZ_SOR_MERET];
    // Two bytes are held back for the CR and the terminator that are added below, past the
    // writer's capacity.
    BoundedWriter expanded{work, 0, ATTESZ_SOR_MERET - 2};
    expand_references(source, line.body, shown_message(), expanded, false, highlight != 0);
    if (expanded.cut)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: a text line longer than %d bytes is cut",
                    int(ATTESZ_SOR_MERET) - 2);
    if (line.cr) work[expanded.length++] = '\r';
    work[expanded.length] = 0;
    const CString converted = a2az(work);
    // Points into the converted string, which must therefore live until the loop is done.
    const char* text = converted;
    const int n = int(std::strlen(text));

    bool first = true;
    // Splits at blanks, so a run of them shrinks to one. The CR isn't a blank: it travels as part
    // of the last word, or as a word of its own after a blank, and ends the display line.
    for (int i = 0; i < n;) {
        while (i < n && text[i] == ' ') ++i;
        if (i >= n) break;
        int j = i;
        while (j < n && text[j] != ' ') ++j;
        const int w = span_width(text + i, j - i);
        // The 1 is for the blank before the word. At width 30 a word of 5 needs 36; if that is
        // over the limit, a CR takes the place of the blank. A word wider than a whole line isn't
        // split.
        if (width + w + 1 > SOR_SZELESSEG) {
            out.put('\r');
            width = w;
        } else {
            // The first word gets no blank when the line starts fresh, but needs one when a line
            // end was removed above, or it would stick to the previous word.
            if (!first || removed) {
                out.put(' ');
                ++width;
            }
            width += w;
        }
        out.put(text + i, j - i);
        first = false;
        i = j;
    }
    if (out.cut) SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: the dialogue text is full; the rest is cut");
    // Measured from the old length, so a removed CR is taken off: from 40 bytes ending in CR,
    // dropping it and adding " word\r" gives 45, and the result is 5. It can be negative when more
    // was removed than written.
    Atteszmaradek1 = out.length - start;
    Atteszmaradek2 = line.consumed;
}

// Copies one answer line with its line end, expanded but neither wrapped nor converted. Parameters
// go in raw, so an unset one shows its marker. Room for the line end is held back first: of 80
// bytes with CR LF, 78 are left for the text.
void mesAtteszSorvegeig(const char* source, int sourceLength, char* destination, int destinationCapacity) {
    Atteszmaradek1 = Atteszmaradek2 = 0;
    if (!source || !destination || destinationCapacity <= 0) return;
    const SourceLine line = source_line(source, sourceLength);
    // The line end always fits: a long text gives way to it.
    const int ending = std::min(line.ending, destinationCapacity);
    BoundedWriter out{destination, 0, destinationCapacity - ending};
    expand_references(source, line.body, shown_message(), out, true, false);
    if (out.cut)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: an answer longer than %d bytes is cut",
                    destinationCapacity);
    out.capacity = destinationCapacity;
    out.put(source + line.body, ending);
    Atteszmaradek1 = out.length;
    Atteszmaradek2 = line.consumed;
}

// Expands the parameters of a text for a given message, not necessarily the shown one. The answer
// lies in a static buffer that the next call overwrites, so copy it if two are needed at once. A
// null text gives an empty string, and a long one is cut without a warning.
const char* AliasConv(const char* text, const MessageUzenetTipus* message) {
    static char buffer[ALIAS_MERET];
    BoundedWriter out{buffer, 0, ALIAS_MERET - 1};
    if (text) expand_references(text, int(std::strlen(text)), message, out, false, false);
    buffer[out.length] = 0;
    return buffer;
}

int mesGotoLine(int n, const char* text, int length) {
    int p = 0;
    for (int l = 0; l < n; ++l) {
        while (p < length && text[p] != '\r') ++p;
        if (p >= length) return std::max(length, 0);
        p += 2;
    }
    return std::min(p, std::max(length, 0));
}

// Goes to the next line that isn't empty. In "-a\r\n\r\n01", starting from 0, the CR is at 2;
// stepping to 4 meets another CR, so the answer is 6, where "01" begins. Without a further line it
// answers the length, which ends the callers' loops.
int FindNextSor(const char* text, int length, int position) {
    int p = std::max(position, 0);
    while (p < length && text[p] != '\r') ++p;
    if (p >= length) return std::max(length, 0);
    p += 2;
    while (p < length && text[p] == '\r') p += 2;
    return std::min(p, length);
}

// Answers the colour in force after the first n display lines, by replaying the colour marks from
// the top; the last one wins. Text with no marks, or n = 0, gives colour 1. A '|' mark holds the
// colour itself in its third byte, while a '~' code has to go through ColourOfCode.
int ScanLastParbeszedColor(int n) {
    const int length = std::clamp(ParbeszLength, 0, int(PARBESZ_MERET));
    int colour = 1;
    for (int l = 0; l < n; ++l) {
        int p = l == 0 ? 0 : std::max(mesGotoLine(l, ParbeszPlace, length) - 1, 0);
        for (; p < length && ParbeszPlace[p] != '\r'; ++p) {
            if (ParbeszPlace[p] == '|' && p + 2 < length)
                colour = static_cast<unsigned char>(ParbeszPlace[p + 2]);
            else if (ParbeszPlace[p] == '~' && p + 1 < length)
                colour = ColourOfCode(ParbeszPlace[p + 1]);
        }
    }
    return colour;
}

// --- Clips, speech and the typing sound ---------------------------------------------------------------------------

char* UzenetAnimLista;
int32_t UzenetAnimListaHossz;
char AnimFile[2][ANIM_NEV_MERET];
char SoundFile[2][ANIM_NEV_MERET];
int32_t UzenetFaj;

namespace {

constexpr int KIIRAS_HANG = 7;   // the typing sound among the global sounds
constexpr int SZAM_MAX = 35;     // characters of a number in the clip list

// The zero byte counts as a line end because the clip list is padded with zeros, which is what
// stops scans that have no length to check.
bool line_end(char c) { return c == '\r' || c == '\n' || c == 0; }

// Start of the line after the one holding the position (its CR and a following LF skipped); the length at the end.
int next_line(const char* text, int length, int p) {
    while (p < length && text[p] != '\r' && text[p] != '\n') ++p;
    if (p < length && text[p] == '\r') ++p;
    if (p < length && text[p] == '\n') ++p;
    return std::min(p, length);
}

// A clip name from the position to a blank, a line end, '!' or '#', written into the buffer as a clip path with
// ".bik"; answers the position where the name ends.
int read_clip_name(const char* text, int length, int p, char* clip) {
    const int start = p;
    while (p < length && text[p] != ' ' && !line_end(text[p]) && text[p] != '!' && text[p] != '#') ++p;
    const int n = p - start;
    // A name containing "misc/" already carries its folder and gets no "messages/" in front. So
    // "abc!" becomes "messages/abc.bik", with the answer at the '!', and "misc/abc" becomes
    // "misc/abc.bik".
    const bool own_path = std::string_view(text + start, size_t(n)).find("misc/") != std::string_view::npos;
    const int written = std::snprintf(clip, ANIM_NEV_MERET, "%s%.*s.bik", own_path ? "" : "messages/", n, text + start);
    if (written >= ANIM_NEV_MERET)
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: clip name of %d characters cut to fit", n);
    return p;
}

// The character after a name's end: a blank ending the name is stepped over.
int after_name(const char* text, int length, int p) { return p < length && text[p] == ' ' ? p + 1 : p; }

} // namespace

// Reads a whole file and answers its length, or -1 when it can't be opened or doesn't fit; a file
// that is too long isn't read in part. No terminator is added, so callers must work with the
// length. The second argument is ignored.
int Mes_LoadFile(const char* name, int, char* buffer, int capacity) {
    DatFile file;
    if (!name || !buffer || !file.dopen2(name)) return -1;
    const int length = file.dfilelength();
    if (length > capacity) {
        const std::string problem =
            std::to_string(length) + " bytes, more than the " + std::to_string(capacity) + " that fit";
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(name), problem.c_str(), "not read");
        return -1;
    }
    if (length > 0) std::memcpy(buffer, file.get_buffer(), size_t(length));
    return length;
}

void ReadUzenetAnimLista() {
    // Clip lists are read for the values 1, 3 and 5 of EN; any other value uses list 1.
    const int n = EN == 1 || EN == 3 || EN == 5 ? EN : 1;
    char name[40];
    std::snprintf(name, sizeof name, "text/uzenetanim_%d.txt", n);
    // The old list goes before the new one is tried, so after a failure the pointer is null and
    // the length 0. GetUzenetAnimLista takes that as a list with no entries.
    std::free(UzenetAnimLista);
    UzenetAnimLista = nullptr;
    UzenetAnimListaHossz = 0;
    DatFile file;
    const int length = file.dopen2(name) ? file.dfilelength() : -1;
    if (length < 0) {
        // A data set without clips is playable: its messages show no clips.
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(name), file.disopen() ? "cut short" : nullptr,
                                       "messages are shown without clips");
        return;
    }
    if (length > ANIM_LISTA_MAX) {
        const std::string problem = std::to_string(length) + " bytes, more than the " +
                                    std::to_string(int(ANIM_LISTA_MAX)) + " of a clip list";
        AssetHelper::ReportFileProblem(DatTarolo::AssetName(name), problem.c_str(),
                                       "messages are shown without clips");
        return;
    }
    // The zero bytes past the end stop every scan that runs off the last line.
    UzenetAnimLista = static_cast<char*>(std::calloc(size_t(length) + 100, 1));
    if (!UzenetAnimLista) return;
    if (length > 0) std::memcpy(UzenetAnimLista, file.get_buffer(), size_t(length));
    UzenetAnimListaHossz = length;
}

// Dot and minus belong to a number here, so "12-5" is one run of number characters. The search for
// a message number uses this to turn down digits that are part of something longer.
bool MsgIsNumber(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-'; }
bool CsekkMsgIsNumber(char c) { return MsgIsNumber(c); }

// Answers number n of the line, counted from 0: in "ab 12 x 7", n = 1 gives 7. The scan stops at a
// line end or a zero byte, so the text must contain one. -1 stands for "no such number", but a
// written -1 gives the same answer. Reading stops at a dot: "3.5" gives 3.
int MsgGetInt(const char* text, int n) {
    if (!text) return -1;
    for (int p = 0, k = 0; !line_end(text[p]);) {
        if (!MsgIsNumber(text[p])) {
            ++p;
            continue;
        }
        char number[SZAM_MAX + 1];
        int len = 0;
        for (; MsgIsNumber(text[p]); ++p)
            if (len < SZAM_MAX) number[len++] = text[p];
        if (k++ == n) {
            number[len] = 0;
            const long v = std::strtol(number, nullptr, 10);
            return int(std::clamp<long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
        }
    }
    return -1;
}

// Finds the heading of a message in the clip list: the number with four digits, standing alone, on
// a line without '!'. For 12 it looks for "0012" and passes over "10012" as well as a line such as
// "01 !0012", which names a clip. Answers the position of the digits, or -1.
int KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(const char* text, int from, int length, int number) {
    if (!text) return -1;
    char digits[16];
    const int d = std::snprintf(digits, sizeof digits, "%04d", number);
    // Starts at 1 at the earliest, because each hit is checked against the character before it.
    for (int p = std::max(from, 1); p + d <= length; ++p) {
        if (std::memcmp(text + p, digits, size_t(d)) != 0 || MsgIsNumber(text[p - 1])) continue;
        if (p + d < length && MsgIsNumber(text[p + d])) continue;
        int b = p;
        while (b > 0 && text[b - 1] != '\r') --b;
        int e = p;
        while (e < length && text[e] != '\r') ++e;
        if (!std::memchr(text + b, '!', size_t(e - b))) return p;
    }
    return -1;
}

// Answers the start of the next line that names a clip, beginning after the line holding the
// position. The last line is never examined: on reaching it the answer is the length, as when
// nothing is found.
int KeresNextOlyanSorAmibenVanFelkialtojel(const char* text, int position, int length) {
    if (!text) return std::max(length, 0);
    for (int p = next_line(text, length, std::max(position, 0)); p < length;) {
        const int e = next_line(text, length, p);
        if (e >= length) return length; // the last line
        int end = p;
        while (end < length && !line_end(text[end])) ++end;
        if (std::memchr(text + p, '!', size_t(end - p))) return p;
        p = e;
    }
    return std::max(length, 0);
}

// Gives the clips and speech files of one part of a message. Speech names come from the numbers
// alone, so kind 12, part 3 gives "0012_03.ogg" and "0012_00-LOOP.ogg" even when the list has no
// entry. A clip left as bare "messages/" means there is none. Each buffer must hold ANIM_NEV_MERET
// bytes.
void GetUzenetAnimLista(int kind, int part, char* clip1, char* clip2, char* speech1, char* speech2) {
    UzenetFaj = 0;
    std::snprintf(clip1, ANIM_NEV_MERET, "messages/");
    std::snprintf(clip2, ANIM_NEV_MERET, "messages/");
    std::snprintf(speech1, ANIM_NEV_MERET, "%04d_%02d.ogg", kind, part);
    std::snprintf(speech2, ANIM_NEV_MERET, "%04d_00-LOOP.ogg", kind);
    const char* list = UzenetAnimLista;
    const int length = list ? UzenetAnimListaHossz : 0;
    int p = KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(list, 0, length, kind);
    if (p < 0) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", part);
    // Walks the lines under the message's heading, and the first one not starting with a number
    // character ends them. For part 3 the line "03 !a !b #5" gives "messages/a.bik",
    // "messages/b.bik" and UzenetFaj 5.
    for (;;) {
        p = next_line(list, length, p);
        if (p >= length || !MsgIsNumber(list[p])) return;
        if (p + 1 >= length || list[p] != digits[0] || list[p + 1] != digits[1]) continue;
        int q = p + 2;
        while (q < length && !line_end(list[q]) && list[q] != '!') ++q;
        if (q >= length || list[q] != '!') return; // a part line without a clip
        q = after_name(list, length, read_clip_name(list, length, q + 1, clip1));
        if (q < length && list[q] == '!') q = after_name(list, length, read_clip_name(list, length, q + 1, clip2));
        if (q < length && list[q] == '#') {
            UzenetFaj = MsgGetInt(list + q + 1, 0);
            // A number outside 1 to 19 becomes 1. UzenetFaj stays 0 only when the part has no clip
            // line or the line has no '#'.
            if (UzenetFaj >= 20 || UzenetFaj <= 0) UzenetFaj = 1;
        }
        return;
    }
}

// Stops a running typing sound first, so that it starts from the beginning;
// InditKiirasHangHaNincsMegInditva lets a running one continue instead.
void InditKiirasHang() {
    LeallitKiirasHang2();
    PlaySoundGlobal(KIIRAS_HANG);
    NemitKiirasHang();
}

void InditKiirasHangHaNincsMegInditva() {
    PlayOrContinueSoundGlobal(KIIRAS_HANG);
    NemitKiirasHang();
}

void HangositKiirasHang() { UnMuteSoundGlobal(KIIRAS_HANG); }
void LeallitKiirasHang() { StopSoundGlobal(KIIRAS_HANG); }
void LeallitKiirasHang2() { StopSoundGlobal(KIIRAS_HANG); }

void CheckSoundAlapjan() {}

// Tells whether the clip list has a heading for the kind. With no list loaded the answer is false.
bool Csekk_Filename_Ize(int kind) {
    return KeresOlyanSorAmibenNincsFelkialtojelDeVanEgyBizonyosSzam(UzenetAnimLista, 0, UzenetAnimLista ? UzenetAnimListaHossz : 0,
                                                                    kind) >= 0;
}

namespace {

void report_line(SDL_RWops* report, const char* format, ...) __attribute__((format(printf, 2, 3)));
void report_line(SDL_RWops* report, const char* format, ...) {
    char line[600];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // vsnprintf answers the length the text would have had, so it is capped at what the buffer
    // holds: a line of 700 characters is written as 599. A null report is accepted and the line
    // dropped, so callers needn't check whether the report file opened.
    if (report && n > 0) SDL_RWwrite(report, line, 1, std::min(size_t(n), sizeof line - 1));
}

// Whether the file opens through the asset layer.
bool file_exists(const std::string& name) {
    SDL_RWops* file = SDL_openfile(name.c_str(), "rb");
    if (!file) return false;
    SDL_RWclose(file);
    return true;
}

} // namespace

void CsekForFileok(int kind, int part, SDL_RWops* report) {
    char clip[2][ANIM_NEV_MERET], speech[2][ANIM_NEV_MERET];
    GetUzenetAnimLista(kind, part, clip[0], clip[1], speech[0], speech[1]);
    // Probe where playback looks: the clips as the cut-scene bridge maps them, the speech where it is played from.
    if (std::strstr(clip[0], ".bik")) {
        const std::string video = qtv_video_path(clip[0]);
        if (!file_exists(video))
            report_line(report, "File not found: %s in uzenet %d, reszlet %d\n", video.c_str(), kind, part);
        char sound[ANIM_NEV_MERET + 40];
        std::snprintf(sound, sizeof sound, "dataraw/messagesounds/%d/%s", int(EN), speech[0]);
        if (!file_exists(sound)) report_line(report, "File not found: %s in uzenet %d, reszlet %d\n", sound, kind, part);
    }
    if (std::strstr(clip[1], ".bik")) {
        const std::string video = qtv_video_path(clip[1]);
        if (!file_exists(video))
            report_line(report, "File not found: %s in uzenet %d, reszlet %d (VARAKOZAS!)\n", video.c_str(), kind, part);
    }
}

// Goes through the kinds that have a heading in the clip list and reports files that can't be
// opened. A kind with a message script is checked for each part its answers name; one with only a
// text file is checked for part 1, the part KiertekelUjuzenet shows for such messages.
void CheckUzenetanimok() {
    char name[64];
    std::snprintf(name, sizeof name, "faj_%d_messages_errors.txt", int(EN));
    SDL_RWops* report = SDL_openfile(name, "wb");
    report_line(report, "Report on missing filenames:\n\n");
    static char script[MES_FILE_MERET];
    for (int kind = 0; kind <= 9998; ++kind) {
        if (!Csekk_Filename_Ize(kind)) continue;
        char file[32];
        std::snprintf(file, sizeof file, "uzenetek/msg%04d.txt", kind);
        const int length = Mes_LoadFile(file, 0, script, MES_FILE_MERET);
        if (length >= 0) {
            for (int p = 0; p < length; p = next_line(script, length, p)) {
                int e = p;
                while (e < length && !line_end(script[e])) ++e;
                const void* dash = std::memchr(script + p, '-', size_t(e - p));
                if (!dash) continue;
                const int d = int(static_cast<const char*>(dash) - script);
                // The part number stands two and three places after the dash.
                char digits[3] = {d + 2 < e ? script[d + 2] : ' ', d + 3 < e ? script[d + 3] : ' ', 0};
                CsekForFileok(kind, std::atoi(digits), report);
            }
            continue;
        }
        std::snprintf(file, sizeof file, "uzenetek/txt%04d.txt", kind);
        if (Mes_LoadFile(file, 0, script, MES_FILE_MERET) >= 0)
            CsekForFileok(kind, 1, report);
        else
            report_line(report, "No MSG or TXT file for uzenet: %d\n", kind);
    }
    if (report) SDL_RWclose(report);
}

// --- Scripts and texts --------------------------------------------------------------------------------------------

char MessageFileAkt[21], TextFileAkt[21];
char MsgFilePlace[MES_FILE_MERET];
int32_t MsgFileLength = -1;
char TxtFilePlace[MES_FILE_MERET];
int32_t TxtFileLength = -1;
int32_t TxtFilePtr;
ValaszTipus Valasztasok[VALASZ_MAX];
int32_t AktValasztasok;
int32_t ReszletSzama, AnimStart, Sebesseg, EnVagyTe, TerkepAnim;
char ReszletSzamaChr[3], AnimStartChr[5], SebessegChr[3], EnVagyTeChr[3];
int32_t GTFC;
int32_t MessagesSebessegOverride;
float ParbeszTyperPtrNovelo = 0.4f;
bool MesKellAnimInditas;

namespace {

// The length is -1 until a file has been loaded; clamping makes that an empty script, so the scans
// below simply find nothing.
int script_length() { return std::clamp(MsgFileLength, 0, int(MES_FILE_MERET)); }
int text_length_messages() {
    return std::clamp(TxtFileLength, 0, int(MES_FILE_MERET));
}

// The file of a kind into its buffer: an empty file when it is missing, too long or the kind has no file name
// (only 0 to 9999 have one); a last line without its end gets CR LF.
void load_message_file(const char* pattern, int kind, char* name, char* buffer, int32_t& length) {
    name[0] = 0;
    length = -1;
    // The name buffers hold 21 bytes: "uzenetek/txt0012.txt" is 20 characters and a terminator. A
    // fifth digit wouldn't fit, hence the limit.
    if (kind < 0 || kind > 9999) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: kind %d has no files", kind);
    } else {
        std::snprintf(name, 21, pattern, kind);
        // Reads at most MES_FILE_MAX bytes, not the whole buffer, because a CR LF may be added
        // below.
        length = Mes_LoadFile(name, 0, buffer, MES_FILE_MAX);
    }
    // A failed load ends up as a file of a single empty line, two bytes long. The searches then
    // find no block and no part, and no caller needs a separate case for a missing file.
    if (length < 0) length = 0;
    if (length == 0 || buffer[length - 1] != '\n') {
        buffer[length++] = '\r';
        buffer[length++] = '\n';
    }
}

// The closing line end past the counted length, so that a scan to a CR ends inside the buffer.
void close_file(char* buffer, int length) {
    if (length < 0 || length > MES_FILE_MERET - 2) return;
    buffer[length] = '\r';
    buffer[length + 1] = '\n';
}

// Start of the line after the one holding the position, as mesGotoLine steps.
int line_after(const char* text, int length, int p) {
    while (p < length && text[p] != '\r') ++p;
    return std::min(p + 2, length);
}

int line_end_at(const char* text, int length, int p) {
    while (p < length && text[p] != '\r' && text[p] != '\n') ++p;
    return p;
}

// The two characters at column c of a line ending at e, read as a decimal number ("-1" included).
int two_columns(const char* text, int p, int e, int c) {
    // Columns past the line's end read as blanks, and a blank pair gives 0, the same as "00".
    const char digits[3] = {p + c < e ? text[p + c] : ' ', p + c + 1 < e ? text[p + c + 1] : ' ', 0};
    return std::atoi(digits);
}

// Copies columns c to c + n - 1 of a line ending at e; shorter when the line ends first.
void columns(const char* text, int p, int e, int c, int n, char* out) {
    // The buffer needs n + 1 bytes for the terminator.
    int k = 0;
    for (; k < n && p + c + k < e; ++k) out[k] = text[p + c + k];
    out[k] = 0;
}

bool part_header(const char* text, int length, int p, int part) {
    // Compares as text with a leading zero: part 5 matches a line starting with "05", not one
    // starting with "5 ".
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", part);
    return p + 1 < length && text[p] == digits[0] && text[p + 1] == digits[1];
}

bool blocked(int part) {
    const int n = std::clamp(MaxTiltasok, 0, int(TILTAS_MAX));
    return std::find(Tiltolista, Tiltolista + n, part) != Tiltolista + n;
}

} // namespace

// Loads both files of the message in UAktUzenet, which must be set first. With no message shown
// the kind is -1, and both buffers become a single empty line.
void BetoltFajlok() {
    const MessageUzenetTipus* u = shown_message();
    UAktUzenetFajta = u ? u->Fajta : -1;
    load_message_file("uzenetek/txt%04d.txt", UAktUzenetFajta, TextFileAkt, TxtFilePlace, TxtFileLength);
    load_message_file("uzenetek/msg%04d.txt", UAktUzenetFajta, MessageFileAkt, MsgFilePlace, MsgFileLength);
}

// Finds a block's heading and answers the position of its first following line, ready for
// KiertekelBlokk. AktBlokk changes only when the block is found, but FolyamatbanOldBlokk takes the
// requested number in any case.
int KeresBlokk(int block) {
    FolyamatbanOldBlokk = block;
    if (block < -9 || block > 99) return -1; // two columns hold no other number
    const int length = script_length();
    for (int p = 0; p < length; p = line_after(MsgFilePlace, length, p))
        if (part_header(MsgFilePlace, length, p, block)) {
            AktBlokk = block;
            return FindNextSor(MsgFilePlace, length, p);
        }
    return -1;
}

// Reads the answers under a block heading into Valasztasok, replacing those of the block before,
// and answers their number. Position -1, from a block that wasn't found, gives no answers. The
// blocked parts have to be collected first, as each answer is checked against them when it is
// read.
int KiertekelBlokk(int position) {
    BlokkBelepes();
    const int length = script_length();
    int i = 0;
    for (int p = position; p >= 0 && p < length && MsgFilePlace[p] == '-'; p = FindNextSor(MsgFilePlace, length, p)) {
        if (i == VALASZ_MAX) {
            SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "%s: block %d has more than %d answers; the rest are ignored",
                        MessageFileAkt, int(AktBlokk), int(VALASZ_MAX));
            break;
        }
        const int e = line_end_at(MsgFilePlace, length, p);
        ValaszTipus& v = Valasztasok[i++];
        v = {};
        // In "- 05 07 Yes" the part is at column 2, the next block at column 5 and the text starts
        // at column 8: the answer shows part 5 and leads to block 7. A line too short for a text
        // yields just its line end.
        v.Reszlet = two_columns(MsgFilePlace, p, e, 2);
        v.KovetkezoBlokk = two_columns(MsgFilePlace, p, e, 5);
        v.Tiltott = blocked(v.Reszlet);
        const int text = std::min(p + 8, e);
        mesAtteszSorvegeig(MsgFilePlace + text, length - text, v.Szoveg, VALASZ_SZOVEG);
    }
    AktValasztasok = i;
    return i;
}

// Answers the position of the part's header line at or after the given place, or -1. The starting
// place lets KiirReszletek find later sections with the same number.
int KeresReszlet(int part, int from) {
    if (part < 0 || part > 99) return -1; // text lines start with '-': no part is numbered below 0
    const int length = text_length_messages();
    for (int p = std::max(from, 0); p < length; p = FindNextSor(TxtFilePlace, length, p))
        if (part_header(TxtFilePlace, length, p, part)) return p;
    return -1;
}

// Reads a part's header by fixed columns. "05 0120 10 TE #3" gives part 5, AnimStart 120, speed
// 10, speaker TE and TerkepAnim 3. Missing columns leave empty texts, which read as 0.
void GetTxtFileCommands(int position) {
    ++GTFC;
    TerkepAnim = 0;
    const int length = text_length_messages();
    const int p = std::clamp(position, 0, length);
    const int e = line_end_at(TxtFilePlace, length, p);
    columns(TxtFilePlace, p, e, 0, 2, ReszletSzamaChr);
    columns(TxtFilePlace, p, e, 3, 4, AnimStartChr);
    columns(TxtFilePlace, p, e, 8, 2, SebessegChr);
    columns(TxtFilePlace, p, e, 11, 2, EnVagyTeChr);
    if (p + 14 < e && TxtFilePlace[p + 14] == '#') {
        char number[16];
        columns(TxtFilePlace, p, e, 15, 15, number);
        TerkepAnim = int(std::clamp<long>(std::strtol(number, nullptr, 10), std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max()));
    }
    ReszletSzama = std::atoi(ReszletSzamaChr);
    AnimStart = std::atoi(AnimStartChr);
    Sebesseg = std::atoi(SebessegChr);
    // Must come before the typing step is computed from Sebesseg at the end, or the override would
    // have no effect on it.
    if (MessagesSebessegOverride != 0) Sebesseg = MessagesSebessegOverride;
    // Only a TE part looks up clips and asks for them to be started. An EN part leaves the names
    // and the request of an earlier part as they are.
    if (std::strcmp(EnVagyTeChr, "TE") == 0) {
        GetUzenetAnimLista(UAktUzenetFajta, ReszletSzama, AnimFile[0], AnimFile[1], SoundFile[0], SoundFile[1]);
        MesKellAnimInditas = true;
    }
    ParbeszTyperPtrNovelo = float(Sebesseg) / OSZTO;
    // Anything other than "EN" counts as 2, an unreadable header included. The value is also used
    // as the colour of the part's text in KiirReszlet.
    EnVagyTe = std::strcmp(EnVagyTeChr, "EN") == 0 ? 1 : 2;
}

// Appends one section of a part to the dialogue text and answers the position behind it in the
// text file, or -1 when there is none. The header is read first, because it decides the colour and
// the highlighting of the lines that follow.
int KiirReszlet(int part, int from) {
    TxtFilePtr = KeresReszlet(part, from);
    if (TxtFilePtr == -1) return -1;
    GetTxtFileCommands(TxtFilePtr);
    if (TerkepAnim != 0) CreateStoryMap(TerkepAnim);
    ParbeszLength = PutColorCommand(std::clamp(ParbeszLength, 0, int(PARBESZ_MERET)), EnVagyTe);
    const int length = text_length_messages();
    TxtFilePtr = FindNextSor(TxtFilePlace, length, TxtFilePtr);
    // A section's lines start with '-' to continue the display line or '+' to begin a new one; any
    // other first character ends the section.
    while (TxtFilePtr < length && (TxtFilePlace[TxtFilePtr] == '-' || TxtFilePlace[TxtFilePtr] == '+')) {
        const bool uj_sor = TxtFilePlace[TxtFilePtr] == '+';
        // The marker and the character after it go, unless that is the line's end.
        int q = TxtFilePtr + 1;
        if (q < length && TxtFilePlace[q] != '\r') ++q;
        TordelveAttesz(TxtFilePlace + q, length - q, ParbeszPlace, ParbeszLength, PARBESZ_MERET, uj_sor,
                       EnVagyTe == 2);
        // The change may be negative, since a '-' line first takes back the line end before it.
        ParbeszLength += Atteszmaradek1;
        TxtFilePtr = q + Atteszmaradek2;
        // When nothing was consumed the position would not move on, so the loop has to end here.
        if (Atteszmaradek2 == 0) break;
    }
    return TxtFilePtr;
}

// A part may be split into several sections with the same number; they are shown in file order.
// Each search starts behind the previous section, so the loop comes to an end.
void KiirReszletek(int part) {
    for (int p = KiirReszlet(part, 0); p != -1;) p = KiirReszlet(part, p);
}

void CreateStoryMap(int) {}

// Opens the message selected in the list: loads its files, resets the typing state and builds the
// first text. A dialogue starts from block 0 of its script, other kinds show part 1 of their text.
// With no message in the slot, only the first few flags and names have been reset.
void KiertekelUjuzenet() {
    AnimFile[0][0] = 0;
    SoundFile[0][0] = 0;
    KELLKINYITAS2 = true;
    MesKellAnimInditas = false;
    SkipAll = 0;
    const int slot = AktUzenetPointer + AktUzenet0to3;
    if (slot < 0 || slot >= live_count()) {
        SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "Messages: no message in slot %d to open", slot);
        return;
    }
    // Set before loading, as BetoltFajlok and the parameter expansion both find the message
    // through it.
    UAktUzenet = slot;
    BetoltFajlok();
    close_file(MsgFilePlace, MsgFileLength);
    close_file(TxtFilePlace, TxtFileLength);

    ParbeszTyperPtr = 0;
    InditKiirasHang();
    Szovegvegen = 0;
    ParbeszKezdoSor = 0;
    TxtFilePtr = 0;
    KiirtaMar = false;
    ParbeszLength = -1;

    MessageUzenetTipus& u = Uzenetek[slot];
    const int kind = u.Fajta;
    // Records which message is in progress: its kind, slot, row and window position. These four
    // are part of the saved state.
    FolyamatbanU = kind;
    FolyamatbanUH = slot;
    FolyamatbanU3 = AktUzenet0to3;
    FolyamatbanUP = AktUzenetPointer;

    if (UzenetFajtak[KerUz(kind)].Parbeszedes) {
        // A dialogue already viewed keeps its recorded choices. One not yet viewed starts a new
        // list, which also clears out what an earlier message left in this slot.
        if (u.Megnezve)
            PlayBackValtozo = 0;
        else
            UzenetPlaybackek[slot][0] = 0;
        const int b = KeresBlokk(0);
        ParbeszLength = 0;
        ParbeszedVege = 0;
        ParbeszedVegeJon = 0;
        PlayBack = 0;
        KiertekelBlokk(b);
        // Only block 00's first answer counts: its part opens the dialogue and its block offers the first choices.
        if (AktValasztasok > 0) {
            // A copy, because reading the next block overwrites Valasztasok while its next-block
            // number is still needed.
            const ValaszTipus nyito = Valasztasok[0];
            // Part -1 means there is no opening text, so nothing is recorded or shown and the
            // first choices appear directly.
            if (nyito.Reszlet != -1) {
                if (!u.Megnezve) AppendPlaybackChoice(slot, nyito.Reszlet);
                KiirReszletek(nyito.Reszlet);
            }
            KiertekelBlokk(KeresBlokk(nyito.KovetkezoBlokk));
        }
    } else {
        ParbeszedVege = 1;
        AktValasztasok = 0;
        ParbeszLength = 0;
        KiirReszletek(1);
        // A plain message counts as viewed on opening. A dialogue isn't marked here, so it can
        // still be found as unviewed afterwards.
        u.Megnezve = 1;
    }
    if (!u.Elolvasva) {
        // Marked before the story is told, so that it hears of each message only once, however
        // often it is opened. The kind was copied earlier, and u isn't used after the call, which
        // may change the queue.
        u.Elolvasva = 1;
        Story_MessageMegnezes(kind);
    }
    MsgOldTime = MsgActTime = kxclock::ticks();
}

// Passes the chosen answer's part number to the story, not its row. A row without an answer is
// ignored, for instance when the block offered none.
void ReszletValasztas() {
    if (AktValasz0to3 < 0 || AktValasz0to3 >= std::min(AktValasztasok, int32_t(VALASZ_MAX))) return;
    Story_MessageSelected(UAktUzenetFajta, Valasztasok[AktValasz0to3].Reszlet);
}

// --- Program start ------------------------------------------------------------------------------------------------

namespace {
// Registers a reset that puts this module's variables back to their values at program start. A new
// variable above needs a line here too, or it would keep its value across a reset. Several indexes
// become 0 here, and NEWGAME_Messages then sets those it covers to -1.
QTV_AT_START(Legacy_RegisterReset([] {
    std::memset(Uzenetek, 0, sizeof Uzenetek);
    UzenetekSzama = 0;
    std::memset(UzenetekRandomKitol, 0, sizeof UzenetekRandomKitol);
    std::memset(UzenetPlaybackek, 0, sizeof UzenetPlaybackek);
    LastNewMessage = UUjUzenetLejarasa = 0;
    UVoltUjUzenet = 0;
    std::memset(Tiltolista, 0, sizeof Tiltolista);
    MaxTiltasok = 0;
    UjUzenet = -1;
    UjUzenetHanyadik = AutomataUzenet = AutomataUzenetHanyadik = 0;
    UAktUzenetFajta = AktBlokk = AktUzenetPointer = AktUzenet0to3 = 0;
    VoltUjUzenet = VoltUjValasz = Szovegvegen = 0;
    for (UzenetFajtaTipus& f : UzenetFajtak)
        f = {};
    HanyUzenetFajta = 0;
    UAktUzenet = ParbeszedVege = ParbeszedVegeJon = 0;
    FolyamatbanU = FolyamatbanUH = FolyamatbanU3 = FolyamatbanUP = FolyamatbanOldBlokk = 0;
    FolyamatbanPA = 0;
    setters_refused = false;

    std::memset(ParbeszPlace, 0, sizeof ParbeszPlace);
    ParbeszLength = -1;
    Atteszmaradek1 = Atteszmaradek2 = 0;

    // The clip list is the one heap block here, so it must be freed before the pointer is cleared.
    // Freeing a null pointer is allowed, so it doesn't matter whether a list was ever loaded.
    std::free(UzenetAnimLista);
    UzenetAnimLista = nullptr;
    UzenetAnimListaHossz = 0;
    std::memset(AnimFile, 0, sizeof AnimFile);
    std::memset(SoundFile, 0, sizeof SoundFile);
    UzenetFaj = 0;

    MessageFileAkt[0] = TextFileAkt[0] = 0;
    std::memset(MsgFilePlace, 0, sizeof MsgFilePlace);
    std::memset(TxtFilePlace, 0, sizeof TxtFilePlace);
    MsgFileLength = TxtFileLength = -1;
    TxtFilePtr = 0;
    for (ValaszTipus& v : Valasztasok)
        v = {};
    AktValasztasok = 0;
    ReszletSzama = AnimStart = Sebesseg = EnVagyTe = TerkepAnim = 0;
    ReszletSzamaChr[0] = AnimStartChr[0] = SebessegChr[0] = EnVagyTeChr[0] = 0;
    GTFC = 0;
    MessagesSebessegOverride = 0;
    ParbeszTyperPtrNovelo = 0.4f;
    MesKellAnimInditas = false;
}));
} // namespace
