// The help browser's content: the topic index, the layout of page files into lines of 69 columns, the line
// table, commands, subtopic marks and pictures; and damaged or oversized files, which are cut, never overrun.
#include "sources_base/help/help_files.h"

#include "sources_base/draw2d/d3dtex.h"
#include "sources_base/draw2d/grafika.h"
#include "sources_base/shell/control_config.h"
#include "sources_base/world/legacy_reset.h"
#include "sources_new/qtv_bridge.h"
#include "tests/support/legacy_files.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::crlf_lines;

// Every test works on the global state of the help code: it writes small data files, runs the
// reading steps and then looks at the globals they filled. The helpers below keep that order in
// one place.
class HelpFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Legacy_ResetAll();
        qtv_bridge_reset();
    }
    void TearDown() override {
        // The touch mode test switches this on. Clearing it here also covers a test that stops
        // early at an ASSERT, since TearDown still runs then.
        ControlConfig.gesture_enabled = false;
        qtv_bridge_reset();
        Legacy_ResetAll();
    }

    void index(const std::string& text) const { data.write("dataraw/help/helpmain.txt", text); }
    // The added line end closes the last line too, so a page normally ends in a CR and
    // page_lines() shows one empty entry after it.
    void page_file(const std::string& name, const std::vector<std::string>& lines) const {
        data.write("dataraw/help/" + name, crlf_lines(lines) + "\r\n");
    }
    // Lays a page file out as the selected topic's page, with its line table.
    void load_page(const std::vector<std::string>& lines) const {
        // The order matters: the index must be read before TopicSel can pick an entry, and
        // TopicBetolto must lay the page out before the last two calls can count its lines and
        // build the line table from it.
        index("<TOPIC Page,page.txt>");
        page_file("page.txt", lines);
        HelpReadIndex();
        TopicSel = 0;
        TopicBetolto();
        GetNumberOfLines();
        HelpPregeneralo();
    }
    // Taken by length, so a page cut at its limit or of length 0 is copied exactly as far as
    // HelpOldalHossz counts.
    static std::string page() { return std::string(HelpTopicPlace, size_t(HelpOldalHossz)); }
    static std::vector<std::string> page_lines() {
        // Starting with one empty string means a CR opens the next entry: "one\r" gives {"one",
        // ""}, and an empty page gives {""}.
        std::vector<std::string> lines(1);
        for (char c : page()) {
            if (c == '\r')
                lines.emplace_back();
            else
                lines.back() += c;
        }
        return lines;
    }
    // The name is followed by its comma, not by a zero byte, so it can only be read with its
    // length.
    static std::string topic_name(int t) { return std::string(AllTopics[t].TopicNev, size_t(AllTopics[t].TopicNevHossz)); }
    // A long subtopic name may use all HELP_SUBTOPICNEV_MERET characters, so here too the length
    // decides where it ends.
    static std::string subtopic_name(int t, int j) {
        const SubTopicTipus& s = AllTopics[t].SubTopicok[j];
        return std::string(s.SubTopicNev, size_t(s.SubTopicNevHossz));
    }

    testsupport::LegacyDataDir data;
};

// --- The index -------------------------------------------------------------------------------------------------

TEST_F(HelpFiles, TheIndexGivesTopicsWithTheirFilesAndSubtopicsKeepingALeadingBlank) {
    // The name is everything between the mark's word and the comma. "<TOPIC Basics," therefore
    // keeps its blank and is 7 characters long, while "<TOPICCombat," gives 6.
    index("Anything outside the marks is ignored\r\n"
          "<TOPIC Basics,basics.txt>\r\n<SUBTOPIC Moving>\r\n<SUBTOPIC Zooming in>\r\n"
          "<TOPICCombat,war/combat.txt>\r\n<SUBTOPICShips>\r\n");
    HelpReadIndex();
    ASSERT_EQ(MaxTopic, 2);
    EXPECT_EQ(topic_name(0), " Basics");
    EXPECT_EQ(AllTopics[0].TopicNevHossz, 7);
    EXPECT_EQ(AllTopics[0].TopicNev[7], ',') << "the comma follows the name";
    EXPECT_STREQ(AllTopics[0].TopicFajl, "basics.txt");
    ASSERT_EQ(AllTopics[0].SubTopicSzam, 2);
    EXPECT_EQ(subtopic_name(0, 0), " Moving");
    EXPECT_EQ(subtopic_name(0, 1), " Zooming in");
    EXPECT_EQ(topic_name(1), "Combat");
    EXPECT_STREQ(AllTopics[1].TopicFajl, "war/combat.txt");
    ASSERT_EQ(AllTopics[1].SubTopicSzam, 1);
    EXPECT_EQ(subtopic_name(1, 0), "Ships");

    // Its page is read from "help/" and the name between the comma and '>'.
    page_file("basics.txt", {"+ Hello"});
    TopicSel = 0;
    TopicBetolto();
    EXPECT_STREQ(HelpFilesAct, "help/basics.txt");
    // The "+ " marker is not part of the laid-out page, and the file's CR LF becomes a single CR.
    EXPECT_EQ(page(), "Hello\r");
}

TEST_F(HelpFiles, TouchModeReadsTheMobileIndexAndAMissingIndexHasNoTopics) {
    index("<TOPIC Desktop,d.txt>");
    // Both index files exist here, so finding " Touch" shows that the flag makes the choice, not
    // the absence of the desktop file.
    data.write("dataraw/help/helpmain_mobile.txt", "<TOPIC Touch,t.txt>");
    ControlConfig.gesture_enabled = true;
    HelpReadIndex();
    ASSERT_EQ(MaxTopic, 1);
    EXPECT_EQ(topic_name(0), " Touch");

    ControlConfig.gesture_enabled = false;
    // With this second, empty directory there is no index to find. MaxTopic has to drop from the 1
    // of the previous read to 0, not keep its old value.
    testsupport::LegacyDataDir empty;
    HelpReadIndex();
    EXPECT_EQ(MaxTopic, 0);
    // Topic 0 does not exist now; loading it has to end in an empty page and not in the page of an
    // earlier index.
    TopicSel = 0;
    TopicBetolto();
    GetNumberOfLines();
    EXPECT_EQ(HelpOldalHossz, 0);
    EXPECT_EQ(HelpSorSzam, 1) << "an empty page of one line";
}

TEST_F(HelpFiles, OversizedAndBrokenIndexEntriesAreBounded) {
    testsupport::LogCapture log;
    std::string text;
    // With the long-named topic put in front, this makes 26 well-formed topics for 20 places.
    for (int t = 0; t < 25; ++t) text += "<TOPIC T" + std::to_string(t) + ",f.txt>";
    // The first topic gets 25 subtopics and a long name; a broken entry (no comma) is passed over.
    text = "<TOPIC " + std::string(80, 'n') + ",first.txt>" + std::string("<SUBTOPIC s>") + text;
    std::string subs;
    for (int j = 0; j < 24; ++j) subs += "<SUBTOPIC " + std::string(70, 'x') + ">";
    // A subtopic belongs to the topic before it, so these 24 go in ahead of T0 and join the single
    // "s" to make 25 for the first topic.
    text.insert(text.find("<TOPIC T0"), subs);
    text = "<TOPIC broken>" + text;
    // The whole text is 2483 bytes, which fits in the 3000 of the index, so the limits on topics,
    // subtopics and names are the ones reached.
    index(text);
    HelpReadIndex();
    EXPECT_EQ(MaxTopic, HELP_TOPIC_MAX);
    // The blank and 80 letters would be 81 characters. The name is cut one short of its field so
    // that the comma still has the last cell.
    EXPECT_EQ(AllTopics[0].TopicNevHossz, HELP_TOPICNEV_MERET - 1);
    EXPECT_EQ(AllTopics[0].TopicNev[HELP_TOPICNEV_MERET - 1], ',');
    EXPECT_STREQ(AllTopics[0].TopicFajl, "first.txt");
    EXPECT_EQ(AllTopics[0].SubTopicSzam, HELP_SUBTOPIC_MAX);
    // Entry 1 is the first of the long ones, a blank and 70 letters. No comma follows a subtopic
    // name, so it may fill the field completely.
    EXPECT_EQ(AllTopics[0].SubTopicok[1].SubTopicNevHossz, HELP_SUBTOPICNEV_MERET);
    // T0 comes right after the long topic, and that one holds place 0, so the entry without a
    // comma took no place.
    EXPECT_EQ(topic_name(1), " T0");
    EXPECT_LE(HelpMainHossz, HELP_MAIN_MERET) << "the index is held to its 3000 bytes";
    EXPECT_GE(log.count("only 20 topics"), 1);
    EXPECT_GE(log.count("broken"), 1);
}

TEST_F(HelpFiles, AFileNameTooLongForItsFieldReadsAsAnEmptyPage) {
    index("<TOPIC Long," + std::string(300, 'f') + ">");
    HelpReadIndex();
    ASSERT_EQ(MaxTopic, 1);
    // The name is dropped whole and not shortened, as a shortened name could match some other
    // file. The topic itself still counts.
    EXPECT_STREQ(AllTopics[0].TopicFajl, "");
    TopicSel = 0;
    TopicBetolto();
    EXPECT_EQ(HelpOldalHossz, 0);
}

TEST_F(HelpFiles, TruncatedIndexesGiveWhatIsWholeAndNeverMore) {
    const std::string whole = "<TOPIC One,one.txt><SUBTOPIC A><SUBTOPIC B><TOPIC Two,two.txt>";
    for (size_t n = 0; n <= whole.size(); ++n) {
        index(whole.substr(0, n));
        HelpReadIndex();
        // "<TOPIC One,one.txt>" is 19 characters, so the first topic counts from n = 19 on. The
        // second ends with the text itself, at n = 62, and is missing from every shorter cut.
        const int expected = n >= whole.size() ? 2 : n >= 19 ? 1 : 0;
        EXPECT_EQ(MaxTopic, expected) << n;
        if (MaxTopic >= 1) {
            EXPECT_LE(AllTopics[0].SubTopicSzam, 2) << n;
        }
    }
}

// --- Layout ----------------------------------------------------------------------------------------------------

TEST_F(HelpFiles, LayoutRulesOfTheMarkers) {
    // The file lines are given without line ends. The expected lines are what page_lines()
    // returns, hence the empty last entry for the closing CR.
    struct case_t {
        const char* what;
        std::vector<std::string> file;
        std::vector<std::string> lines;
    };
    // Eighty characters are past the 69 columns, so a wrapped line would show up as an extra
    // entry.
    const std::string long_star = std::string(80, '*');
    const case_t cases[] = {
        {"'-' after '+' continues the paragraph", {"+ one two", "- three"}, {"one two three", ""}},
        {"two '+' lines give two lines", {"+ one", "+ two"}, {"one", "two", ""}},
        {"an empty line", {"+ one", "+", "+ two"}, {"one", "", "two", ""}},
        {"an empty '-' line is taken back by the next '-' line", {"+ one", "-", "- two"}, {"one two", ""}},
        {"a '*' line is copied as it stands", {"*   kept  as is", "+ after"}, {"  kept  as is", "after", ""}},
        {"a '*' line longer than 69 stays one line", {"* " + long_star}, {long_star, ""}},
        {"the first line without a marker ends the page", {"+ one", "plain", "+ never"}, {"one", ""}},
        {"a page whose first line has no marker is empty", {"plain", "+ never"}, {""}},
    };
    // A marker takes two characters, itself and one blank: "*   kept" has three blanks in the file
    // and keeps two on the page. Each round rewrites and reloads the page, so the cases do not
    // depend on each other.
    for (const case_t& c : cases) {
        load_page(c.file);
        EXPECT_EQ(page_lines(), c.lines) << c.what;
    }
}

TEST_F(HelpFiles, ParagraphsWrapAtSixtyNineVisibleColumns) {
    // Eleven words of six characters: ten with their blanks fill 69 columns; the last one carries the line's CR
    // and wraps.
    std::string line;
    for (int i = 0; i < 11; ++i) line += (i ? " " : "") + std::string(6, char('a' + i));
    load_page({"+ " + line});
    const std::vector<std::string> lines = page_lines();
    ASSERT_EQ(lines.size(), 3u);
    // Ten words of 6 and nine blanks make 69. The blank at the break is dropped: it is neither at
    // the end of this line nor at the start of the next.
    EXPECT_EQ(lines[0].size(), 69u);
    EXPECT_EQ(lines[1], "kkkkkk");

    // A '-' line continues on the same line, re-wrapped at 69 columns.
    load_page({"+ " + std::string(60, 'a'), "- bbbb ccccc"});
    // 60 + 1 + 4 = 65 columns hold "bbbb"; " ccccc" would bring the line to 71, so it moves down.
    EXPECT_EQ(page_lines(), (std::vector<std::string>{std::string(60, 'a') + " bbbb", "ccccc", ""}));

    // "~" takes no column: 57 + 1 + 10 visible + the CR make 69.
    load_page({"+ " + std::string(57, 'a'), "- b~sbbbbbbbb"});
    EXPECT_EQ(page_lines()[0], std::string(57, 'a') + " b~sbbbbbbbb");
}

TEST_F(HelpFiles, AColourCommandCountsInItsOwnLineButNotWhenALaterLineMeasuresIt) {
    // "<C5>x" and the CR are 6 wide in their own line's check: 63 + 1 + 6 = 70 wraps.
    load_page({"+ " + std::string(63, 'a') + " <C5>x"});
    // The entries are the a's, "<C5>x" and the empty last one. If the command counted 0 here, 63 +
    // 1 + 1 + 1 = 66 would fit and there would be two.
    EXPECT_EQ(page_lines().size(), 3u);
    // Measured later, "<C5>" counts 0: "aaaa<C5>x" is 5 columns, and 5 + 1 + 62 + the CR make 69.
    load_page({"+ aaaa<C5>x", "- " + std::string(62, 'b')});
    // By its raw characters the first part is 9 wide, and 9 + 1 + 62 + 1 = 73 would wrap. The
    // unbroken line shows that the 5 columns were used.
    EXPECT_EQ(page_lines()[0], "aaaa<C5>x " + std::string(62, 'b'));
}

TEST_F(HelpFiles, OversizedPagesAreCutAtTheirLimits) {
    testsupport::LogCapture log;
    // 2000 lines of 40 bytes: 80000 bytes laid out would overrun the 50000-byte page.
    std::vector<std::string> lines(2000, "* " + std::string(38, 'x'));
    // The raw file is 2000 x 42 = 84000 bytes with its line ends, under the 100000 read limit, so
    // the page limit is what cuts it.
    load_page(lines);
    EXPECT_LE(HelpOldalHossz, HELP_OLDAL_MERET);
    // The terminator stands just after the counted bytes. On a completely full page that is index
    // HELP_OLDAL_MERET, so the buffer needs one byte more than the limit.
    EXPECT_EQ(HelpTopicPlace[HelpOldalHossz], 0);
    EXPECT_GE(log.count("the page is full"), 1);

    // 6000 empty lines: the line table keeps 5000.
    load_page(std::vector<std::string>(6000, "+"));
    EXPECT_EQ(HelpSorSzam, HELP_SOR_MAX);
    // An empty line is a lone CR, so line l starts at offset l.
    EXPECT_EQ(HelpTopicSor[HELP_SOR_MAX - 1].SorKezdet, HELP_SOR_MAX - 1);

    // A raw file over 100000 bytes is read to its limit.
    index("<TOPIC Big,big.txt>");
    data.write("dataraw/help/big.txt", "* " + std::string(150000, 'y'));
    HelpReadIndex();
    TopicSel = 0;
    TopicBetolto();
    // Even after the raw cut, far more than 50000 characters remain in this one '*' line, so the
    // page is filled exactly to its limit.
    EXPECT_EQ(HelpOldalHossz, HELP_OLDAL_MERET);
}

// --- The line table and commands ---------------------------------------------------------------------------------

std::vector<std::string> fixture_page() {
    return {"* <F2><C6>Title",     "+ First paragraph with <C12>colour.", "*",
            "* <SUBTOPIC>Second", "* <Pship.bmp> beside <Pship.bmp>",      "* <SUBTOPIC>Third <F3>big",
            "+ end"};
}

TEST_F(HelpFiles, TheLineTableCarriesColourFontOffsetPictureAndHeight) {
    load_page(fixture_page());
    ASSERT_EQ(HelpSorSzam, 8); // seven lines and the empty one after the last line end
    const HelpSorTipus& l0 = HelpTopicSor[0];
    EXPECT_EQ(l0.SorSzin, 1);
    EXPECT_EQ(l0.SorFont, 1);
    EXPECT_EQ(l0.SorKezdet, 0);
    EXPECT_EQ(l0.SorMagassag, 0);
    EXPECT_EQ(HelpTopicSor[1].SorSzin, 6);
    EXPECT_EQ(HelpTopicSor[1].SorFont, 2);
    EXPECT_EQ(HelpTopicSor[1].SorMagassag, CharYMeret[2] + 3);
    EXPECT_EQ(HelpTopicSor[2].SorSzin, 12);
    EXPECT_EQ(HelpTopicSor[6].SorFont, 3);
    EXPECT_EQ(HelpTopicSor[6].SorMagassag, CharYMeret[3] + 3);
    for (int l = 0; l < 8; ++l) EXPECT_EQ(HelpTopicSor[l].SorKep, l == 4 ? 1 : 0) << l;
    EXPECT_EQ(ScanLastCol(HelpTopicSor[3].SorKezdet), 12);
    EXPECT_EQ(ScanLastFnt(HelpTopicSor[3].SorKezdet), 2);
    EXPECT_EQ(ScanLastCol(0), 1);
    EXPECT_EQ(hlpGotoLine(3), HelpTopicSor[3].SorKezdet);
    EXPECT_EQ(hlpFindNextLine(0), HelpTopicSor[1].SorKezdet);

    // The argument is the number of the mark within the page. The index written by load_page lists
    // no subtopics, so the answer comes from the page alone, with -1 when there is no such mark.
    EXPECT_EQ(FindSubTopic(0), 3);
    EXPECT_EQ(FindSubTopic(1), 5);
    EXPECT_EQ(FindSubTopic(2), -1);
    int sum = 0;
    for (int l = 5; l < 8; ++l) sum += HelpTopicSor[l].SorMagassag;
    EXPECT_EQ(GetRemainingPixels(5), sum);
}

TEST_F(HelpFiles, CommandsAtADrawingPosition) {
    load_page({"* <C7>a<C12>b<F3>c<Pmap.bmp>d<SUBTOPIC>e<Q>"});
    const std::string p = page();
    // The length leaves out '<', the command letter and '>', so skip is length + 3. "<C12>" has 2
    // and 5; "<SUBTOPIC>" counts as 'S' with 7 more characters, giving 10.
    struct case_t {
        std::string at;
        bool found;
        int length, skip;
    };
    const case_t cases[] = {{"<C7>", true, 1, 4}, {"<C12>", true, 2, 5},      {"<F3>", true, 1, 4},
                            {"<Pmap", true, 7, 10}, {"<SUBTOPIC>", true, 7, 10}, {"<Q>", false, 0, 0}};
    for (const case_t& c : cases) {
        const int pos = int(p.find(c.at));
        ASSERT_GE(pos, 0) << c.at;
        EXPECT_EQ(FindCommand(pos), c.found) << c.at;
        if (!c.found) continue;
        EXPECT_EQ(HelpParancsHossz, c.length) << c.at;
        EXPECT_EQ(HelpParancsAtugras(pos), c.skip) << c.at;
    }
    // FindCommand also carries the command out: the current colour or font changes as a side
    // effect, which is why its result is not used here.
    FindCommand(int(p.find("<C12>")));
    EXPECT_EQ(HelpAktSzin, 12);
    FindCommand(int(p.find("<F3>")));
    EXPECT_EQ(HelpAktFont, 3);
    EXPECT_FALSE(FindCommand(1)) << "not at a '<'";
    // The result is the length of plain text from here to the next '<' or line end. After "a" a
    // command follows, so VoltSoremeles stays false.
    EXPECT_EQ(FindSorVege(int(p.find('a'))), 1);
    EXPECT_FALSE(VoltSoremeles);
    // A '<' ends the text even when no known command follows, so the run at "<Q>" has length 0.
    EXPECT_EQ(FindSorVege(int(p.find("e<Q>")) + 1), 0);
}

TEST_F(HelpFiles, ACommandCutByTheLineEndNeverSkipsIt) {
    load_page({"* text <C1", "* <Pbroken", "* next"});
    const std::string p = page();
    for (const char* at : {"<C1", "<Pbroken"}) {
        const int pos = int(p.find(at));
        ASSERT_TRUE(FindCommand(pos)) << at;
        // The usual length + 3 counts a '>' that is not there. For "<C1" that would be 4, one more
        // than its three characters, and the CR would be swallowed and the next line joined on.
        const int skip = HelpParancsAtugras(pos);
        EXPECT_EQ(p[size_t(pos + skip)], '\r') << at << ": the skip stops at the line end";
    }
}

TEST_F(HelpFiles, APictureNamedTwiceUsesTwoSlotsAndDrawsFromTheSecond) {
    load_page(fixture_page());
    ASSERT_EQ(HelpKepSzam, 2);
    EXPECT_STREQ(HelpKepNevek[0], "ship.bmp");
    EXPECT_STREQ(HelpKepNevek[1], "ship.bmp");
    // The name list keeps the bare name; the picture slot gets it with "../help/" in front.
    EXPECT_STREQ(Kepek[35].file_name, "../help/ship.bmp");
    EXPECT_STREQ(Kepek[36].file_name, "../help/ship.bmp");
    EXPECT_TRUE(Kepek[35].loaded);
    EXPECT_TRUE(Kepek[36].loaded);
    // The length is passed along with the name, 8 for "ship.bmp". Of two equal names the later
    // slot is returned, and 0 means that the name is not in the list.
    EXPECT_EQ(HelpKepSlot("ship.bmp", 8), 36);
    EXPECT_EQ(HelpKepSlot("other.bmp", 9), 0);
}

TEST_F(HelpFiles, PictureListsStayBelowTheScreenCaptures) {
    testsupport::LogCapture log;
    // A '*' line is not wrapped, so all thirty pictures stay in one line.
    std::string line = "* ";
    for (int i = 0; i < 30; ++i) line += "<Pp" + std::to_string(i) + ".bmp>";
    load_page({line, "* <P" + std::string(60, 'n') + ">"});
    EXPECT_EQ(HelpKepSzam, HELP_KEP_MAX);
    EXPECT_LT(HELP_KEP_SLOT + HELP_KEP_MAX - 1, 51) << "the capture slots start at 51";
    // The first sixteen names are kept, p0 to p15, in slots 35 to 50; the later ones are dropped.
    EXPECT_STREQ(Kepek[HELP_KEP_SLOT + HELP_KEP_MAX - 1].file_name, "../help/p15.bmp");
    EXPECT_GE(log.count("pictures of a page"), 1);
    EXPECT_GE(log.count("picture name of 60"), 1);
}

// Every cut of a page with each command kind reads, lays out and answers its queries inside the page.
TEST_F(HelpFiles, TruncatedPagesNeverReadPastTheirEnd) {
    const std::string whole = crlf_lines(fixture_page()) + "\r\n";
    index("<TOPIC Page,page.txt>");
    HelpReadIndex();
    for (size_t n = 0; n <= whole.size(); ++n) {
        data.write("dataraw/help/page.txt", whole.substr(0, n));
        TopicSel = 0;
        TopicBetolto();
        GetNumberOfLines();
        HelpPregeneralo();
        ASSERT_LE(HelpOldalHossz, HELP_OLDAL_MERET);
        // Every offset is asked, also those inside a command, where no drawing position would
        // normally fall.
        for (int pos = 0; pos < HelpOldalHossz; ++pos) {
            if (FindCommand(pos)) {
                const int skip = HelpParancsAtugras(pos);
                // A skip of 0 would leave a loop that steps over commands standing at the same
                // place.
                EXPECT_GE(skip, 1);
                EXPECT_LE(pos + skip, HelpOldalHossz) << n << " " << pos;
            }
            EXPECT_LE(pos + FindSorVege(pos), HelpOldalHossz);
        }
        // The page has at most two marks, so the third question, like those on short cuts, may
        // answer -1, which this bound accepts.
        for (int j = 0; j < 3; ++j) EXPECT_LT(FindSubTopic(j), HelpSorSzam);
    }
}

} // namespace
