// The legacy text tables' files ("text/txtNN.txt", one per section): English texts of our own for what the built
// screens show (the help and messages screens, the galaxy map, the research screen, the space battle, the options
// screen, the main menu, the common chrome), the built-in name tables' English defaults without their marking minus
// sign, and the names of the inventions and template designs; the library's texts ("texts.json").
#include "tools/datagen/datagen.h"

#include "sources_base/world/texts_builtin.h"
#include "tools/writers/text_table_writer.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace datagen {

namespace {

using writers::text_entry;

// Group, item and text of one section.
struct line_t {
    int group, item;
    const char* text;
};

// Section 2, the galaxy map: the zone tooltips (group 1), the planet panels' labels (group 2), the short panel's
// labels (group 3) and the panels' texts and messages (group 4, from 20 why the coloniser key sends nothing, 25 why a
// colony ship on its way stopped, 26 and 27 how a production slot's design list is opened).
const line_t galaxy_map[] = {
    {1, 1, "Top view"},
    {1, 2, "Turn the map anticlockwise (hold)"},
    {1, 3, "Turn the map clockwise (hold)"},
    {1, 4, "Side view"},
    {1, 5, "Zoom: left button in, right button out"},
    {1, 6, "Tilt: left button up, right button down"},
    {1, 7, "Radar map: click to centre the view there"},
    {1, 8, "Name of the selection"},
    {1, 9, "Close the panel"},
    {1, 10, "Ground units"},
    {1, 11, "Production"},
    {1, 12, "Previous own planet"},
    {1, 13, "Next own planet"},
    {1, 14, "Repeat the order"},
    {1, 15, "Load into the fleet"},
    {1, 16, "More"},
    {1, 17, "Fewer"},
    {1, 18, "Hold the button, let go on a design"},
    {1, 19, "Own planets"},
    {1, 20, "Close the production panel"},
    {1, 21, "Select"},
    {1, 24, "Scroll the list"},
    {1, 25, "Tax rate"},
    {1, 26, "Set this tax rate on every planet"},
    {1, 27, "Lower the taxes"},
    {1, 28, "Raise the taxes"},
    {1, 29, "Automatic building"},
    {1, 30, "Set this programme on every planet"},
    {1, 31, "Planet priority"},
    {1, 32, "Set this priority on every planet"},
    {1, 33, "Lower the priority"},
    {1, 34, "Raise the priority"},
    {1, 41, "Left: details, right: the colony"},
    {1, 42, "Left: close the details, right: the colony"},
    {1, 43, "Click: close the fleet's contents"},
    {1, 44, "Click: close the transfer"},
    {1, 45, "Left: contents, right: split"},
    {1, 46, "Left: contents (in battle)"},
    {1, 47, "both buttons: rename"},
    {2, 1, "Name"},
    {2, 2, "Surface"},
    {2, 3, "Owner"},
    {2, 4, "Race"},
    {2, 5, "People"},
    {2, 6, "Morale"},
    {2, 7, "Tax"},
    {2, 8, "Workers"},
    {2, 9, "Needed"},
    {2, 10, "Energy"},
    {2, 11, "Needed"},
    {2, 12, "Troops"},
    {2, 13, "Special"},
    {2, 14, "Problems"},
    {2, 15, "Tax rate"},
    {2, 16, "Building"},
    {2, 17, "Priority"},
    {2, 18, "All"},
    {3, 1, "Pop"},
    {3, 2, "Morale"},
    {3, 3, "Awaiting orders"},
    {3, 4, "a point"},
    {3, 5, "Moving"},
    {3, 6, "Attacking"},
    {3, 7, "Ships"},
    {3, 8, "Fighters"},
    {3, 9, "Troops"},
    {3, 10, "S"},
    {3, 11, "F"},
    {3, 12, "T"},
    {3, 13, "Speed"},
    {4, 1, "refit"},
    {4, 2, "None"},
    {4, 3, "Capacity"},
    {4, 4, "Close panel"},
    {4, 6, "Training World"},
    {4, 8, "Not enough credits."},
    {4, 9, " has left the game."},
    {4, 10, "Moving to "},
    {4, 11, "Attacking "},
    {4, 12, "a point in space"},
    {4, 13, " wormhole"},
    {4, 14, " fleet"},
    {4, 20, "Choose a free planet, then press C."},
    {4, 21, "This planet is not free to colonise."},
    {4, 22, "No coloniser is ready: build one first."},
    {4, 23, "A coloniser is already on its way there."},
    {4, 24, "This planet cannot be colonised."},
    {4, 25, "Colony ship stopped: %s is taken."},
    {4, 26, "Hold the button,"},
    {4, 27, "let go on a design"},
    {4, 28, "%s builds no ship: no shipyard works"},
    {4, 29, "%s builds no tank: no tank factory works"},
    {4, 30, "%s lost sight of its target"},
};

// Section 3, the colony: the zone tooltips (group 1), the error lines, the ground battle's captions and the info
// panel's labels and formats (group 2), the planet-name panel's tooltip, whose third part is added outside a
// multiplayer game (group 3), the demolish and repair questions (group 4) and the self-destruct panel (group 5).
const line_t colony[] = {
    {1, 1, "Repair the selected building"},
    {1, 2, "Demolish the selected building"},
    {1, 3, "The planet"},
    {1, 4, "Radar: click to look there"},
    {1, 5, "Buildings: hold the button for the list; a click builds the one shown"},
    {1, 6, "Cancel the self-destruct"},
    {1, 7, "Arm the planet's self-destruct"},
    {1, 8, "Fighter strike: click its target"},
    {1, 9, "Capital ship strike: click its target"},
    {1, 10, "Set off the detonators"},
    {1, 11, "Set off the devastators"},
    {1, 12, "Mine laying on or off"},
    {1, 13, "Retreat the landed units"},
    {1, 14, "Switch the selected building off or on"},
    {1, 15, "Stop the selected units"},
    {1, 16, "Tax rate: choose it"},
    {1, 17, "Set this tax rate on every planet"},
    {1, 18, "Lower the taxes"},
    {1, 19, "Raise the taxes"},
    {1, 20, "Automatic building: choose its programme"},
    {1, 21, "Set this programme on every planet"},
    {1, 22, "Planet priority: choose it"},
    {1, 23, "Set this priority on every planet"},
    {1, 24, "Lower the priority"},
    {1, 25, "Raise the priority"},
    {1, 26, "Close the planet's information"},
    {2, 1, "A colony hub must be built first."},
    {2, 2, "%s cannot be built there."},
    {2, 3, "Our troops are retreating"},
    {2, 4, "Place your landing units: click inside the outline; right click: all"},
    {2, 5, "The %s attacks %s!"},
    {2, 6, "Our troops land on %s of the %s"},
    {2, 7, "This battle decides more than one world"},
    {2, 8, "Automatic building: "},
    {2, 9, " on "},
    {2, 10, "Not enough credits for %s."},
    {2, 11, "Health"},
    {2, 12, "Working: %"},
    {2, 13, "Output: "},
    {2, 14, "Switched off"},
    {2, 15, "No output"},
    {2, 16, "Under construction"},
    {2, 17, "Built"},
    {2, 18, "Gun turret"},
    {2, 19, "Colony ship"},
    {2, 20, "Terraformer"},
    {2, 21, "Fighters"},
    {2, 22, "Space base"},
    {2, 23, "Idle"},
    {2, 24, "Moving"},
    {2, 25, "Ready"},
    {2, 26, "Firing"},
    {2, 27, "Retreat"},
    {2, 28, "Health"},
    {2, 29, "Range %d"},
    {2, 30, "Mines %d"},
    {2, 31, "Strikes %d"},
    {2, 32, "Repair %d"},
    {2, 33, "%d units selected"},
    {3, 1, "Left: information, right: galaxy map"},
    {3, 2, "Left: back to the colony, right: galaxy map"},
    {3, 3, "; both buttons: rename"},
    {4, 1, "Demolish the building?"},
    {4, 2, "Yes"},
    {4, 3, "No"},
    {4, 4, "Repair the building?"},
    {4, 5, "Price: "},
    {5, 1, "SELF-DESTRUCT"},
    {5, 2, "armed; seconds left"},
    {5, 3, "CANCEL"},
    {5, 4, "MAD"},
};

// Section 11, the space battle: the retreat window's title, the retreat captions, the formation caption, the
// information texts (group 1; items 5, 11, 13 and 14 are formats), the jammed mark, the result at the end of a
// battle (group 1, items 29 to 42 and the rows 45 to 49), the words of a weapon button whose weapons hold their fire
// (43 all, 44 some), the caption of a battle in which the player has no ship to move (50 to 52), the zone tooltips
// (group 2), the weapon buttons (group 3, items 1 to 10, one per weapon group, the tenth
// the retreat) and the formation buttons (11 to 20, the tenth starts the battle).
const line_t space_battle[] = {
    {1, 1, "Retreat from the battle?"},
    {1, 2, "Our ships retreat"},
    {1, 3, "The enemy retreats"},
    {1, 4, "Choose a formation, then Start battle"},
    {1, 5, "%d units selected"},
    {1, 6, "Recruit"},
    {1, 7, "Regular"},
    {1, 8, "Veteran"},
    {1, 9, "Elite"},
    {1, 10, "Ace"},
    {1, 11, "Strength %d  %s"},
    {1, 12, "Hull"},
    {1, 13, "%d guns selected"},
    {1, 14, "Strength %d"},
    {1, 15, "Structure"},
    {1, 16, "Battle overview"},
    {1, 17, "Fire"},
    {1, 18, "Ships"},
    {1, 19, "Fighters"},
    {1, 20, "Defend"},
    {1, 21, "Design"},
    {1, 22, "Hull"},
    {1, 23, "Owner"},
    {1, 24, "Fleet"},
    {1, 25, "Damage"},
    {1, 26, "Shield"},
    {1, 27, "Strength"},
    {1, 28, "Rank"},
    {1, 29, "Jammed"},
    {1, 30, "Victory"},
    {1, 31, "Defeat"},
    {1, 32, "The battle is over"},
    {1, 33, "Winner:"},
    {1, 34, "Ours"},
    {1, 35, "Enemy"},
    {1, 36, "Others"},
    {1, 37, "Ships"},
    {1, 38, "Ships lost"},
    {1, 39, "Fighters"},
    {1, 40, "Fighters lost"},
    {1, 41, "Strength lost"},
    {1, 42, "Click or press a key to go on"},
    {1, 43, "hold fire"},
    {1, 44, "some hold fire"},
    {1, 45, "Space bases"},
    {1, 46, "Bases lost"},
    {1, 47, "Planet guns"},
    {1, 48, "Guns lost"},
    {1, 49, "Strength"},
    {1, 50, "No ships of yours here: the planet's guns fire by themselves"},
    {1, 51, "No ships of yours here: the battle runs by itself"},
    {1, 52, "Play runs it, the faster speeds run it sooner"},
    {2, 1, "Radar: click to move the view there"},
    {2, 2, "Battle information"},
    {2, 3, "Fighters"},
    {2, 4, "Fighters: defend the fleet or attack"},
    {2, 5, "Close-up of the selection"},
    {2, 6, "Top view"},
    {2, 7, "Turn anticlockwise (hold); right button: clockwise"},
    {2, 8, "Turn clockwise (hold); right button: anticlockwise"},
    {2, 9, "Side view"},
    {2, 10, "Zoom: left button in, right button out"},
    {2, 11, "Tilt: left button up, right button down"},
    {2, 12, "Click: hold or open fire. Right click: aim"},
    {3, 1, "Lasers"},     {3, 2, "Guns"},     {3, 3, "Paralyser"}, {3, 4, "Ship-manipulator"},
    {3, 5, "Anti-matter ray"}, {3, 6, "Destructor Ray"}, {3, 7, "Torpedo"}, {3, 8, "Bomb"}, {3, 9, "Virus bomb"},
    {3, 10, "Retreat"},
    // The formation buttons load "felallas1" to "felallas9" (tools/datagen/space_battle.cpp): each named for its
    // shape.
    {3, 11, "Box"},       {3, 12, "Line"},    {3, 13, "Wedge"},    {3, 14, "Column"},   {3, 15, "Wall"},
    {3, 16, "Ring"},      {3, 17, "Echelon"}, {3, 18, "Scatter"},  {3, 19, "Arrow"},    {3, 20, "Start battle"},
};

// Section 13, the options screen: tooltips (1), option labels (2), value words (3), slider words and titles
// (4), button and tab captions (5).
const line_t options[] = {
    {1, 1, "Load the selected game"},
    {1, 2, "Save into the selected slot"},
    {1, 3, "Quit to the main menu"},
    {1, 4, "Saved games: choose a slot"},
    {1, 5, "Sound"},
    {1, 7, "Game and graphics"},
    {1, 12, "Back to the game"},
    {1, 13, "Back to the main menu"},
    {2, 1, "Autosave"},
    {2, 2, "Ground battles unseen"},
    {2, 3, "Skip lopsided ground battles"},
    {2, 4, "Space battles unseen"},
    {2, 5, "Skip lopsided space battles"},
    {2, 8, "Screen animations"},
    {2, 9, "Low resolution textures"},
    {2, 10, "Building names"},
    {2, 11, "Shadows"},
    {2, 12, "Roads"},
    {2, 13, "Special effects"},
    {2, 14, "Weather"},
    {2, 15, "Building detail"},
    {2, 16, "Fine vector graphics"},
    {2, 17, "Cloud detail"},
    {3, 1, "On"},
    {3, 2, "Off"},
    {3, 3, "Low"},
    {3, 4, "Medium"},
    {3, 5, "High"},
    {4, 1, "Silent"},
    {4, 2, "Quiet"},
    {4, 3, "Soft"},
    {4, 4, "Medium"},
    {4, 5, "Loud"},
    {4, 6, "Full"},
    {4, 7, "Music"},
    {4, 8, "Sound effects"},
    {4, 9, "Darkest"},
    {4, 10, "Brightness"},
    {4, 11, "Not available"},
    {5, 1, "LOAD"},
    {5, 2, "YES"},
    {5, 3, "SAVE"},
    {5, 4, "BACK"},
    {5, 5, "NO"},
    {5, 6, "QUIT"},
    {5, 7, "Leave the tutorial"},
    {5, 8, "Continue the tutorial"},
    {5, 9, "SOUND"},
    {5, 11, "GAME"},
};

// Section 14, the multiplayer lobby: the planet counts (group 2), the story notice, button labels, the lost host,
// why the host's Start waits, a chat entry that is full, a player the host removed, a chat flood (the host's note and
// what the sender is told after the host's name), the label of a seat's remove button, and a silent seat's warning
// and its freeing (group 5). A chat line shows 44 characters.
const line_t lobby[] = {
    {2, 1, "20 planets"}, {2, 2, "40 planets"}, {2, 3, "60 planets"}, {2, 4, "80 planets"},
    {5, 1, "Starting story:"}, {5, 3, "The connection to the host was lost."}, {5, 4, "Start"}, {5, 5, "Back"},
    {5, 6, "Ready"}, {5, 7, "Start waits for %s to press Ready."},
    {5, 8, "Start waits for a second player."}, {5, 9, "The line is full: Enter sends it."},
    {5, 10, "%s was removed from the game."}, {5, 11, "%s sends too many lines: some not shown."},
    {5, 12, "Too many lines: some not shown."}, {5, 13, "REMOVE"},
    {5, 14, "Press Ready: your seat goes in %s s."}, {5, 15, "%s is told to press Ready within %s s."},
    {5, 16, "%s pressed no Ready: the seat is free."},
};

// Section 16, the chat screen: the discovery's player-count line (group 1), the tooltips (group 2), the labels
// (group 3) and the list headings (group 4).
const line_t chat[] = {
    {1, 40, "%s: %d human and %d computer players"},
    {2, 1, "Back to the main menu"}, {2, 2, "Your nickname"}, {2, 3, "The channel"}, {2, 4, "Password"},
    {2, 5, "The address of a host"}, {2, 6, "Type a message"}, {2, 7, "Refresh the game list"},
    {2, 8, "Private messages"}, {2, 9, "Host a game"}, {2, 10, "Scroll the list"}, {2, 11, "Choose a game"},
    {2, 12, "Choose a player"}, {2, 13, "Join the game at the address"}, {2, 14, "Ask the address about its game"},
    {3, 1, "Host"}, {3, 2, "Back"}, {3, 3, "Join"}, {3, 4, "Info"}, {3, 5, "Private: on"}, {3, 6, "Private: off"},
    {3, 7, "Receiving"}, {3, 8, "the list..."}, {3, 9, "Nick: "}, {3, 10, "Channel: "}, {3, 11, "Password: "},
    {3, 12, "type a host's address here"},
    {4, 1, "Games"}, {4, 2, "Players"},
};

// Section 15, the main menu's tooltips.
const line_t main_menu[] = {
    {1, 1, "A game found on the network"},
    {1, 2, "Tutorial"},
    {1, 3, "Campaign"},
    {1, 4, "Start the scenario"},
    {1, 5, "Back"},
    {1, 6, "Choose a scenario"},
    {1, 7, "Previous race"},
    {1, 8, "Next race"},
    {1, 9, "Fewer computer players"},
    {1, 10, "More computer players"},
    {1, 11, "Scroll the list"},
    {1, 12, "Easier"},
    {1, 13, "Harder"},
    {1, 14, "Fewer planets"},
    {1, 15, "More planets"},
    {1, 16, "Earlier technology"},
    {1, 17, "Later technology"},
    {1, 18, "Less money at the start"},
    {1, 19, "More money at the start"},
    {1, 20, "Sparser population"},
    {1, 21, "Denser population"},
    {1, 22, "Best times"},
    {1, 23, "Choose this race"},
    {1, 24, "Load a game"},
    {1, 25, "Quit"},
    {1, 26, "Scenarios and skirmish"},
    {1, 28, "Host a network game"},
    {1, 29, "Join a network game"},
    {1, 30, "Back"},
    {1, 31, "Easy"},
    {1, 32, "Normal"},
    {1, 33, "Hard"},
    {2, 1, "Scenarios"},
    {2, 2, "START"},
    {2, 3, "BACK"},
    {2, 4, "Scenario"},
    {2, 5, "%d empires"},
    {2, 6, "Difficulty"},
    {2, 7, "%d planets"},
    {2, 8, "Planets"},
    {2, 9, "%s"},
    {2, 10, "Technology"},
    {2, 11, "Money"},
    {2, 12, "Population"},
    {2, 13, "Best times"},
    {2, 14, "Description"},
    {2, 15, "Best times of %s"},
    {2, 16, "days"},
    {2, 17, "- empty -"},
    {3, 2, "Type your name, then press Enter"},
    {3, 3, "Finished in %d days"},
    {4, 1, "Easy"},
    {4, 2, "Normal"},
    {4, 3, "Hard"},
    {4, 4, "Impossible"},
    {5, 1, "Primitive"},
    {5, 2, "Early"},
    {5, 3, "Advanced"},
    {5, 4, "Futuristic"},
    {6, 1, "Sparse"},
    {6, 2, "Normal"},
    {6, 3, "Dense"},
    {6, 4, "Crowded"},
};

// Section 5, the design screen: the zone tooltips (group 1), the panels' labels (2) and why New starts nothing (3).
const line_t design[] = {
    {1, 1, "New design: choose a hull"},
    {1, 2, "Derive a new design from the selected one (R)"},
    {1, 3, "Change the selected design (Enter)"},
    {1, 4, "Sell the units of the selected design"},
    {1, 5, "Accept the design"},
    {1, 6, "Cancel the design (Esc)"},
    {1, 7, "Fit the equipment automatically"},
    {1, 8, "Remove all equipment"},
    {1, 9, "Your designs"},
    {1, 10, "Scroll the list"},
    {1, 11, "Slots: hold the button on a slot to choose its equipment"},
    {1, 12, "Name of the design: click to rename it"},
    {1, 13, "Fewer"},
    {1, 14, "More"},
    {1, 15, "Hold the button to choose this slot's equipment"},
    {1, 16, "No equipment developed for this slot"},
    {2, 1, "Name"},
    {2, 2, "Speed"},
    {2, 3, "Strength"},
    {2, 4, "Hit points"},
    {2, 5, "Hull"},
    {2, 6, "Days to build"},
    {2, 7, "Price"},
    {2, 8, "Units built"},
    {2, 9, "Tank capacity"},
    {2, 10, "Slot"},
    {2, 11, "Item"},
    {2, 12, "Count"},
    {2, 13, "Max"},
    {2, 14, "empty"},
    {2, 15, "Remove the equipment"},
    {3, 1, "No hull is researched yet for a design."},
    {3, 2, "Hold the button on New and let go on a hull."},
};

// Section 6, the diplomacy screen: family members (groups 2 and 3), the phrases put around items (4), the treaty
// states (5), the main menu (6), the confirmations (7), treaty topics (8), talk topics (9; each word names what the
// talk does to the ruler addressed: item 2 topic 1, 3 topic 4, 4 topic 3, 6 topic 2), items and the ruler panel
// (10), the words where the menus stand: how they are worked and why none is shown (11).
const line_t diplomacy[] = {
    {2, 1, "the %s ruler's brother"}, {2, 2, "the %s ruler's sister"}, {2, 3, "the %s ruler's heir"},
    {2, 4, ", the %s ruler's cat"},   {2, 5, ", the %s ruler's parrot"},
    {3, 1, " (your prisoner)"},       {3, 2, " (your prisoner)"},      {3, 3, " (your prisoner)"},
    {3, 4, " (your prisoner)"},       {3, 5, " (your prisoner)"},
    {4, 1, "war on the "},            {4, 2, "peace with the "},       {4, 3, "the "},
    {4, 4, "the planet "},            {4, 5, "the invention "},        {4, 6, " credits"},
    {4, 7, "(extinct)"},              {4, 8, "Give "},                 {4, 9, "Want "},
    {4, 10, "Stop "},                 {4, 11, " from them"},           {4, 12, "the star map of the "},
    {4, 13, " to them"},
    {5, 1, "No contact"},             {5, 2, "War"},                   {5, 3, "Ceasefire"},
    {5, 4, "Peace"},                  {5, 5, "Pact"},                  {5, 6, "Alliance"},
    {6, 1, "Treaties"},               {6, 2, "Talk"},                  {6, 3, "Exchange"},
    {6, 4, "Demand"},                 {6, 5, "Gift"},                  {6, 6, "Special offers"},
    {7, 1, "Send"},                   {7, 2, "Cancel"},                {7, 3, "Accept"},
    {7, 4, "Refuse"},                 {7, 5, "Counter-offer"},         {7, 6, "Withdraw the message"},
    {7, 7, "OK"},                     {7, 8, "We cannot do that"},
    {8, 1, "Ceasefire"},              {8, 2, "Peace"},                 {8, 3, "Declare war"},
    {8, 4, "Non-aggression pact"},    {8, 5, "Joint war"},             {8, 6, "End the pact"},
    {8, 7, "Alliance"},               {8, 8, "Trade agreement"},       {8, 9, "End the alliance"},
    {9, 1, "Greetings"},              {9, 2, "Pressure"},              {9, 3, "Threats"},
    {9, 4, "Your spies"},             {9, 5, "Warn of an empire"},     {9, 6, "Praise"},
    {9, 7, "Our pact"},               {9, 8, "Warn of an empire"},     {9, 9, "Anniversary"},
    {10, 1, "Money"},                 {10, 2, "Family member"},        {10, 3, "Planet"},
    {10, 4, "Star map"},              {10, 5, "Ask in return"},        {10, 6, "Cancel the exchange"},
    {10, 7, "for..."},                {10, 8, "Give"},                 {10, 9, "Known planets"},
    {10, 10, "Trade"},                {10, 11, "agreement"},           {10, 12, "none"},
    {10, 13, "Treaty"},               {10, 14, "Power"},
    {11, 1, "Hold the button on a word"}, {11, 2, "and let go on your choice."},
    {11, 3, "Your message is on its way:"},  {11, 4, "the answer comes in a while."},
    {11, 5, "Your next message to them"},   {11, 6, "can go in %d days."},
    {11, 7, "can go in %d day."},
    {11, 8, "You hold %d credits, too few to give %d."},
};

// Section 4, the research screen: the zone tooltips (group 1), the panels' labels (2) and the area names (3).
const line_t research[] = {
    {1, 1, "Radars"},
    {1, 2, "Weapons"},
    {1, 3, "Shields and drives"},
    {1, 4, "Bombs and space bases"},
    {1, 5, "Spaceships"},
    {1, 6, "Start research"},
    {1, 7, "The research under way"},
    {1, 8, "Urgent research: twice as fast, twice the price"},
    {1, 9, "Civilian buildings"},
    {1, 10, "Power plants"},
    {1, 11, "Military buildings"},
    {1, 12, "Research buildings"},
    {1, 13, "Special inventions"},
    {1, 14, "Tanks"},
    {1, 15, "Tank turrets"},
    {1, 16, "Click to show the whole text"},
    {1, 17, "Physics laboratories needed: Ship research buildings give them"},
    {1, 18, "Chemistry laboratories needed: Tank research buildings give them"},
    {1, 19, "Biology laboratories needed: Building lab buildings give them"},
    {1, 20, "Your physics laboratories: the Ship research buildings at work"},
    {1, 21, "Your chemistry laboratories: the Tank research buildings at work"},
    {1, 22, "Your biology laboratories: the Building lab buildings at work"},
    {1, 23, "Show the research under way"},
    {1, 24, "Start or stop the research"},
    {2, 1, "Builds on"},
    {2, 2, "no earlier invention"},
    {2, 3, "Cost"},
    {2, 4, "Days left"},
    {2, 5, "Days"},
    {2, 6, "Cost"},
    {3, 1, "Spaceships"},
    {3, 2, "Weapons"},
    {3, 3, "Radars"},
    {3, 4, "Shields and drives"},
    {3, 5, "Bombs and bases"},
    {3, 6, "Civilian buildings"},
    {3, 7, "Research buildings"},
    {3, 8, "Military buildings"},
    {3, 9, "Power plants"},
    {3, 10, "Tanks"},
    {3, 11, "Tank turrets"},
    {3, 12, "Special inventions"},
    // Why an invention cannot start: the laboratory kind, the level needed and held, the building that gives it.
    {4, 1, "Needs %s level %d, yours %d: build %s"},
    {4, 2, "Needs %s level %d: research %s"},
    {4, 3, "physics"},
    {4, 4, "chemistry"},
    {4, 5, "biology"},
    {4, 6, "Needs %s level %d: build %s"},
};

// Section 9, the information screen: the zone tooltips (group 1), the large fleet view (group 2) and the empire
// panel, the limit and the budget triangle (group 3).
const line_t information[] = {
    {1, 1, "Open this entry"},
    {1, 2, "The list"},
    {1, 3, "Show the charts"},
    {1, 4, "Show the star log"},
    {1, 5, "Chart: tax income"},
    {1, 6, "Chart: population"},
    {1, 7, "Chart: planets"},
    {1, 8, "Chart: space power"},
    {1, 9, "Chart: ground power"},
    {1, 10, "Chart: inventions"},
    {1, 11, "Chart: spies"},
    {1, 12, "Chart: battles won"},
    {1, 13, "Chart: relations"},
    {1, 14, "Chart: score"},
    {1, 15, "Tax rate of the planet"},
    {1, 16, "Automatic building of the planet"},
    {1, 17, "Priority of the planet"},
    {1, 18, "Budget: drag the point between production, automatic building and research; right click: the middle"},
    {1, 19, "Scroll up"},
    {1, 20, "Scroll down"},
    {1, 21, "Left click: galaxy map, right click: colony"},
    {1, 22, "Scroll the list"},
    {1, 23, "Older entries"},
    {1, 24, "Newer entries"},
    {1, 25, "Close"},
    {1, 26, "Show the star log"},
    {1, 27, "Show on the galaxy map"},
    {2, 1, "Name"},
    {2, 2, "Units"},
    {2, 3, "Tanks"},
    {2, 4, "Speed"},
    {2, 5, "Power"},
    {2, 6, "Target"},
    {2, 7, "Designs"},
    {2, 8, "A point in space"},
    {2, 9, "Planet %s"},
    {2, 10, "Fleet %s"},
    {3, 1, "Money limit"},
    {3, 2, "Empire"},
    {3, 3, "Income"},
    {3, 4, "Taxes last period"},
    {3, 5, "Known"},
    {3, 6, "Trade"},
    {3, 7, "Taxes"},
    {3, 8, "last year"},
    {3, 9, "%d planets, %d fleets"},
    {3, 10, "Production"},
    {3, 11, "Auto"},
    {3, 12, "Research"},
    {3, 13, "Report"},
};

// Section 17 beside the built-in names: the message of a display that cannot be set up.
const line_t shared[] = {
    {1, 5, "The display could not be set up for the game."},
};

// Section 18, the common chrome: zone tooltips (1), notices (2; from 10 why a rule slowed the game, from 20 why the
// diplomacy, espionage or trade screen does not open), the quick research menu (3).
const line_t chrome[] = {
    {1, 1, "Pause"},
    {1, 2, "Normal speed"},
    {1, 3, "Fast"},
    {1, 4, "Fastest"},
    {1, 5, "Screens: hold the button, let go on one"},
    {1, 6, "Messages"},
    {1, 7, "Research"},
    {1, 8, "New message! "},
    {1, 9, "Click for the message history"},
    {2, 1, "New message: open the messages screen"},
    {2, 2, "No planet left: your empire falls in %d days"},
    {2, 3, "Your empire has lost its last planet!"},
    {2, 10, "Normal speed: a battle is over"},
    {2, 11, "Normal speed: a fleet approaches"},
    {2, 12, "Normal speed: a new message"},
    {2, 13, "Normal speed: a research is done"},
    {2, 20, "The %s hold no talks with other empires."},
    {2, 21, "The %s send no spies."},
    {2, 22, "The %s do not trade."},
    {2, 23, "Diplomacy is off in this game."},
    {2, 24, "Espionage is off in this game."},
    {2, 25, "Trade is off in this game."},
    {2, 26, "No empire is known yet: no one to talk to."},
    {3, 1, "Spaceships"},
    {3, 2, "Buildings"},
    {3, 3, "Tanks"},
    {3, 4, "Cancel"},
};

// Section 18, group 5: the network waiting overlay (its boxes, buttons, join prompts and the host-change notice);
// group 4: the reasons the main menu gives for a lost game that this overlay and the host change cause.
const line_t waiting_overlay[] = {
    {4, 2, "The host removed you from the game."},
    {4, 9, "The new host could not be reached."},
    {4, 14, "Out of step after the host change."},
    {5, 2, "Reconnecting to the new host..."},
    {5, 3, "Waiting for"},
    {5, 4, "KICK"},
    {5, 5, "LEAVE THE GAME"},
    {5, 6, "A player wants to join the game. Let him in?"},
    {5, 7, "A player is joining the game, please wait..."},
    {5, 8, "A player is joining the game. Please wait."},
    {5, 9, "Player: "},
    {5, 10, "Empire: "},
    {5, 11, "LET HIM IN"},
    {5, 12, "REFUSE"},
    {5, 13, "LEAVE THE GAME"},
    {5, 14, "Refused by itself in %s s."},
    {5, 15, "The wait ends within %s s."},
    {5, 16, "%s did not take his empire in time: the game goes on."},
};

// Section 18, group 4: the reasons the main menu's notice gives for a network game refused or lost (those of the
// waiting overlay and the host change are with it); section 19, group 6: the notice's title. 52 characters of a
// reason show, 40 of the title.
const line_t network_notice[] = {
    {4, 1, "A battle is on: try again later."},      {4, 3, "Another player is joining: try later."},
    {4, 4, "That game is already starting."},        {4, 5, "No seat is free in that game."},
    {4, 6, "Another player is joining: try later."}, {4, 7, "No seat is left to join that game."},
    {4, 8, "The host did not let you in."},          {4, 10, "The host removed you: bad game data."},
    {4, 11, "The connection to the game was lost."}, {4, 12, "This game runs another version of the program."},
    {4, 13, "The connection to the host was lost."}, {4, 15, "This game has ended."},
    {4, 16, "The host heard nothing from your game in time."},
    {4, 17, "The host of that game removed you earlier."},      {4, 18, "That name is taken in that game: choose another."},
    {4, 19, "Your name is empty or cannot be shown: change it."}, {4, 20, "Too many from your address are not Ready there."},
    {4, 21, "Only that player's own game can take his place."},
    {4, 22, "Your game's key is not that empire's."},
    {4, 23, "The host was asked a moment ago: try again later."},
    {4, 24, "You were refused a moment ago: try again later."},
    {4, 25, "Your empire is still in the game: try again soon."},
    {4, 26, "That game is not the one you played."},
    {4, 27, "Your key file is damaged: restore it from a backup."},
    {4, 28, "Your seat was freed: you did not press Ready."},
    {4, 29, "Your game made no key for its seat: it cannot join."},
    {4, 30, "The relay closed your link: Join the game again."},
    {4, 31, "The game server was full: it gave your place away."},
};
const line_t network_notice_title[] = {{6, 1, "Disconnected"}};

// Section 1, the help screen: the zone tooltips (group 1) and the back button's label.
const line_t help[] = {
    {1, 1, "Line up"},
    {1, 2, "Line down"},
    {1, 3, "Topics: click one to read it"},
    {1, 4, "Drag to scroll the page"},
    {1, 5, "The page: drag it up or down"},
    {1, 6, "Back to the game"},
    {2, 1, "BACK"},
};

// Section 10, the messages screen's zone tooltips (group 1) and the words of its empty list (group 2); section 19,
// its notice while an alien voice plays.
const line_t messages_screen[] = {
    {1, 1, "Newer messages"},
    {1, 2, "Older messages"},
    {1, 3, "Messages: click one to read it"},
    {1, 4, "Your answers: click one to choose it"},
    {1, 5, "Transmission"},
    {1, 6, "Click to show the whole text"},
    {1, 7, "Back to the game"},
    {2, 1, "No messages yet"},
    {2, 2, "A new one is announced"},
    {2, 3, "on the top bar."},
};

// Section 19: the kinds of the design screen's slots (group 1 for kinds 1 to 50, group 2 for kind - 50 above; at
// most 14 characters, named by what they take), the notice of a translation running (group 4) and the scenario
// list's skirmish entry (group 5).
const line_t translation[] = {
    {1, 1, "Drive"}, {1, 2, "Drive"}, {1, 3, "Drive"}, {1, 7, "Laser"},
    {1, 8, "Light gun"}, {1, 9, "Gun"}, {1, 10, "Heavy gun"}, {1, 11, "Main gun"},
    {1, 12, "Gun mount"}, {1, 13, "Heavy mount"}, {1, 20, "Torpedo tube"}, {1, 21, "Bomb bay"},
    {1, 22, "Bomb bay"}, {1, 31, "Radar"}, {1, 32, "Radar"}, {1, 33, "Radar"},
    {1, 34, "Shield"}, {1, 35, "Torpedo tube"}, {1, 36, "Shield/torpedo"}, {1, 37, "Shield/torpedo"},
    {1, 38, "Shield"}, {1, 39, "Shield/torpedo"}, {1, 40, "Defence"}, {1, 41, "Defence"},
    {1, 42, "Defence"}, {1, 43, "Shield/bomb"}, {1, 44, "Shield/bomb"}, {1, 45, "Shield/bomb"},
    {1, 46, "Ordnance"}, {1, 47, "Shield/torpedo"}, {1, 48, "Ordnance"}, {1, 49, "Ordnance"},
    {1, 50, "Turret"}, {2, 1, "Shield/torpedo"}, {2, 2, "Shield/torpedo"}, {2, 3, "Shield/torpedo"},
    {2, 7, "Turret"}, {2, 8, "Turret"}, {2, 9, "Heavy turret"}, {2, 10, "Heavy turret"},
    {2, 23, "Cloak/ECM"}, {2, 25, "Equipment"}, {2, 26, "Equipment"}, {2, 27, "Cargo"},
    {2, 28, "Shield"}, {2, 29, "Shield"}, {2, 40, "Mine layer"}, {2, 42, "Equipment"},
    {2, 43, "Equipment"}, {2, 44, "ECM"}, {2, 45, "Tank pod"}, {2, 46, "Tank pod"},
    {2, 47, "Tank pod"}, {2, 48, "Tank pod"}, {2, 49, "Tank pod"},
    {4, 1, "Translating..."},
    {5, 1, "Skirmish"},
};

// Section 7, the espionage screen: zone tooltips (group 1), messages and report texts (groups 2 to 4), the panel's
// labels (group 5), training levels and target kinds (group 6). Formats take one value: %d or %s.
const line_t espionage[] = {
    {1, 3, "Fire this spy: hold, let go on Yes"}, {1, 4, "Recall the spy"}, {1, 5, "Send the spy"}, {1, 6, "Back to the missions"},
    {1, 7, "Hold the button, let go on a mission"},
    {1, 8, "Hold the button, let go on an empire"}, {1, 9, "Hold the button, let go on a target"},
    {1, 10, "Hold the button, let go on a target"}, {1, 11, "Release the prisoner"}, {1, 12, "Recruit the prisoner"},
    {1, 13, "Turn him into a double agent"}, {1, 14, "Execute the prisoner"}, {1, 15, "Close the report"},
    {1, 16, "Spend a skill point"}, {1, 17, "Hire the applicant"}, {1, 18, "Send him away"},
    {1, 19, "Ask him to come back later"}, {1, 20, "Repeat the mission"}, {1, 21, "Infiltration"},
    {1, 22, "Counter-intelligence"}, {1, 23, "Sabotage"}, {1, 24, "Stealth"},
    {2, 1, "Not enough credits for this mission."}, {2, 2, "Not enough credits to repeat the mission."},
    {2, 3, "Enemy agent"}, {2, 4, "completed his mission."}, {2, 5, "Our double agent"},
    {2, 6, "foiled the enemy's mission."}, {2, 7, "Mission:"}, {2, 8, "Target empire:"},
    {2, 9, "The mission failed:"}, {2, 10, "the target empire is gone."}, {2, 11, "Training completed."},
    {2, 12, "Planets: %d"}, {2, 13, "Fleets: %d"}, {2, 14, "Credits: %d"}, {2, 15, "Inventions: %d"},
    {2, 16, "Found planet %s"}, {2, 17, "Found planet %s"}, {2, 18, "Planet: %s"}, {2, 19, "Population: %d"},
    {2, 20, "Morale: %s"}, {2, 21, "Ground units: %d"}, {2, 22, "The mission failed:"},
    {2, 23, "no target was found."}, {2, 24, "Inventions seen:"}, {2, 25, "The mission failed:"},
    {2, 26, "no invention was found."}, {2, 27, "Credits stolen:"}, {2, 28, "Sabotaged on planet"},
    {2, 29, "Building destroyed:"}, {3, 1, "The mission failed:"}, {3, 2, "no building was found."},
    {3, 3, "Ship sabotaged:"}, {3, 4, "The mission failed:"}, {3, 5, "no ship was found."},
    {3, 6, "Invention stolen:"}, {3, 7, "The mission failed:"}, {3, 8, "nothing new to steal."},
    {3, 9, "Revolt incited on"}, {3, 10, "The mission failed:"}, {3, 11, "no planet was found."},
    {3, 12, "The hunt failed:"}, {3, 13, "the enemy agent won."}, {3, 14, "The hunt failed:"},
    {3, 15, "no enemy agent was found."}, {3, 16, "The kidnapping failed:"}, {3, 17, "no one was found."},
    {3, 18, "The leader is dead."}, {3, 19, "The empire is in turmoil."}, {3, 20, "A new agent offers"},
    {3, 21, "his service to you."}, {3, 22, "His price: "}, {3, 23, "Enemy agents caught: %d"},
    {3, 24, "Kidnapped: "}, {3, 25, "the %s"}, {3, 26, "Our counter-intelligence"},
    {3, 27, "caught an agent of %s."}, {3, 28, "Our counter-intelligence"}, {3, 29, "killed an agent of %s."},
    {3, 32, "Our spy was killed"}, {3, 33, "by a hunter of %s."}, {4, 2, "The prisoner works for us now."},
    {4, 3, "The prisoner went back"}, {4, 4, "as our double agent."}, {4, 5, "The prisoner escaped!"},
    {4, 6, "The prisoner died"}, {4, 7, "while trying to escape."}, {4, 8, "Our spy was promoted."},
    {4, 9, "His new rank:"}, {4, 10, "The prisoner was released."}, {4, 11, "He went home."},
    {4, 12, "The prisoner was executed."}, {4, 13, "Our captured spy"}, {4, 14, "was released by %s."},
    {4, 15, "Our captured spy"}, {4, 16, "now serves %s."}, {4, 17, "Our captured spy"},
    {4, 18, "was executed by %s."}, {4, 19, "Our captured spy came back"}, {4, 20, "from %s."},
    {4, 21, "Our counter-intelligence"}, {4, 22, "exposed a double agent"}, {4, 23, "working for %s."},
    {4, 24, "NO ROOM"}, {4, 25, "NO MONEY"}, {4, 26, "HIRE"}, {4, 27, "SEND AWAY"}, {4, 28, "LATER"},
    {4, 29, "RELEASE"}, {4, 30, "RECRUIT"}, {4, 31, "DOUBLE AGENT"}, {4, 32, "EXECUTE"}, {4, 33, "REPEAT"},
    {4, 34, "OK"}, {5, 1, "Name:"}, {5, 2, "Race:"}, {5, 3, "XP:"}, {5, 4, "Rank:"},
    {5, 5, "On a mission:"}, {5, 6, "Against:"}, {5, 7, "any"}, {5, 8, "Time left: "}, {5, 9, "days"},
    {5, 10, "State:"}, {5, 11, "Infiltration"}, {5, 12, "Counter-int."}, {5, 13, "Sabotage"},
    {5, 14, "Stealth"}, {5, 15, "Spies:"}, {5, 16, "allowed:"}, {5, 17, "New mission:"},
    {5, 18, "- hold to choose -"}, {5, 19, "Target empire:"}, {5, 20, "no empire known"}, {5, 21, "Duration:"},
    {5, 22, "Chance:"}, {5, 23, "Price:"}, {5, 24, "BACK"}, {5, 25, "SEND"}, {5, 26, "NO MONEY"},
    {5, 27, "FIRE"}, {5, 28, "RECALL"}, {5, 29, "No spy serves you yet."}, {5, 30, "Agents offer their service"},
    {5, 31, "now and then, about once in"}, {5, 32, "eight months: an offer is"}, {5, 33, "read and answered here."}, {6, 1, "Level 1 training"}, {6, 2, "Level 2 training"},
    {6, 3, "Level 3 training"}, {6, 4, "Level 4 training"}, {6, 5, "Level 5 training"},
    {6, 6, "Planet:"}, {6, 7, "Building:"}, {6, 8, "Ship:"}, {6, 9, "Invent:"}, {6, 10, "Level:"},
};

// Section 8, the trade screen: zone tooltips (group 1), labels (groups 2 and 3) and the ticker's notice (group 4).
const line_t trade[] = {
    {1, 1, "Fewer units"}, {1, 2, "More units"}, {1, 3, "Hold the button, let go on a planet"}, {1, 4, "Buy"},
    {1, 5, "Scroll the list"}, {1, 6, "Ship offers"}, {1, 7, "Tank offers"},
    {1, 8, "Hold the button for the equipment"}, {2, 1, "No equipment slots"}, {2, 2, "empty"},
    {2, 3, "Ships"}, {2, 4, "Price"}, {2, 5, "Units"}, {2, 6, "Tanks"}, {2, 7, "Units"}, {2, 8, "BUY"},
    {2, 9, "Days"}, {2, 10, "To"}, {2, 11, "Destination"}, {2, 12, "Design"}, {2, 13, "Units"},
    {2, 14, "You have no trade port"}, {3, 1, "Hull"}, {3, 2, "Cost"}, {3, 3, "Strength"}, {3, 4, "Speed"},
    {3, 5, "Slot"}, {3, 6, "Equipment"}, {3, 7, "none"},
    {4, 1, "The galactic exchange needs a trade port on one of your planets."},
    {4, 2, "Your trade port stands idle: it needs energy, or it is switched off."},
    {4, 3, "Your trade port is still being built: the exchange opens when it stands."},
};

// Built-in defaults that are not English words, or that say what a screen does not show: our own texts in their place.
const std::map<std::tuple<int, int, int>, const char*> builtin_wording = {
    {{17, 2, 32}, "Assassinate leader"},
    {{17, 4, 26}, "Unemployment"},
    {{17, 4, 28}, "Fresh water needed"},
    {{17, 4, 29}, "Peace movement"},
    {{17, 4, 30}, "Trade too low"},
    {{17, 4, 31}, "Recreational facilities"},
    {{17, 4, 35}, "Fear of the enemy"},
    {{17, 4, 36}, "Fear of meteors"},
    {{17, 4, 38}, "Fire protection needed"},
    // The discontent over taxes at every rate above none (some 10 % at a low tax): "High taxes" read as a word left
    // over from a higher tax.
    {{17, 4, 40}, "Tax burden"},
    {{17, 6, 10}, "Move"},
    {{17, 6, 11}, "Attack"},
    {{17, 6, 12}, "Stop"},
    // Empire 10 is one name where the player meets it: its fleets, its race and the empire are the raiders (its
    // fleets were "Raiders" on the map and the empire "United Pirates" in a message).
    {{17, 1, 15}, "Raider"},
    {{17, 1, 29}, "Raiders"},
    {{17, 1, 43}, "Raiders"},
    // The Toluens' plural is spelt as their empire's name: "Toulens" beside "Toluen Empire".
    {{17, 1, 27}, "Toluens"},
    // The two questions' defaults are not English: "Are you sure to quit game?".
    {{17, 6, 43}, "Do you want to fire this spy?"},
    {{17, 6, 46}, "Do you want to quit the game?"},
    {{17, 6, 35}, "Spying"},
    {{17, 6, 36}, "Upgrade"},
    {{17, 6, 41}, "Set spying money"},
    {{17, 6, 42}, "Set upgrade money"},
};

// The library's texts ("texts.json", by key and language): the online game list's words and the font its entries
// and every text entity without a font of its own use.
constexpr const char* library_texts = R"({
    "FONT_DEFAULT": {"en": "fonts/qtv_sans.ttf"},
    "LOCTEXT_CONNECTING": {"en": "Connecting..."},
    "LOCTEXT_CHOOSE_A_GAME": {"en": "Choose a game"},
    "LOCTEXT_ERROR": {"en": "Error"},
    "LOCTEXT_ERROR_CONNECTING_TO_SERVER": {"en": "The game server could not be reached."},
    "LOCTEXT_ERROR_SERVER_FULL": {"en": "The game server is full: try again later."},
    "LOCTEXT_NO_ACTIVE_GAMES_FOUND": {"en": "No game is open right now."},
    "LOCTEXT_UNABLE_TO_JOIN_GAME": {"en": "The game could not be joined."},
    "LOCTEXT_YOUR_GAME": {"en": "Your game: you can take your empire back"}
}
)";

void add(std::map<int, std::vector<text_entry>>& files, int section, const line_t* lines, size_t count) {
    for (size_t i = 0; i < count; ++i) files[section].push_back({section, lines[i].group, lines[i].item, lines[i].text});
}

} // namespace

bool write_texts(output_t& out) {
    std::map<int, std::vector<text_entry>> files;
    add(files, 1, help, std::size(help));
    add(files, 2, galaxy_map, std::size(galaxy_map));
    add(files, 3, colony, std::size(colony));
    add(files, 4, research, std::size(research));
    add(files, 5, design, std::size(design));
    add(files, 6, diplomacy, std::size(diplomacy));
    add(files, 7, espionage, std::size(espionage));
    add(files, 8, trade, std::size(trade));
    add(files, 9, information, std::size(information));
    add(files, 11, space_battle, std::size(space_battle));
    add(files, 13, options, std::size(options));
    add(files, 14, lobby, std::size(lobby));
    add(files, 15, main_menu, std::size(main_menu));
    add(files, 16, chat, std::size(chat));
    add(files, 17, shared, std::size(shared));
    add(files, 18, chrome, std::size(chrome));
    add(files, 18, waiting_overlay, std::size(waiting_overlay));
    add(files, 18, network_notice, std::size(network_notice));
    add(files, 10, messages_screen, std::size(messages_screen));
    add(files, 19, translation, std::size(translation));
    add(files, 19, network_notice_title, std::size(network_notice_title));
    for (const builtin_text_t& t : BuiltinTextDefaults()) {
        const auto own = builtin_wording.find({t.section, t.group, t.item});
        std::string text = own != builtin_wording.end() ? own->second : t.text;
        if (own == builtin_wording.end() && !text.empty() && text[0] == '-') text.erase(0, 1);
        files[t.section].push_back({t.section, t.group, t.item, text});
    }
    // Section 17, group 7: the template designs (item 1 also names invention record 0); groups 8 to 11: the
    // inventions, 48 to a group.
    for (int d = 0; d <= 46; ++d) files[17].push_back({17, 7, d + 1, design_template_name(d)});
    for (int n = 1; n <= 192; ++n) files[17].push_back({17, 8 + (n - 1) / 48, (n - 1) % 48 + 1, invention_name(n)});
    for (const auto& [section, entries] : files) {
        char name[32];
        std::snprintf(name, sizeof name, "dataraw/text/txt%02d.txt", section);
        if (!out.write(name, writers::text_table_file(entries))) return false;
    }
    return out.write("dataraw/text/s_stname.txt", star_group_names_file()) &&
           out.write("texts.json", library_texts);
}

std::string star_group_names_file() {
    // The new galaxy names its planets after the star group they belong to ("Aldera 3"): fifteen groups.
    static const char* const names[] = {"Aldera", "Borvane", "Cessil", "Dravon", "Elmira", "Fennox", "Galdor", "Hestra",
                                        "Ixion", "Jorvik", "Kaleth", "Lumora", "Myrreth", "Nostra", "Orvell"};
    std::string text = "; Star groups: the planets of a new galaxy are named after theirs.\r\n";
    for (size_t i = 0; i < std::size(names); ++i) text += std::to_string(i + 1) + "|" + names[i] + "\r\n";
    return text;
}

} // namespace datagen
