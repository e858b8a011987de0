// The help browser's content: the topic index with its topics and subtopics, the page files laid out into lines
// of at most 69 visible characters with their colour, font, picture and subtopic commands, the line table the help
// screen draws and scrolls by, and the pictures a page names. Every table and copy is bounded: a longer index,
// name, page or list is cut (with one log line) and never written past. Legacy game thread.
#pragma once

#include <cstdint>

enum : int {
    HELP_MAIN_MERET = 3000,      // bytes of the index held
    HELP_TOPIC_MAX = 20,         // topics
    HELP_SUBTOPIC_MAX = 20,      // subtopics of a topic
    HELP_TOPICNEV_MERET = 50,    // a topic's name and its comma (no terminator: drawn by length)
    HELP_TOPICFAJL_MERET = 258,  // a page file name and its terminator
    HELP_SUBTOPICNEV_MERET = 52, // a subtopic's name (no terminator: drawn by length)
    HELP_FILES_ACT_MERET = 5 + HELP_TOPICFAJL_MERET, // "help/" and any page file name
    HELP_NYERS_MERET = 100000,   // a page file as read
    HELP_OLDAL_MERET = 50000,    // the laid-out page
    HELP_SOR_MAX = 5000,         // lines of a page
    HELP_KEP_MAX = 16,           // pictures of a page: slots 35 to 50, below the screen captures at 51 and up
    HELP_KEP_NEV_MERET = 50,     // a picture's name (49 characters) and its terminator
    HELP_KEP_SLOT = 35,          // picture slot of the page's first picture
    HELP_WIDTH = 69,             // visible characters of a laid-out line
    HELP_SOR_KOZ = 3,            // pixels between two page lines (SorKoz)
};

struct SubTopicTipus {
    char SubTopicNev[HELP_SUBTOPICNEV_MERET];
    int32_t SubTopicNevHossz;
};

struct TopicTipus {
    char TopicNev[HELP_TOPICNEV_MERET];    // the name followed by its comma
    char TopicFajl[HELP_TOPICFAJL_MERET];  // page file name, zero-terminated
    int32_t TopicNevHossz;                 // the name's length without the comma
    int32_t TopicSorSzam;                  // lines of the laid-out page
    int32_t TopicHossz;                    // bytes of the laid-out page
    int32_t SubTopicSzam;
    SubTopicTipus SubTopicok[HELP_SUBTOPIC_MAX];
};

struct HelpSorTipus {
    int32_t SorSzin;      // colour in force at the line's start
    int32_t SorFont;      // font in force at the line's start
    int32_t SorKezdet;    // offset of the line's first byte in the page
    int32_t SorKep;       // 1 when the line holds a picture command
    int32_t SorMagassag;  // the font's cell height plus the line gap; 0 for line 0
};

extern char HelpMainPlace[HELP_MAIN_MERET + 1];
extern int32_t HelpMainHossz;
extern TopicTipus AllTopics[HELP_TOPIC_MAX];
extern int32_t MaxTopic;
// The selected topic (the help screen chooses it); the page below always belongs to it.
extern int32_t TopicSel;
extern const char HelpFilesPath[];
extern char HelpFilesAct[HELP_FILES_ACT_MERET];
extern char HelpTopicPlace[HELP_OLDAL_MERET + 1]; // lines end with a single CR; a terminating zero follows
extern HelpSorTipus HelpTopicSor[HELP_SOR_MAX];
extern char HelpKepNevek[HELP_KEP_MAX][HELP_KEP_NEV_MERET];
extern int32_t HelpKepSzam;
// The results of the last layout call: bytes it added to the page (negative when a continued line took back
// more line ends than it added) and bytes of the source line it consumed, its line feed included.
extern int32_t hAtteszmaradek1, hAtteszmaradek2;
// The drawing state the command reader sets: colour, font, the length of the command found (its digits, its
// picture name or 7 for a subtopic mark), and whether the last run ended at a line end.
extern int32_t HelpAktSzin, HelpAktFont, HelpParancsHossz;
extern bool VoltSoremeles;

// Reads a whole data file into the buffer of capacity bytes (a longer file is cut, with a log line) and adds a
// terminating zero after it when there is room; answers its length, 0 for a missing file.
int hLoadFile(const char* name, int mode, void* buffer, int capacity);
// Reads a page file and lays it out into the page buffer (HELP_OLDAL_MERET bytes and a terminator); answers the
// laid-out length. A missing file, or one whose first line has no marker, gives an empty page.
int hLoadFileEsTordel(const char* name, int mode, char* page);
// Lays one paragraph line ('-' continues the text before it: newLine 0; '+' starts a new line: newLine 1) out at
// the end of the page, which holds length bytes and room for capacity. The source line runs to its line feed or
// its terminating zero.
void hTordelveAttesz(const char* line, char* page, int length, int newLine, int capacity = HELP_OLDAL_MERET);
// Copies a verbatim line up to its line feed, its carriage return included, at the end of the page.
void hAtteszSorvegeig(const char* line, char* page, int length = 0, int capacity = HELP_OLDAL_MERET);
// Visible width: +1 a character, -1 a '~'.
int hstrxlen(const char* word);
int hstrxlen(const char* word, int length);

// Reads the index ("help/helpmain_mobile.txt" in touch mode, else "help/helpmain.txt") into the topic table.
void HelpReadIndex();
// Loads the selected topic's page: path, layout, TopicHossz, pictures.
void TopicBetolto();
void GetNumberOfLines();
void HelpPregeneralo();
int ScanLastCol(int pos);
int ScanLastFnt(int pos);
int hlpFindNextLine(int pos);
int hlpGotoLine(int n);
int FindSorVege(int pos);
// Interprets a command at the offset; false when the byte there starts none (then nothing changes).
bool FindCommand(int pos);
// Bytes the drawing skips for the command at the offset: the command length and 3, never past the line's end.
int HelpParancsAtugras(int pos);
int FindSubTopic(int n);
int GetRemainingPixels(int line);
void HelpKikeresKepek();
// Picture slot of a picture command's name: 35 + the index of the last equal name in the list; 0 when unlisted.
int HelpKepSlot(const char* name, int length);
// The laid-out page's length and line count, also held without a selected topic (an empty page of one line);
// TopicHossz and TopicSorSzam of the selected topic are copies.
extern int32_t HelpOldalHossz, HelpSorSzam;
