/*
 * Writes small documents to a temporary folder, loads them through JSONFile and compares the
 * resulting tree, printed as one short line in key order, with the expected text. On the way a
 * document passes through comment removal, includes, conditions, references and inheritance before
 * it is parsed, and the tests take these steps singly and combined. Definitions, file watches and
 * downloads live in static state that outlasts a document, so tests reset it or check that it is
 * released. Another group works on a parsed tree alone and covers paths, typed access, copying and
 * merging.
 */
#include "kxlib/JSON/JSONFile.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/Tools/AssetHelper.h"
#include "tests/support/asset_folder.h"
#include "tests/support/json_describe.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lz4.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using testsupport::describe;

// Each test runs in its own empty working folder, so documents name their files as the game does.
class JSONDocuments : public testing::Test {
  protected:
    // Reset on both sides, so a test neither sees definitions left by code that ran before it nor
    // leaves its own behind.
    void SetUp() override { JSONFile::ResetPreprocessor(); }
    void TearDown() override { JSONFile::ResetPreprocessor(); }

    std::string load(const std::string& name) {
        JSONFile doc(name, true);
        return describe(doc.GetV());
    }
    // Gives the text after preprocessing but before parsing, for tests that look at line breaks
    // and blanks, which the tree no longer shows.
    std::string content(const std::string& name) {
        JSONFile doc;
        std::string out;
        return doc.LoadContent(name, out) ? out : "<missing>";
    }
    // The text is taken by value because resolvereferences rewrites it in place.
    std::string resolved(std::string text) {
        JSONFile::resolvereferences(text);
        return text;
    }

    testsupport::asset_folder_t folder;
    // Refers into folder, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    testsupport::TempDir& dir = folder.dir;
};

TEST_F(JSONDocuments, LoadsAFileAndReportsAMissingOne) {
    dir.write("doc.json", "{\"a\": [1, 2], \"b\": \"x\"}");
    JSONFile doc("doc.json", true);
    ASSERT_NE(doc.Get(), nullptr);
    EXPECT_EQ(describe(doc.GetV()), "{a:[1,2],b:\"x\"}");

    JSONFile missing;
    EXPECT_NE(missing.Get(), nullptr); // a new document is an empty object
    EXPECT_FALSE(missing.Load("nothing.json"));
    // The failed load also drops the empty object the document began with, so callers must test
    // the root after a load that may fail.
    EXPECT_FALSE(missing.GetV());
    EXPECT_EQ(missing.Get(), nullptr);

    dir.write("bad.json", "{\"a\": ");
    JSONFile bad;
    EXPECT_FALSE(bad.Load("bad.json"));
    EXPECT_FALSE(bad.GetV());
    EXPECT_FALSE(JSONFile().Load()); // no file name
}

TEST_F(JSONDocuments, StripsTheByteOrderMarkAndCommentsButNotPlainSlashes) {
    // A comment begins at //-- and runs to the end of the line, even inside a string: the value of
    // t loses its tail but keeps the line break. The slashes in url lack the two dashes and stay,
    // while the member b is lost with its comment.
    dir.write("doc.json",
              "\xEF\xBB\xBF{\"url\": \"http://x\", //-- gone \"b\": 2\n \"t\": \"a //-- inside\n\"}");
    EXPECT_EQ(load("doc.json"), "{t:\"a \n\",url:\"http://x\"}");
}

TEST_F(JSONDocuments, InheritsFromAParentBehindACommentLine) {
    // The child's b is merged into the parent's, so x comes from the parent and y from the child.
    // Blanks before the directive and around the file name do not matter.
    dir.write("parent.json", "{\"a\": 1, \"b\": {\"x\": 1, \"y\": 2}}");
    dir.write("child.json", "//-- the child\n  #inherit  parent.json \n{\"b\": {\"y\": 3}, \"c\": 4}");
    EXPECT_EQ(load("child.json"), "{a:1,b:{x:1,y:3},c:4}");
}

TEST_F(JSONDocuments, OverrideReplacesObjectsAndArrays) {
    dir.write("parent.json",
              R"({"a": {"x": 1, "y": 2}, "b": {"x": 1, "y": 2}, "c": [1, 2, 3], "d": [1, 2, 3]})");
    // A marker of 1 replaces the parent's object and is itself removed; 0 merges and stays as a
    // member. An array is replaced when its first element is the marker, otherwise merged by
    // position: [7,8] over [1,2,3] gives [7,8,3]. Object e has no counterpart in the parent, so it
    // is copied with its marker.
    dir.write("child.json", "#inherit parent.json\n"
                            R"({"a": {"_override": 1, "x": 5}, "b": {"_override": 0, "x": 5},)"
                            R"( "c": ["_override", 9], "d": [7, 8], "e": {"_override": 1, "z": 1}})");
    EXPECT_EQ(load("child.json"), "{a:{x:5},b:{_override:0,x:5,y:2},c:[9],d:[7,8,3],e:{_override:1,z:1}}");
}

TEST_F(JSONDocuments, InheritanceFallsBackToWhatParses) {
    // A missing parent leaves the child's own text, and a child that does not parse leaves the
    // parent's tree.
    dir.write("orphan.json", "#inherit gone.json\n{\"own\": 1}");
    EXPECT_EQ(load("orphan.json"), "{own:1}");

    dir.write("parent.json", "{\"p\": 1}");
    dir.write("broken.json", "#inherit parent.json\n{\"own\": ");
    EXPECT_EQ(load("broken.json"), "{p:1}");

    // A parent that inherits in turn does not parse: the own text stands alone.
    dir.write("grand.json", "#inherit parent.json\n{\"g\": 1}");
    dir.write("third.json", "#inherit grand.json\n{\"t\": 1}");
    EXPECT_EQ(load("third.json"), "{t:1}");

    // The inherit line ends the text: the document is the parent's tree.
    dir.write("bare.json", "#inherit parent.json");
    EXPECT_EQ(load("bare.json"), "{p:1}");
}

TEST_F(JSONDocuments, ParentSeesTheDefinitionsOfTheChild) {
    dir.write("parent.json", "{\n#ifdef flavour\n\"f\": %flavour%\n#else\n\"f\": 0\n#endif\n}");
    // The child's definition comes after its inherit line and still decides the parent's
    // condition, so the child's directives are handled before the parent is read.
    dir.write("child.json", "#inherit parent.json\n#define flavour 7\n{\"c\": 1}");
    EXPECT_EQ(load("child.json"), "{c:1,f:7}");
}

TEST_F(JSONDocuments, AndroidIsPredefinedOnTheDesktop) {
    EXPECT_FALSE(JSONFile::ifdefPreprocessVar("android")); // nothing before the first condition
    // The first condition sets up the platform names, which is why the same query gives false
    // above and true below. The comma left before the closing bracket is accepted by the parser.
    dir.write("doc.json", "[\n#ifdef ANDROID\n\"android\",\n#endif\n#ifdef ios\n\"ios\",\n#endif\n"
                          "#ifndef tablet\n\"phone\",\n#endif\n]");
    EXPECT_EQ(load("doc.json"), "[\"android\",\"phone\"]");
    EXPECT_TRUE(JSONFile::ifdefPreprocessVar("android"));
    for (const char* name : {"ios", "amazon", "win32", "ouya", "samsung", "osx", "tablet", "emscripten"})
        EXPECT_FALSE(JSONFile::ifdefPreprocessVar(name)) << name;
}

TEST_F(JSONDocuments, ConditionsTestLowerCaseNamesOnly) {
    // A condition turns its name to lower case before the lookup, but a definition keeps its
    // spelling. LOUD is stored as LOUD and looked up as loud, so it is not found, while Quiet
    // finds quiet.
    dir.write("doc.json", "#define LOUD 1\n#define quiet\n[\n#ifdef LOUD\n\"loud\",\n#endif\n"
                          "#ifdef Quiet\n\"quiet\",\n#else\n\"not quiet\",\n#endif\n]");
    EXPECT_EQ(load("doc.json"), "[\"quiet\"]");
}

TEST_F(JSONDocuments, ConditionalBlocksNestAndElseFlips) {
    // In the first case a is defined, so 1 is kept; b is not, so its else gives 3; the outer else
    // then drops 4. In the second the outer block is false, and the inner else must not switch the
    // text back on.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"#define a\n[\n#ifdef a\n1,\n#ifdef b\n2,\n#else\n3,\n#endif\n#else\n4,\n#endif\n5]", "[1,3,5]"},
        {"[\n#ifdef b\n#ifdef a\n1,\n#else\n2,\n#endif\n3,\n#endif\n4]", "[4]"},
        {"[\n#ifndef b\n1,\n#endif\n#ifndef\n2]", "<empty>"}, // "#ifndef" alone is text
        // A stray #endif at the top ends the file; a stray #else flips the rest.
        {"#define a\n[1]\n#endif\n[2]", "[1]"},
        {"#define a\n#else\n[1]\n#else\n[2]", "[2]"},
        {"#define a\n[1,\n#undef a\n#ifdef a\n2,\n#endif\n3]", "[1,3]"},
    };
    for (const auto& c : cases) {
        dir.write("doc.json", c.text);
        EXPECT_EQ(load("doc.json"), c.expected) << c.text;
    }
}

TEST_F(JSONDocuments, DefinitionsAndReferences) {
    // A definition without a value counts as 1. Blanks around a value are cut but those inside it
    // stay, as in big  ship. An unknown name, a lone percent sign and a reference without its
    // closing sign are left as written.
    dir.write("doc.json", "#define flag\n#define name  big  ship \n"
                          "{\"f\": %flag%, \"n\": \"%name%\", \"u\": \"%nothing% 100% %flag\"}");
    EXPECT_EQ(load("doc.json"), "{f:1,n:\"big  ship\",u:\"%nothing% 100% %flag\"}");
    EXPECT_EQ(JSONFile::getPreprocessVar("flag"), "1");
    // Definitions outlive the document.
    EXPECT_EQ(resolved("x%name%"), "xbig  ship");
}

TEST_F(JSONDocuments, ReferencesWithArgumentsUseDefaults) {
    // Each parameter is a name with its default, and arguments fill them by position: size(5)
    // gives w = 5 and leaves h at 20.
    JSONFile::definePreprocessVar("size", "[{w},{h}]", {{"w", "10"}, {"h", "20"}});
    JSONFile::definePreprocessVar("say", "{a}-{b}", {{"a", ""}, {"b", "z"}});
    JSONFile::definePreprocessVar("inner", "<%size(1,2)%>", {});
    // Blanks around an argument are cut, surplus arguments are ignored, and a comma inside quotes
    // does not split. A value that holds a reference is resolved in turn. In the last case the
    // first percent sign stays as text and the second opens the reference.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"%size(5)%", "[5,20]"},
        {"%size(5, 6)%", "[5,6]"},
        {"%size( 5 ,6,7)%", "[5,6]"},
        {"%size%", "[{w},{h}]"}, // no argument: placeholders stay
        {"%size()%", "[{w},{h}]"},
        {"%say(\"a,b\")%", "\"a,b\"-z"},
        {"%inner%", "<[1,2]>"},
        {"%size(5\n)%", "%size(5\n)%"}, // the parenthesis is not closed on the line
        {"a %size(1)( %", "a %size(1)( %"},
        {"%%size(3)%", "%[3,20]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.text), c.expected) << c.text;
}

TEST_F(JSONDocuments, DefineLinesReadParametersFromTheName) {
    // The parameter list has to follow the name without a blank; what comes after it is the value.
    // Arguments may have a blank after the comma, as in the second reference.
    dir.write("doc.json", "#define pair(a=1,b=9) [{a},{b}]\n{\"p\": %pair(3)%, \"q\": %pair(3, 4)%}");
    EXPECT_EQ(load("doc.json"), "{p:[3,9],q:[3,4]}");
    const auto expected = std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "9"}};
    EXPECT_EQ(JSONFile::preprocessordefines["pair"].parameters, expected);
    EXPECT_EQ(JSONFile::preprocessordefines["pair"].value, "[{a},{b}]");
}

TEST_F(JSONDocuments, SelfReferringDefinitionStopsAtTheDepthCap) {
    JSONFile::definePreprocessVar("loop", "x%loop%", {});
    // Each level adds one x in front of the next reference. At the cap the reference still
    // standing is left in the text, so the result ends with it.
    EXPECT_EQ(resolved("%loop%"), std::string(size_t(JSONFile::max_reference_depth), 'x') + "%loop%");
}

TEST_F(JSONDocuments, ReferencesThatMultiplyStopAtTheExpansionBudget) {
    // Three references to itself in each expansion: 3^16 expansions within the depth cap. Each expansion adds
    // one 'x', so the text holds exactly as many as the budget allows.
    JSONFile::definePreprocessVar("fan", "x%fan%%fan%%fan%", {});
    testsupport::LogCapture log;
    // The brackets stand outside the reference and show that the text around it survives when the
    // budget runs out.
    const std::string fan = resolved("[%fan%]");
    EXPECT_EQ(size_t(std::count(fan.begin(), fan.end(), 'x')), JSONFile::max_reference_expansions);
    EXPECT_EQ(fan.front(), '[');
    EXPECT_EQ(fan.back(), ']');
    EXPECT_EQ(log.count("references expand beyond"), 1);
    EXPECT_EQ(log.count("nest too deep"), 1);

    // Large values fill the byte budget; the references past it stay as written.
    const size_t part = JSONFile::max_resolved_bytes / 4;
    // Four copies of a quarter fill the budget exactly. The fifth reference stays as text and adds
    // the 6 characters of ,%big% to the size.
    JSONFile::definePreprocessVar("big", std::string(part, 'b'), {});
    const std::string big = resolved("%big%%big%%big%%big%,%big%");
    EXPECT_EQ(big.size(), JSONFile::max_resolved_bytes + 6);
    EXPECT_EQ(big.substr(big.size() - 6), ",%big%");
    EXPECT_EQ(log.count("references expand beyond"), 2);
}

TEST_F(JSONDocuments, IncludesInsertProcessedFiles) {
    // Included files are preprocessed too: the comment in value.txt goes, and list.inc defines and
    // uses its own name. File names may stand in double quotes, single quotes or none. The missing
    // file inserts nothing, and $includes inside a string is no directive because the word goes
    // on.
    dir.write("value.txt", "//-- a value\n42");
    dir.write("list.inc", "#define inner 5\n1, %inner%");
    dir.write("doc.json", "{\"v\": #include \"value.txt\"\n, \"l\": [ $include 'list.inc'\n],"
                          " \"m\": [0 #include missing.inc\n], \"w\": \"x$includes\"}");
    EXPECT_EQ(load("doc.json"), "{l:[1,5],m:[0],v:42,w:\"x$includes\"}");
}

TEST_F(JSONDocuments, IncludesTakeDefinitionValuesAndFileNames) {
    // With definefile: the definition's value names the file to insert; with define: the value
    // itself is inserted. An unknown definition inserts nothing.
    dir.write("part.inc", "\"from file\"");
    JSONFile::definePreprocessVar("partfile", "part.inc", {});
    JSONFile::definePreprocessVar("text", "\"from define\"", {});
    dir.write("doc.json",
              "[#include definefile:partfile\n, #include define:text\n, 1 #include define:none\n]");
    EXPECT_EQ(load("doc.json"), "[\"from file\",\"from define\",1]");
}

TEST_F(JSONDocuments, IncludesInsideFalseBlocksAreStillRead) {
    // Includes are carried out before conditions are judged, so a definition in an included file
    // takes effect even from a block that is dropped.
    dir.write("defs.inc", "#define seen 1\n");
    dir.write("doc.json", "#ifdef never\n#include defs.inc\n#endif\n[%seen%]");
    EXPECT_EQ(load("doc.json"), "[1]");
}

TEST_F(JSONDocuments, IncludeCyclesEndAndInsertNothing) {
    testsupport::LogCapture log;
    dir.write("self.json", "[1,\n#include self.json\n2]");
    // A file met again inside itself is replaced by nothing, and the text around the directive is
    // kept. In the longer cycle below, a.inc inserts b.inc, whose include of a.inc is refused,
    // which leaves one a and one b.
    EXPECT_EQ(load("self.json"), "[1,2]");
    dir.write("a.inc", "\"a\",\n#include b.inc\n");
    dir.write("b.inc", "\"b\",\n#include a.inc\n");
    dir.write("doc.json", "[#include a.inc\n0]");
    EXPECT_EQ(load("doc.json"), "[\"a\",\"b\",0]");
    EXPECT_GE(log.count("nest without end"), 2);

    // A definition that includes itself never ends by recursion: the budget ends it.
    JSONFile::definePreprocessVar("again", "#include define:again", {});
    dir.write("loop.json", "[#include define:again\n1]");
    EXPECT_EQ(load("loop.json"), "[1]");
    EXPECT_EQ(log.count("too many includes"), 1);
}

TEST_F(JSONDocuments, FoldersNamedAsIncludesOrDocumentsAreRefused) {
    testsupport::LogCapture log;
    ASSERT_EQ(mkdir(dir.file("parts").c_str(), 0700), 0);
    // A refused include leaves the rest of the document intact. Loading a folder directly goes
    // through the same check, so its name is logged a second time below.
    dir.write("doc.json", "[1 #include .\n, 2 #include parts\n]");
    EXPECT_EQ(load("doc.json"), "[1,2]");
    EXPECT_EQ(log.count(". is not a regular file"), 1);
    EXPECT_EQ(log.count("parts is not a regular file"), 1);
    JSONFile folder;
    EXPECT_FALSE(folder.Load("parts"));
    EXPECT_EQ(log.count("parts is not a regular file"), 2);
}

TEST_F(JSONDocuments, AWebIncludeHoldsNothingOnceTheAssetLayerStops) {
    PlatformUtils::Initialise();
    dir.write("doc.json", "[1, #include http://x\n2]");
    // SDL counts the streams it allocates; the download's would stay allocated for the life of the process.
    const int allocations = SDL_GetNumAllocations();
    // Two rounds, so that a second load after the asset layer restarts is covered too. The
    // downloads are looked up as 2 and then 4: a restart of that layer does not reuse the earlier
    // id.
    for (int load_count = 1; load_count <= 2; ++load_count) {
        JSONFile doc("doc.json", true);
        const int id = 2 * load_count;
        const PlatformUtils::transferItem_t_* item = PlatformUtils::downloads.getItemSafe(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->url, "http://x");
        EXPECT_NE(item->stream, nullptr);
        AssetHelper::Terminate();
        // Ending the asset layer takes the stream away but leaves the item in the platform's
        // queue, so the pointer can still be read here.
        EXPECT_EQ(item->stream, nullptr);
        EXPECT_TRUE(AssetHelper::webresources.empty());
        AssetHelper::Initialise();
        EXPECT_EQ(SDL_GetNumAllocations(), allocations) << "load " << load_count;
        // The platform's late reports reach nothing.
        char bytes[4] = {};
        EXPECT_EQ(PlatformUtils::transferData(id, bytes, 4, false), -1);
        PlatformUtils::downloadProgressChanged(id, 100, "");
        PlatformUtils::Refresh();
        EXPECT_TRUE(AssetHelper::webresources.empty());
    }
    // Starts the platform layer afresh, since the downloads of both rounds were never completed.
    PlatformUtils::Initialise();
}

TEST_F(JSONDocuments, AWebIncludeStillDownloadingWhenThePlatformLayerEndsIsClosed) {
    PlatformUtils::Initialise();
    dir.write("doc.json", "[1, #include http://x\n2]");
    const int allocations = SDL_GetNumAllocations();
    { JSONFile doc("doc.json", true); }
    // The document is destroyed by now, yet its download goes on: it belongs to the services and
    // not to the document.
    ASSERT_NE(PlatformUtils::downloads.getItemSafe(2), nullptr);
    // The program ends its platform layer before its asset layer: the download ends there, with its stream.
    PlatformUtils::Terminate();
    EXPECT_EQ(PlatformUtils::downloads.getItemSafe(2), nullptr);
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);
    PlatformUtils::Initialise();
}

TEST_F(JSONDocuments, AWebIncludeStillDownloadingWhenTheProcessEndsIsClosed) {
    PlatformUtils::Initialise();
    dir.write("doc.json", "[1, #include http://x\n2]");
    const int allocations = SDL_GetNumAllocations();
    { JSONFile doc("doc.json", true); }
    ASSERT_NE(PlatformUtils::downloads.getItemSafe(2), nullptr);
    // A program that ends without ending its services: the queue goes with the process, holding the download.
    {
        // Swapping both lists into a local queue lets its destructor run at the closing brace, as
        // the static queue's would at the end of the process, and the test can still count the
        // allocations afterwards.
        PlatformUtils::transferQueue ending;
        ending.queued.swap(PlatformUtils::downloads.queued);
        ending.active.swap(PlatformUtils::downloads.active);
    }
    EXPECT_EQ(SDL_GetNumAllocations(), allocations);
    // Both layers are restarted because the download was taken from them behind their backs.
    AssetHelper::Terminate();
    AssetHelper::Initialise();
    PlatformUtils::Initialise();
}

TEST_F(JSONDocuments, LineLayoutStaysWithoutDirectives) {
    // Text without directives passes through byte for byte, carriage return included. Once
    // something has to be processed, lines are rewritten: blanks at both ends go, an empty line is
    // dropped, and a line of blanks alone stays.
    dir.write("plain.json", "{\n   \"a\" : 1 }  \r\n\n");
    EXPECT_EQ(content("plain.json"), "{\n   \"a\" : 1 }  \r\n\n");
    dir.write("lines.json", "#define x 1\n{\n   \"a\" : %x% }  \r\n\n  \n");
    EXPECT_EQ(content("lines.json"), "{\n\"a\" : 1 }\n  \n");
    EXPECT_EQ(content("nothing.json"), "<missing>");
}

TEST_F(JSONDocuments, ContinuedLinesJoin) {
    // A backslash after a blank joins the next line and drops its indentation. At the very end
    // there is no line to join, so just the backslash goes and a line break is added.
    dir.write("doc.json", "[1, \\\n  2, \\\n  3,\n4, \\");
    EXPECT_EQ(content("doc.json"), "[1, 2, 3,\n4, \n");
    // Here the backslash directly follows a letter, and the two lines stay apart.
    dir.write("tight.json", "[\"a\\\nb\"]");
    EXPECT_EQ(content("tight.json"), "[\"a\\\nb\"]\n");
}

TEST_F(JSONDocuments, PackedWriteRoundTrips) {
    dir.write("source.json", "{\"name\": \"fleet\", \"ships\": [1, 2, 3], \"sub\": {\"on\": true}}");
    JSONFile source("source.json", true);
    ASSERT_TRUE(source.GetV());
    // Flag 2 or 4 asks for the packed form, and flag 1 adds a null character to the text before it
    // is packed.
    for (int flags : {1 | 2, 2, 4, 1 | 4}) {
        source.SetFileName("packed.json");
        source.Write(flags);
        const std::string bytes = testsupport::read_file(dir.file("packed.json"));
        ASSERT_GT(bytes.size(), 8u) << flags;
        EXPECT_EQ(bytes.substr(0, 4), "\xA7\x43\x4F\x4D") << flags;
        // The length in the header is that of the unpacked text and counts the added null, so a
        // reader knows the size of the buffer it needs. The packed block follows the 8 header
        // bytes.
        const std::string text = source.GetV()->Stringify() + ((flags & 1) ? std::string(1, '\0') : "");
        const uint32_t length = uint32_t(text.size());
        EXPECT_EQ(bytes.substr(4, 4), std::string(reinterpret_cast<const char*>(&length), 4)) << flags;
        std::string unpacked(text.size(), '\0');
        EXPECT_EQ(
            LZ4_decompress_safe(bytes.data() + 8, unpacked.data(), int(bytes.size() - 8), int(text.size())),
            int(text.size()));
        EXPECT_EQ(unpacked, text);
        // Reading the file back covers the null too: the parser must not stumble over it.
        EXPECT_EQ(load("packed.json"), "{name:\"fleet\",ships:[1,2,3],sub:{on:true}}") << flags;
    }
}

TEST_F(JSONDocuments, IncompressibleTextIsStillWrittenPacked) {
    // A short text without repeats packs to more than 1.1 times its length plus the header.
    const std::string unique = "qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM0123456789";
    JSONFile doc;
    (*doc.Get())["n"] = new JSONValue(unique);
    doc.SetFileName("unique.json");
    doc.Write(2);
    // The packed file is over a tenth larger than its text, so a buffer of 1.1 times the text
    // would be too small for it.
    EXPECT_GT(testsupport::read_file(dir.file("unique.json")).size(),
              size_t(1.1 * doc.GetV()->Stringify().size()));
    EXPECT_EQ(load("unique.json"), "{n:\"" + unique + "\"}");
}

TEST_F(JSONDocuments, PlainWriteIsTheWriterText) {
    JSONFile doc;
    (*doc.Get())["b"] = new JSONValue(2.0);
    (*doc.Get())["a"] = new JSONValue("x");
    doc.SetFileName("plain.json");
    doc.Write(0);
    // Members are written in key order, a before b although b was added first, and the whole
    // number 2.0 is written as 2.
    EXPECT_EQ(testsupport::read_file(dir.file("plain.json")), "\n{\n  \"a\": \"x\",\n  \"b\": 2\n}");
    // Flag 1 adds the null character to unpacked text as well.
    doc.Write(1);
    EXPECT_EQ(testsupport::read_file(dir.file("plain.json")),
              "\n{\n  \"a\": \"x\",\n  \"b\": 2\n}" + std::string(1, '\0'));

    JSONFile unnamed;
    unnamed.Write(0); // no file name: nothing happens
    // With false the file is not loaded, and the document has no root to write.
    JSONFile empty("empty.json", false);
    empty.Write(0); // no root: nothing is created
    EXPECT_NE(access(dir.file("empty.json").c_str(), F_OK), 0);
}

TEST_F(JSONDocuments, DamagedPackedFilesReadAsText) {
    // The first call holds a header with no block behind it, the second a full block behind a
    // wrong marker. Both give an empty string and no error value.
    EXPECT_EQ(JSONFile::decompress("\xA7\x43\x4F\x4D\x05\0\0\0", 8), "");
    EXPECT_EQ(JSONFile::decompress("XXXX\x05\0\0\0\x50hello", 14), "");
    EXPECT_EQ(JSONFile::decompress(nullptr, 20), "");
    // A claimed length far beyond what the block can hold, and a block that is cut short.
    EXPECT_EQ(JSONFile::decompress("\xA7\x43\x4F\x4D\xFF\xFF\xFF\x7F\x50hello", 14), "");
    // The header claims 10 bytes, but the block ends before it has delivered them.
    EXPECT_EQ(JSONFile::decompress("\xA7\x43\x4F\x4D\x0A\0\0\0\x90hel", 12), "");
    // The intact counterpart: a claimed length of 5 and the five letters that match it.
    EXPECT_EQ(JSONFile::decompress("\xA7\x43\x4F\x4D\x05\0\0\0\x50hello", 14), "hello");
    dir.write("damaged.json", std::string("\xA7\x43\x4F\x4D\xFF\xFF\xFF\x7F\x50hello", 14));
    testsupport::LogCapture log;
    // A block that cannot be unpacked is handed on as plain text, which does not parse here, so
    // the document has no root.
    EXPECT_EQ(load("damaged.json"), "<empty>");
}

TEST_F(JSONDocuments, ChangesOfAnyFileMarkTheDocumentForReload) {
    dir.write("parent.json", "{\"p\": 1}");
    dir.write("part.inc", "2");
    dir.write("doc.json", "#inherit parent.json\n{\"i\": #include part.inc\n}");
    JSONFile doc("doc.json", true);
    EXPECT_EQ(describe(doc.GetV()), "{i:2,p:1}");
    EXPECT_FALSE(doc.checkNewVersion());

    // The document registers itself once for each file it read, the parent and the include among
    // them, so a change to one of them reaches it.
    for (const char* file : {"doc.json", "parent.json", "part.inc"}) {
        ASSERT_EQ(AssetHelper::callbacks[file].size(), 1u) << file;
        EXPECT_EQ(AssetHelper::callbacks[file][0].user, &doc);
    }
    dir.write("part.inc", "3");
    // The report spells the name with a capital and still has to find the watch on part.inc.
    std::vector<std::string> changed{"Part.inc"};
    AssetHelper::filechangecallback(changed, nullptr);
    EXPECT_FALSE(doc.checkNewVersion()); // reports arrive with the refresh
    AssetHelper::Refresh();
    // This call does the reloading as well as the reporting. It gives true once for a change, so
    // the next call gives false again.
    EXPECT_TRUE(doc.checkNewVersion());
    EXPECT_EQ(describe(doc.GetV()), "{i:3,p:1}");
    EXPECT_FALSE(doc.checkNewVersion());
    // A reload replaced the registrations rather than adding to them.
    EXPECT_EQ(AssetHelper::callbacks["part.inc"].size(), 1u);
}

TEST_F(JSONDocuments, DestroyedDocumentsStopWatching) {
    dir.write("doc.json", "{}");
    {
        JSONFile doc("doc.json", true);
        EXPECT_EQ(AssetHelper::callbacks["doc.json"].size(), 1u);
    }
    // The registration held a pointer to the document, so leaving it behind would have a later
    // change call into a destroyed object.
    EXPECT_TRUE(AssetHelper::callbacks["doc.json"].empty());
    JSONFile::filechangecallback("doc.json", nullptr); // no document: nothing happens
}

// Needs no files or definitions: gtest makes a new fixture for each test, so each one starts with
// a freshly parsed tree and may change it.
class JSONPaths : public testing::Test {
  protected:
    resptr<JSONValue> root = JSON::Parse(R"({"a": [0, 1, {"b": "deep"}], "s": "text", "t": true, "n": 2.5,
                                             "o": {"k": 1}, "strs": ["x", 1, "y"], "nums": [1, "x", 2.5]})");
};

TEST_F(JSONPaths, WalkMembersAndElements) {
    // Blanks around a part are cut and empty parts are skipped, so a//2//b equals a/2/b. An index
    // past the end or below zero, a step into a plain value and a path with no parts all give an
    // empty result, not the root.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"a/2/b", "\"deep\""},
        {"a//2//b", "\"deep\""},
        {" a / 2 / b ", "\"deep\""},
        {"a/1", "1"},
        {"a/3", "<empty>"},
        {"a/-1", "<empty>"},
        {"s/x", "<empty>"},
        {"missing/b", "<empty>"},
        {"", "<empty>"},
        {"/", "<empty>"},
        {"o/k", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describe(JSONFile::getValue(root, c.path)), c.expected) << c.path;
    EXPECT_EQ(describe(JSONFile::getValue(root, "o//k")), describe(JSONFile::getValue(root, "o/k")));
    EXPECT_FALSE(JSONFile::getValue(resptr<JSONValue>(), "a"));
}

TEST_F(JSONPaths, TypedGettersPointIntoTheTreeOrAtSharedDefaults) {
    ASSERT_NE(JSONFile::getString(root, "s", false), nullptr);
    EXPECT_EQ(*JSONFile::getString(root, "s", false), "text");
    // The same address as the member's own string: nothing is copied, so the pointer must not be
    // used after the tree is gone.
    EXPECT_EQ(JSONFile::getString(root, "s", false), &root->AsObject()["s"]->AsString());
    EXPECT_EQ(JSONFile::getString(root, "n", false), nullptr);
    // With true as the last argument a missing member or one of another kind gives a pointer to a
    // default value instead of null, so the result can be read without a test.
    EXPECT_EQ(*JSONFile::getString(root, "n", true), "");
    EXPECT_TRUE(*JSONFile::getBool(root, "t", false));
    EXPECT_EQ(JSONFile::getBool(root, "s", false), nullptr);
    EXPECT_FALSE(*JSONFile::getBool(root, "s", true));
    EXPECT_EQ(*JSONFile::getNumber(root, "n", false), 2.5);
    EXPECT_EQ(JSONFile::getNumber(root, "zz", false), nullptr);
    EXPECT_EQ(*JSONFile::getNumber(root, "zz", true), 0.0);
    ASSERT_NE(JSONFile::getObject(root, "o"), nullptr);
    EXPECT_EQ(JSONFile::getObject(root, "o")->size(), 1u);
    EXPECT_EQ(JSONFile::getObject(root, "a"), nullptr);
    ASSERT_NE(JSONFile::getArray(root, "a"), nullptr);
    EXPECT_EQ(JSONFile::getArray(root, "a")->size(), 3u);
    EXPECT_EQ(JSONFile::getArray(root, "o"), nullptr);
}

TEST_F(JSONPaths, ReadArraysKeepTheirKindOnly) {
    // The old entry shows that reading replaces the target instead of adding to it. Elements of
    // another kind are skipped, so [x, 1, y] gives x and y. A single string counts as a list of
    // one, and a number leaves the list empty.
    std::vector<std::string> strs{"old"};
    JSONFile::readArrayStr(JSONFile::getValue(root, "strs"), strs);
    EXPECT_EQ(strs, (std::vector<std::string>{"x", "y"}));
    JSONFile::readArrayStr(JSONFile::getValue(root, "s"), strs);
    EXPECT_EQ(strs, (std::vector<std::string>{"text"}));
    JSONFile::readArrayStr(JSONFile::getValue(root, "n"), strs);
    EXPECT_TRUE(strs.empty());

    std::vector<float> nums;
    JSONFile::readArrayNum(JSONFile::getValue(root, "nums"), nums);
    EXPECT_EQ(nums, (std::vector<float>{1.0f, 2.5f}));

    const JSONValue::JSONObject& map = root->AsObject();
    nums = {9.0f};
    // The last argument decides what a missing member does to the target: false leaves 9 in place,
    // true empties it.
    JSONFile::readArrayNum(map, "missing", nums, false);
    EXPECT_EQ(nums, (std::vector<float>{9.0f}));
    JSONFile::readArrayNum(map, "missing", nums, true);
    EXPECT_TRUE(nums.empty());
    JSONFile::readArrayStr(map, "strs", strs, false);
    EXPECT_EQ(strs.size(), 2u);
    // Looking for a missing member must not create it, as the map's own index operator would.
    EXPECT_EQ(map.count("missing"), 0u);
}

TEST_F(JSONPaths, CloneCopiesDeeply) {
    const resptr<JSONValue> copy = JSONFile::cloneJSON(root);
    EXPECT_EQ(describe(copy), describe(root));
    // The change is made three levels down, so a copy that shared its inner objects with the
    // original would show it there.
    copy->AsObject()["a"]->AsArray()[2]->AsObject()["b"]->AsString() = "changed";
    EXPECT_EQ(*JSONFile::getString(root, "a/2/b", false), "deep");
    EXPECT_FALSE(JSONFile::cloneJSON(resptr<JSONValue>()));
}

TEST_F(JSONPaths, MergeReplacesScalarsAndKindsAndKeepsTheRest) {
    resptr<JSONValue> dst = JSON::Parse(R"({"a": 1, "b": [1, 2], "c": {"x": 1}})");
    // A value of another kind replaces the old one whole, a number by an object or an array by an
    // object. The marker of c is a string and not a number, so it does not count: c is merged and
    // the marker stays as a member.
    const resptr<JSONValue> src = JSON::Parse(R"({"a": {"y": 2}, "b": {"z": 3}, "c": {"_override": "yes"}})");
    JSONFile::mergeJSON(src, dst);
    EXPECT_EQ(describe(dst), "{a:{y:2},b:{z:3},c:{_override:\"yes\",x:1}}");
    JSONFile::mergeJSON(resptr<JSONValue>(), dst);
    EXPECT_EQ(describe(dst), "{a:{y:2},b:{z:3},c:{_override:\"yes\",x:1}}");

    resptr<JSONValue> target = JSON::Parse("{\"o\": {\"k\": 1}}");
    const resptr<JSONValue> nan = JSON::Parse("{\"o\": {\"k\": 2}}");
    // JSON text cannot express this number, so it is put in by hand. It is not equal to 0 and
    // therefore counts as a set marker: the object is replaced and the marker removed, where a
    // merge would have kept it.
    nan->AsObject()["o"]->AsObject()["_override"] = new JSONValue(std::nan(""));
    JSONFile::mergeJSON(nan, target);
    EXPECT_EQ(describe(target), "{o:{k:2}}");
}

} // namespace
