// The online game list ("matchmaking", layer 5): the games hosted on the relay server, narrowed by a search
// text, scrolled with a list and a scroll bar, refreshed on demand and every few seconds, and joined with a
// click. The layout is "gfx/mmscreen.json"; the games come from the relay client's last answer. Main thread.
#pragma once

#include "kxlib/Game/entity_menu.h"
#include "kxlib/Game/screen.h"
#include "kxlib/JSON/JSONFile.h"
#include "kxlib/Math/kxmath.h"
#include "kxlib/kxres/resource.h"

#include <cstdint>
#include <map>
#include <string>

class selectorentity;
class textentity;
namespace kx3d {
class texture_t;
}

class mmscreen : public screen {
  public:
    using game_t = std::map<std::string, std::string>;

    // Longest game name and free-places text shown, in characters: both come from other players' hosts.
    static constexpr int max_name_chars = 64;
    static constexpr int max_freeslots_chars = 8;

    // Out of line: the texture type is only declared here.
    mmscreen();
    ~mmscreen() override;

    void update(uint32_t time, uint32_t delta) override;
    void render() override;
    void initialise() override;
    void terminate() override;
    void activate() override;
    void fadeOutStarted() override;
    bool touchEvent(const pointer_t& pointer) override;
    bool mouseEvent(const pointer_t& pointer) override;
    void keyboardEvent(SDL_Event* event) override;
    void screenSizeChanged(uint32_t width, uint32_t height) override;

    void refreshSettings();
    void aligntoscreen();
    void settitleText();
    void querygames();
    void refreshGameList();
    void addgameitem(const game_t& game);
    void setscrollbarpos(float y);
    void handleTouchEvent(menuentity::menueventtype type, menuentity* e);
    void rendercursor();
    float helper_popin() const;
    void textedit_left();
    void textedit_right();
    void textedit_del();

    // The flag picture of a language value, or "" for a value that is no short decimal number.
    static std::string flagtexture(const std::string& lng);
    // The search text as it may go into the relay query: without the protocol's separators.
    static std::string querytext(const std::string& search);

    textentity* titletext = nullptr;
    menuentity* gameselector = nullptr;
    menuentity* progresscircle = nullptr;
    selectorentity* gamelist = nullptr;
    textentity* edittext = nullptr;
    textentity* countdown = nullptr;
    menuentity* scrollbar = nullptr;
    menuentity* scrollbarthumb = nullptr;
    menuentity* messagewindow = nullptr;
    textentity* msgtext = nullptr;
    bool editing = false;
    std::string searchtext;
    int32_t cursorpos = 0;
    uint32_t cursorblinkstart = 0;
    float fontwidth = 0;
    int32_t maxeditlength = 0;
    bool textfieldtouched = false;
    bool gamelisttouched = false;
    bool firstedit = true;
    int32_t shownseconds = -1;
    int32_t refreshseconds = 30;
    bool querying = false;
    std::string selectedgameid;
    std::string wantedtitle;
    float thumbgrab = 0;
    bool draggingthumb = false;
    bool scrolltotop = true;
    std::string lastsearchtext;
    int32_t itemcount = 0;
    std::string errortext;
    std::string shownerrortext;
    bool joining = false;
    resptr<kx3d::texture_t> cursortexture;
    JSONFile layoutfile;
    menuentity root;
    float2 screenrefsize{1024, 1024};
    bool justactivated = false;

  private:
    void forget_entities();
    void stop_editing();
};
