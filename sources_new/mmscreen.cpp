// The online game list; see the header.
#include "sources_new/mmscreen.h"

#include "kxlib/Game/entity_selector.h"
#include "kxlib/Game/entity_text.h"
#include "kxlib/Game/game.h"
#include "kxlib/JSON/JSON.h"
#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/TextServer.h"
#include "kxlib/kx3d/kx2d.h"
#include "kxlib/kx3d/kx3d.h"
#include "kxlib/kx3d/texture.h"
#include "kxlib/kx3d/texture_lookup.h"
#include "kxlib/stdh/clock.h"
#include "sources_base/menus/mainscr.h"
#include "sources_base/network/qtvserver.h"
#include "sources_base/network/seat_keys.h"
#include "sources_new/main.h"

#include <SDL_assert.h>
#include <SDL_events.h>
#include <SDL_keyboard.h>
#include <SDL_log.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Lists the games offered by the relay server and lets the player search them, scroll through them
// and join one. Queries run in the background: querygames() starts one, and update() polls the
// shared qtv_gamequerystate each frame, fades the old list out and only then rebuilds the rows
// from qtv_servergames. Pointer events first pass through the entity tree, whose clicks
// handleTouchEvent() turns into notes that mouseEvent() acts on when the pointer is released. The
// entity pointers are borrowed from root, must be dropped whenever its tree is replaced, and may
// be null when the layout lacks an entity. List position and scroll thumb drive each other:
// setscrollbarpos() goes from thumb to list, update() from list to thumb.
constexpr const char* mmscreen_layout = "gfx/mmscreen.json";
constexpr uint32_t leave_fade_ms = 250;

// Returns a reference into the game's map, or to a static empty string for a missing key, so
// callers need no null test. The reference is valid only as long as the map entry.
const std::string& value_of(const mmscreen::game_t& game, const char* key) {
    static const std::string empty;
    auto it = game.find(key);
    return it == game.end() ? empty : it->second;
}

// Decimal, a missing or non-numeric value 0; out-of-range values saturate instead of failing.
long long number_of(const mmscreen::game_t& game, const char* key) {
    const std::string& text = value_of(game, key);
    errno = 0;
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Games with "sti" 0 lead, each group by descending id. A negative "sti" (never valid) joins the non-zero
// group, so that the order stays consistent for any answer.
bool game_before(const mmscreen::game_t& a, const mmscreen::game_t& b) {
    // A missing "sti" reads as 0 and so leads too. Ids 7 and 12 with "sti" 0 and id 9 with "sti" 1
    // sort as 12, 7, 9.
    const bool a_lead = number_of(a, "sti") == 0, b_lead = number_of(b, "sti") == 0;
    if (a_lead != b_lead) return a_lead;
    return number_of(a, "id") > number_of(b, "id");
}

// The clamps here and in fall() make a fade end on exactly 1 or 0, which the equality tests on
// opacity in update() and the input handlers depend on.
float rise(float value, float step) {
    return std::min(1.0f, value + step);
}
float fall(float value, float step) {
    return std::max(0.0f, value - step);
}

// UTF-8 bytes of the form 10xxxxxx. In "é" (C3 A9) the second byte matches and the first does not,
// which is how the cursor code finds where a character starts.
bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

mmscreen::mmscreen() = default;

mmscreen::~mmscreen() {
    root.clear();
}

// Must accompany every clearing or reloading of root, since these pointers lead into its tree. The
// other methods test them for null before use.
void mmscreen::forget_entities() {
    titletext = edittext = countdown = msgtext = nullptr;
    gameselector = progresscircle = scrollbar = scrollbarthumb = messagewindow = nullptr;
    gamelist = nullptr;
}

void mmscreen::initialise() {
    screen::initialise();
    root.clear();
    forget_entities();
    layoutfile.SetFileName(mmscreen_layout);
    layoutfile.Load();
    refreshSettings();
    cursortexture = kx3d::try_texture("gfx/white", 0);
}

void mmscreen::terminate() {
    root.clear();
    forget_entities();
    layoutfile.Clean();
    screen::terminate();
}

void mmscreen::activate() {
    screen::activate();
    // Only noted here; the next update() sends the first query and resets the fades.
    justactivated = true;
}

// Also called for a release outside the text field when no editing was under way, so it has to be
// harmless when repeated. SDL_StopTextInput() turns SDL's text-input events off, and
// text_enable_osx_hack() turns them on again and takes the focus back.
void mmscreen::stop_editing() {
    editing = false;
    SDL_StopTextInput();
    text_enable_osx_hack();
}

void mmscreen::fadeOutStarted() {
    screen::fadeOutStarted();
    if (editing) stop_editing();
}

// Runs at initialisation and again whenever update() sees a new version of the layout file. An
// unusable file returns before the tree or the pointers are touched, so a reload that fails leaves
// the existing screen in place.
void mmscreen::refreshSettings() {
    JSONValue::JSONObject* jso = layoutfile.Get();
    if (!jso) {
        // A data file that is not there is an ordinary condition, not a broken invariant.
        layoutfile.ReportUnusable("the game list stays empty");
        return;
    }

    entitylayout::read_reference_size(*jso, mmscreen_layout, screenrefsize);
    entitylayout::read_float(*jso, "fontwidth", fontwidth);
    entitylayout::read_int(*jso, "maxeditlength", maxeditlength);
    entitylayout::read_int(*jso, "refreshseconds", refreshseconds);
    if (const resptr<JSONValue>* controls = entitylayout::find(*jso, "controls")) {
        // The tree is rebuilt: the old pointers go with it.
        forget_entities();
        root.loadentities(*controls, "entity");
    }

    aligntoscreen();

    // The static_casts rely on the entity class handed to each lookup. A lookup may still yield
    // null, which is reported below and tolerated by the rest of the screen.
    gameselector =
        static_cast<menuentity*>(root.getEntityWithCheck("gameselector", menuentity::EntityClass, true));
    progresscircle =
        static_cast<menuentity*>(root.getEntityWithCheck("progresscircle", menuentity::EntityClass, true));
    scrollbar = static_cast<menuentity*>(root.getEntityWithCheck("scrollbar", menuentity::EntityClass, true));
    scrollbarthumb =
        static_cast<menuentity*>(root.getEntityWithCheck("scrollbarthumb", menuentity::EntityClass, true));
    messagewindow =
        static_cast<menuentity*>(root.getEntityWithCheck("messagewindow", menuentity::EntityClass, true));
    gamelist =
        static_cast<selectorentity*>(root.getEntityWithCheck("gamelist", selectorentity::EntityClass, true));
    titletext = static_cast<textentity*>(root.getEntityWithCheck("title", textentity::EntityClass, true));
    edittext = static_cast<textentity*>(root.getEntityWithCheck("edittext", textentity::EntityClass, true));
    countdown = static_cast<textentity*>(root.getEntityWithCheck("countdown", textentity::EntityClass, true));
    msgtext = static_cast<textentity*>(root.getEntityWithCheck("msgtext", textentity::EntityClass, true));
    if (!(gameselector && gamelist && titletext && progresscircle && edittext && countdown && scrollbar &&
          scrollbarthumb && messagewindow && msgtext)) {
        // Static because SDL keeps a pointer to this record and counts the triggers in it. The
        // program's assertion handler uses that count to log the failure once and then lets the
        // screen go on with the entities it has.
        static SDL_AssertData assert_data = {0,
                                             0,
                                             "gameselector&&gamelist&&titletext&&progresscircle&&edittext&&"
                                             "countdown&&scrollbar&&scrollbarthumb&&"
                                             "messagewindow&&msgtext",
                                             nullptr,
                                             0,
                                             nullptr,
                                             nullptr};
        SDL_ReportAssertion(&assert_data, "refreshSettings", "sources_new/mmscreen", 645);
    }
}

void mmscreen::aligntoscreen() {
    root.alignToScreen(entity::SCREENALIGN_FIT, 0, 0, uint32_t(screenrefsize.x), uint32_t(screenrefsize.y));
    root.recalculateEdgePosition(true, float2(1, 1), entity::SCREENALIGN_FIT, screenrefsize);
}

void mmscreen::screenSizeChanged(uint32_t, uint32_t) {
    aligntoscreen();
}

// Sets the wanted heading only; update() fades the old one out, swaps the text and fades the new
// one in. In state 4 it also sets errortext, which makes the message window appear.
void mmscreen::settitleText() {
    if (!titletext) return;
    std::string wanted;
    switch (qtv_gamequerystate) {
    case 1:
    case 2:
        wanted = TextServer::GetText("LOCTEXT_CONNECTING");
        break;
    case 3:
        wanted = TextServer::GetText("LOCTEXT_CHOOSE_A_GAME");
        break;
    case 4:
        wanted = TextServer::GetText("LOCTEXT_ERROR");
        // A relay that answered with no place is full, not out of reach: the player may try again later.
        errortext = TextServer::GetText(qtvserver::instance && qtvserver::instance->refused_full.load()
                                            ? "LOCTEXT_ERROR_SERVER_FULL"
                                            : "LOCTEXT_ERROR_CONNECTING_TO_SERVER");
        break;
    default:
        break;
    }
    if (wanted != wantedtitle) {
        // A change still under way completes on the previous heading.
        titletext->setTextAndPrerender(wantedtitle);
        // From here on titletext->text differs from wantedtitle, and that difference is what
        // starts the fade in update().
        wantedtitle = wanted;
    }
}

// Drops the characters that separate fields or lines in the query: "a,b:c|d" becomes "abcd". The
// text in the edit field keeps them.
std::string mmscreen::querytext(const std::string& search) {
    std::string out;
    for (char c : search)
        if (c != '\r' && c != '\n' && c != ',' && c != ':' && c != '|') out += c;
    return out;
}

// Sends nothing while a query is under way (states 1 and 2), so repeated clicks on find or refresh
// do not stack up. A server that cannot be initialised counts as state 4, the error state.
void mmscreen::querygames() {
    if (!qtvserver_init(false)) {
        qtv_gamequerystate = 4;
    } else if (qtv_gamequerystate != 1 && qtv_gamequerystate != 2) {
        // Only a changed search text sends the list back to its top; a plain refresh keeps the
        // place the player had scrolled to.
        scrolltotop = lastsearchtext != searchtext;
        lastsearchtext = searchtext;
        // The relay query is one line of comma- and colon-separated fields: typed separators would add
        // fields.
        qtvserver_query(querytext(searchtext));
        querying = true;
    }
    settitleText();
}

void mmscreen::update(uint32_t, uint32_t delta) {
    const float dt = float(delta) / 1000.0f;
    if (justactivated) {
        justactivated = false;
        // Has to come before the resets below, because querygames() sets scrolltotop and querying
        // itself. A freshly opened list must start at the top, and querying is raised again
        // further down if the query is really in state 1 or 2.
        querygames();
        scrolltotop = true;
        if (gameselector) gameselector->opacity = 0;
        if (progresscircle) progresscircle->opacity = 1;
        if (messagewindow) messagewindow->opacity = 0;
        if (titletext) titletext->opacity = 0;
        querying = false;
        // A successful join leaves this set to block the pointer during the fade-out; without the
        // reset the screen would take no clicks when opened again.
        joining = false;
        refreshGameList();
    }
    if (layoutfile.checkNewVersion()) refreshSettings();
    root.update(dt);

    if (gamelist && scrollbar && scrollbarthumb) {
        const float lo = gamelist->getSelectorListMin(), hi = gamelist->getSelectorListMax();
        if (hi - lo != 0) {
            // The highest selector position is the top of the bar, so t is 0 at the top and 1 at
            // the bottom. For a 30 x 400 bar and a 20 x 100 thumb the margin m is 5, and pos.y
            // runs from -145 to 145. When the list has no range the thumb stays where it is.
            const float t = std::clamp(1.0f - (gamelist->getSelectorPos() - lo) / (hi - lo), 0.0f, 1.0f);
            const float m = (scrollbar->scale.x - scrollbarthumb->scale.x) / 2;
            scrollbarthumb->pos.y = -scrollbar->scale.y / 2 + scrollbarthumb->scale.y / 2 + m +
                                    (scrollbar->scale.y - 2 * m - scrollbarthumb->scale.y) * t;
        }
    }

    if (titletext) {
        if (titletext->text != wantedtitle) {
            // At 5 per second a heading takes 0.2 s to vanish; the text is swapped only at opacity
            // 0, so the change itself is not seen.
            titletext->opacity = fall(titletext->opacity, 5 * dt);
            if (titletext->opacity == 0) titletext->setTextAndPrerender(wantedtitle);
        } else {
            titletext->opacity = rise(titletext->opacity, 5 * dt);
        }
    }

    if (messagewindow)
        messagewindow->opacity =
            errortext.empty() ? fall(messagewindow->opacity, 2 * dt) : rise(messagewindow->opacity, 2 * dt);
    if (errortext != shownerrortext) {
        shownerrortext = errortext;
        // When the error is cleared the old words stay in place, so that the window does not go
        // blank while it fades out.
        if (!errortext.empty() && msgtext) msgtext->setTextAndPrerender(errortext);
    }

    // Follows the shared state rather than this screen's own calls, so a query that is already
    // running also hides the list.
    if (qtv_gamequerystate == 1 || qtv_gamequerystate == 2) querying = true;
    const bool showlist = !querying && qtv_gamequerystate != 4;
    if (progresscircle)
        progresscircle->opacity =
            querying ? rise(progresscircle->opacity, dt) : fall(progresscircle->opacity, dt);
    if (gameselector)
        gameselector->opacity = showlist ? rise(gameselector->opacity, dt) : fall(gameselector->opacity, dt);

    // An answer is taken over only once the list has faded out completely, so the rows are never
    // replaced in view. After an error (state 4) the old rows are kept, but showlist keeps them
    // hidden.
    if (querying && gameselector && gameselector->opacity == 0 &&
        (qtv_gamequerystate == 3 || qtv_gamequerystate == 4)) {
        querying = false;
        settitleText();
        if (qtv_gamequerystate == 3) refreshGameList();
    }

    // With refreshseconds 30 and 12400 ms since the last query, 12 whole seconds have passed and
    // 18 remain.
    const uint32_t since = (kxclock::ticks() - qtv_lastquerytime) / 1000u;
    int32_t remaining = refreshseconds - int32_t(since);
    // While time remains, the countdown text is rendered again only when the number changes, not
    // every frame. Reaching 0 starts the automatic refresh.
    if (remaining != shownseconds) {
        if (remaining <= 0) {
            remaining = 0;
            querygames();
        }
        if (countdown) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d", int(remaining));
            countdown->setTextAndPrerender(text);
        }
        shownseconds = remaining;
    }
}

// Replaces all rows with the current contents of qtv_servergames, which it sorts in place. Called
// by update() on activation and when an answer has arrived.
void mmscreen::refreshGameList() {
    if (!gamelist) return;
    gamelist->clear();
    PlatformUtils::BeginTextRender();
    std::stable_sort(qtv_servergames.begin(), qtv_servergames.end(), game_before);
    // Added from last to first because the top of the list is its highest position: the game that
    // sorts first must be inserted last. An empty list skips the loop.
    for (size_t i = qtv_servergames.size(); i-- > 0;)
        addgameitem(qtv_servergames[i]);
    // The id "-1" marks this row as a message; handleTouchEvent() refuses to select it.
    if (gamelist->children.empty())
        addgameitem({{"nam", TextServer::GetText("LOCTEXT_NO_ACTIVE_GAMES_FOUND")}, {"id", "-1"}});
    PlatformUtils::FinishTextRender();
    // Taken before the blank rows are added, so that the thumb's length in setscrollbarpos()
    // reflects real entries only.
    itemcount = int32_t(gamelist->children.size());

    const int64_t visible = gamelist->getSelectorNumVisibleThumbs();
    // Blank rows go in at the low end, which pushes a short list up to the top of the view.
    while (int64_t(gamelist->children.size()) < visible - 1)
        gamelist->insertSelectorThumb(new entity, 0);
    gamelist->insertSelectorThumb(new entity, -1);
    const float count = float(gamelist->children.size());
    // The limits keep the view filled at both ends. With 7 visible rows and 20 games there are 21
    // children and the position runs from 3 to 17; with 3 games the padding gives 7 children and
    // both limits are 3, so nothing scrolls.
    gamelist->setSelectorListMin(float(visible) * 0.5f - 0.5f);
    gamelist->setSelectorListMax(count - float(visible) * 0.5f - 0.5f);

    if (scrolltotop)
        setscrollbarpos(-1000000.0f);
    else if (scrollbarthumb)
        setscrollbarpos(scrollbarthumb->renderpos.y);
}

// "7" gives "gfx/lang_7"; "1234" and "../x" give an empty string, which addgameitem() takes as no
// flag.
std::string mmscreen::flagtexture(const std::string& lng) {
    // The value becomes part of a file name: only a short number may name a flag.
    if (lng.empty() || lng.size() > 3) return std::string();
    for (char c : lng)
        if (c < '0' || c > '9') return std::string();
    return "gfx/lang_" + lng;
}

// Builds one row and adds it to the list: a background that carries the game id, its texts and a
// flag. It renders text, so refreshGameList() calls it between BeginTextRender() and
// FinishTextRender().
void mmscreen::addgameitem(const game_t& game) {
    if (!gamelist) return;
    const float2 size = gamelist->getSelectorSize();

    auto* item = new menuentity;
    item->name = "gameitem";
    // A click on the row hands this id on as selectedgameid.
    item->meta = value_of(game, "id");
    // Ten units less than the slot, which leaves a gap between neighbouring rows.
    item->scale = float2(size.x, size.y - 10);
    item->color = kx3d::color8u(170, 170, 170, 136);
    item->loadTexture("gfx/white.png");
    gamelist->insertSelectorThumb(item, -1);
    const float width = item->scale.x, height = item->scale.y;

    // A text of a share of the row's width and of its height (its line: the middle by default), rendered once at that
    // size. Names and free places come from other players' hosts: longer texts are cut.
    const auto add_text = [&](const char* name, float share, const std::string& text, float x, float tall = 1,
                              float y = 0) {
        auto* t = new textentity;
        t->name = name;
        t->effectivefontfile = TextServer::GetText("FONT_DEFAULT");
        t->scale = float2(share * width, (height - 10) * tall);
        // Three quarters of the line's height, rounded down: a 60 high row has a 50 high line and
        // font size 37.
        t->effectivefontsize = int(t->scale.y * 75 / 100);
        t->style |= 64 | 768;
        t->loadmaterial();
        t->setTextAndPrerender(text);
        t->color = kx3d::color8u(34, 34, 34, 255);
        // A negative x means left-aligned, 20 units inside the row. In a 600 wide row a text of
        // share 0.6 is 360 wide and centred at -100, so its left edge is at -280. Other values are
        // the text's centre.
        t->pos = float2(x < 0 ? t->scale.x / 2 - width / 2 + 20 : x, (height - 10) * y);
        t->parent = item;
        item->children.push_back(t);
    };
    // Two games listed under one host name (a stranger may list one under a friend's) are told apart by their hosts'
    // relay client ids, which the relay gives and nobody chooses; a game whose key this program keeps is marked as
    // the player's own.
    std::string shown = stringhelper::utf8_cut_chars(value_of(game, "nam"), max_name_chars);
    // The game counts itself, so only a count above 1 means that another entry has the same name.
    int alike = 0;
    for (const game_t& other : qtv_servergames) alike += value_of(other, "nam") == value_of(game, "nam");
    if (alike > 1) shown += "  #" + value_of(game, "id");
    const bool own = SeatKeys_HoldsListed(value_of(game, "gid"));
    // A game of the player's own has two lines: its name and free places above, the mark below, whose words run
    // under the free places (at the free places' column they were cut: "Your game: you can take you").
    add_text("gamename", 0.6f, shown, -1, own ? 0.55f : 1, own ? -0.225f : 0);
    if (own) {
        // The two lines fill the height exactly: the upper one, 0.55 tall around -0.225, spans
        // -0.5 to 0.05, and this one, 0.45 tall around 0.275, spans 0.05 to 0.5.
        add_text("yourgame", 0.85f, TextServer::GetText("LOCTEXT_YOUR_GAME"), -1, 0.45f, 0.275f);
        // Recolours the text just added, so it has to follow that add_text() call directly.
        static_cast<textentity*>(item->children.back())->color = kx3d::color8u(20, 90, 20, 255);
    }
    add_text("freeslots", 0.1f, stringhelper::utf8_cut_chars(value_of(game, "nfr"), max_freeslots_chars),
             0.25f * width, own ? 0.55f : 1, own ? -0.225f : 0);

    auto* flag = new entity;
    flag->scale = float2(height - 10, height - 10);
    flag->loadmaterial();
    const std::string flagname = flagtexture(value_of(game, "lng"));
    if (!flagname.empty())
        flag->loadTexture(flagname);
    else if (!value_of(game, "lng").empty())
        SDL_Log("mmscreen: a game's language \"%s\" is no language number; no flag shown\n",
                stringhelper::utf8_cut_chars(value_of(game, "lng"), 16).c_str());
    // Leaves 40 units between the flag and the row's right edge: a 50 wide flag in a 600 wide row
    // is centred at 235 and ends at 260 of 300.
    flag->pos = float2(width / 2 - flag->scale.x / 2 - 40, 0);
    flag->parent = item;
    item->children.push_back(flag);
}

// Puts the thumb's centre at screen height y, as far as the bar allows, and moves the list to
// match. It also resizes the thumb, so it is called after every rebuild of the list.
void mmscreen::setscrollbarpos(float y) {
    if (!gamelist || !scrollbar || !scrollbarthumb) return;
    const float m = (scrollbar->scale.x - scrollbarthumb->scale.x) / 2;
    const float visible = float(gamelist->getSelectorNumVisibleThumbs());
    // The thumb's share of the track, from a fifth to the whole. With 7 visible rows, 20 entries
    // give 6/20 = 0.3, 100 entries give 0.06 raised to 0.2, and 3 entries give 2 cut to 1.
    const float r = std::clamp(itemcount > 0 ? (visible - 1) / float(itemcount) : 1.0f, 0.2f, 1.0f);
    scrollbarthumb->scale.y = (scrollbar->scale.y - 2 * m) * r;
    const float e = scrollbar->scale.y / 2 - scrollbarthumb->scale.y / 2 - m;
    // e is half the thumb's travel. Its absolute value keeps the lower bound of the clamp below
    // the upper one, as std::clamp requires, even if e comes out negative.
    const float limit = std::fabs(e);
    const float q = std::clamp(scrollbar->getlogicpos(float2(0, y)).y, -limit, limit);
    scrollbarthumb->pos.y = q;
    // q = -e (top) gives 1 and so the highest list position, q = e (bottom) gives 0. A thumb that
    // fills the track has no travel; the test avoids dividing by zero and selects the top.
    const float t = e == 0 ? 1.0f : 1.0f - (q + e) / (2 * e);
    const float lo = gamelist->getSelectorListMin(), hi = gamelist->getSelectorListMax();
    gamelist->setSelectorPos(lo + (hi - lo) * t);
}

void mmscreen::render() {
    screen::render();
    const float p = helper_popin();
    // While p grows from 0 to 1 the screen slides down from half a window height above its place
    // and fades in. The text cursor is drawn afterwards so that it lies over the field.
    root.render(float2(0, (1 - p) * float(kx3d::m_window_height) * -0.5f), float2(1, 1), 0, p);
    rendercursor();
}

float mmscreen::helper_popin() const {
    // Uses only the upper half of the curve, so the movement starts fast and slows down towards
    // its end. With the usual 3x² - 2x³, alpha 0, 0.5 and 1 give 0, 0.6875 and 1.
    return 2.0f * smoothstep(0.5f * alpha + 0.5f) - 1.0f;
}

bool mmscreen::touchEvent(const pointer_t& pointer) {
    screen::touchEvent(pointer);
    return false;
}

bool mmscreen::mouseEvent(const pointer_t& pointer) {
    // On its way out the list takes no pointer: a quick press after its Back is the menu's, not a join of the entry
    // still fading out there.
    if (joining || isLeaving() || !pointer.is_primary()) return false;
    // These notes live for one pointer event: the handlers called below fill them in, and the
    // release branch reads them in the same call.
    gamelisttouched = textfieldtouched = false;
    selectedgameid.clear();
    // The list is switched off as long as any of the message window is visible, so it does not
    // react underneath it.
    if (gamelist) gamelist->enabled = messagewindow && messagewindow->opacity > 0 ? -1 : 1;

    root.handleTouchEvents(pointer);
    const std::vector<menuentity::menuevent> events = root.events;
    for (const auto& e : events)
        handleTouchEvent(e.type, e.entity);

    // A query that starts during a drag ends the drag, since the list is about to be replaced.
    if (querying) draggingthumb = false;
    switch (pointer.type) {
    case pointer_down:
        if (!querying && scrollbar && scrollbarthumb && scrollbar->intersect(pointer.pos)) {
            if (scrollbarthumb->intersect(pointer.pos)) {
                // Remembers where the thumb was gripped so that it does not jump: pressed at 210
                // with its centre at 200, it is moved to 240 when the pointer reaches 250. A press
                // on the bare track centres the thumb there instead.
                thumbgrab = float(pointer.pos.y) - scrollbarthumb->renderpos.y;
                draggingthumb = true;
            } else {
                setscrollbarpos(float(pointer.pos.y));
            }
        }
        break;
    case pointer_move:
        if (draggingthumb) setscrollbarpos(float(pointer.pos.y) - thumbgrab);
        break;
    case pointer_up:
        draggingthumb = false;
        // Both a row and the list itself must have reported a click during this event.
        if (!selectedgameid.empty() && gamelisttouched) {
            // Blocks further pointer input. It stays set after a successful join, until the next
            // activation, and is taken back at once when the join fails.
            joining = true;
            std::string listed;
            for (const game_t& game : qtv_servergames)
                if (value_of(game, "id") == selectedgameid) listed = value_of(game, "gid");
            if (Mainscr_ConnectToServer(selectedgameid.c_str(), listed.c_str()) == 0) {
                game::deactivateScreen(name, leave_fade_ms);
            } else {
                joining = false;
                errortext = TextServer::GetText("LOCTEXT_UNABLE_TO_JOIN_GAME");
            }
        }
        // Comes before the cursor placement, so that a release elsewhere ends the editing and only
        // one in the text field moves the cursor.
        if (!textfieldtouched) stop_editing();
        if (editing && edittext) {
            const float w = fontwidth * edittext->parentscale.x;
            const float left = edittext->renderpos.x - 0.5f * edittext->rendersize.x;
            // The added 0.2 lets the last fifth of a character count as the next position: with 10
            // wide characters, 27 units from the left edge gives index 2 and 28 gives 3.
            const float chars = w > 0 ? (float(pointer.pos.x) - left) / w + 0.2f : 0.0f;
            // Limited before the conversion, because turning a float beyond int's range into an
            // int is undefined.
            const int n = chars > 0 ? int(std::min(chars, 1.0e6f)) : 0;
            // The click yields a character index, while cursorpos is a byte offset into the UTF-8
            // text.
            cursorpos = stringhelper::utf8_get_pos_offset(searchtext, n);
            cursorblinkstart = kxclock::ticks();
        }
        break;
    default:
        break;
    }
    return false;
}

void mmscreen::handleTouchEvent(menuentity::menueventtype type, menuentity* e) {
    if (type != menuentity::MENUEVENT_CLICK || joining || !e) return;
    const std::string& n = e->name;
    if (n == "button_back") {
        game::deactivateScreen(name, leave_fade_ms);
        return;
    }
    if (n == "msgbutton") {
        // Accepts the click only once the window has faded in fully. After a query error it also
        // leaves the screen; after a failed join the player returns to the list.
        if (messagewindow && messagewindow->opacity == 1) {
            errortext.clear();
            if (qtv_gamequerystate == 4) game::deactivateScreen(name, leave_fade_ms);
        }
        return;
    }
    // The controls below work only when the list is fully visible and no part of the message
    // window is.
    if (!gameselector || gameselector->opacity != 1 || (messagewindow && messagewindow->opacity > 0)) return;
    if (n == "button_find" || n == "button_refresh") {
        querygames();
    } else if (n == "gameitem") {
        if (e->meta != "-1") selectedgameid = e->meta;
    } else if (n == "gamelist") {
        gamelisttouched = true;
    } else if (n == "textfield") {
        textfieldtouched = true;
        if (!editing) {
            SDL_StartTextInput();
            editing = true;
            // The first edit replaces whatever text the layout gave the field with the search
            // text.
            if (firstedit) {
                firstedit = false;
                if (edittext) edittext->setTextAndPrerender(searchtext);
            }
        }
    }
}

void mmscreen::keyboardEvent(SDL_Event* event) {
    if (editing && event) {
        bool changed = false;
        const auto restart_blink = [this] { cursorblinkstart = kxclock::ticks(); };
        if (event->type == SDL_KEYDOWN) {
            // Bit 30 is SDL's mark for keys without a character, such as the arrows. It is removed
            // from both sides of the comparison, so the constants still match.
            const int32_t key = event->key.keysym.sym & ~(1 << 30);
            const auto is = [key](SDL_Keycode k) { return key == (k & ~(1 << 30)); };
            if (is(SDLK_BACKSPACE)) {
                // Backspace is a step left followed by a delete, which removes a whole character
                // even when it has several bytes. At the start of the text nothing is removed.
                if (cursorpos > 0) {
                    textedit_left();
                    textedit_del();
                }
                restart_blink();
                changed = true;
            } else if (is(SDLK_DELETE)) {
                textedit_del();
                restart_blink();
                changed = true;
            } else if (is(SDLK_LEFT)) {
                textedit_left();
                restart_blink();
                changed = true;
            } else if (is(SDLK_RIGHT)) {
                textedit_right();
                restart_blink();
                changed = true;
            } else if (is(SDLK_HOME)) {
                cursorpos = 0;
                restart_blink();
            } else if (is(SDLK_END)) {
                cursorpos = int32_t(searchtext.size());
                restart_blink();
            } else if (is(SDLK_ESCAPE)) {
                stop_editing();
            } else if (is(SDLK_RETURN) || is(SDLK_KP_ENTER)) {
                // Return is ignored while the list is hidden or fading, and the editing then goes
                // on.
                if (gameselector && gameselector->opacity == 1) {
                    querygames();
                    stop_editing();
                }
            }
        } else if (event->type == SDL_TEXTINPUT) {
            // strnlen() bounds the read to SDL's fixed-size array.
            const std::string typed(event->text.text, strnlen(event->text.text, sizeof event->text.text));
            std::string copy = searchtext;
            copy.insert(size_t(cursorpos), typed);
            // The limit counts characters, not bytes, and is tested on a copy: input that would
            // exceed it is dropped whole, leaving text and cursor as they were.
            if (stringhelper::utf8_get_offset_pos(copy, int(copy.size())) <= maxeditlength) {
                searchtext = copy;
                cursorpos += int32_t(typed.size());
                changed = true;
            }
        }
        if (changed && edittext) edittext->setTextAndPrerender(searchtext);
    }
    screen::keyboardEvent(event);
}

// Steps back one byte, then on over continuation bytes to the start of the character. In "aé" (61
// C3 A9) the cursor goes from 3 to 1. This keeps cursorpos on a character boundary, which
// insertion and deletion rely on.
void mmscreen::textedit_left() {
    if (cursorpos <= 0) return;
    --cursorpos;
    while (cursorpos > 0 && is_continuation(searchtext[size_t(cursorpos)]))
        --cursorpos;
}

void mmscreen::textedit_right() {
    const int32_t length = int32_t(searchtext.size());
    if (cursorpos >= length) return;
    ++cursorpos;
    while (cursorpos < length && is_continuation(searchtext[size_t(cursorpos)]))
        ++cursorpos;
}

// Deletes the character after the cursor, first byte first and then its continuation bytes;
// cursorpos itself does not change. At the end of the text it does nothing.
void mmscreen::textedit_del() {
    if (cursorpos >= int32_t(searchtext.size())) return;
    searchtext.erase(size_t(cursorpos), 1);
    while (cursorpos < int32_t(searchtext.size()) && is_continuation(searchtext[size_t(cursorpos)]))
        searchtext.erase(size_t(cursorpos), 1);
}

void mmscreen::rendercursor() {
    if (!editing || !edittext) return;
    const uint32_t elapsed = kxclock::ticks() - cursorblinkstart;
    // Shown for 400 ms, hidden for 400 ms. Setting cursorblinkstart anew on a key press or click
    // makes the cursor visible at once.
    if ((elapsed / 400) % 2 != 0) return;
    const float w = fontwidth * edittext->parentscale.x;
    // Position is characters before the cursor times one fixed width, so fontwidth must match a
    // fixed-width font in the field. For "aé" with the cursor at byte 3 the factor is 2.
    const int n = stringhelper::utf8_get_offset_pos(searchtext, cursorpos);
    const float x = edittext->renderpos.x - 0.5f * edittext->rendersize.x + float(n) * w;
    const float y = edittext->renderpos.y - 0.5f * edittext->rendersize.y;
    // A fifth of a character, but at least one pixel: w = 12 gives 2, and w = 3 gives 1 instead of
    // 0.
    const float width = float(std::max(1, int(0.2f * w)));
    kx2d::render_quad(cursortexture, float4(x, y, width, edittext->rendersize.y), kx2d::blend_alpha,
                      edittext->color, float4(0, 0, 1, 1), nullptr, nullptr);
}
