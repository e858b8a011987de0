// JSON documents: loading with the preprocessor and inheritance, change watching, writing, path getters.
#include "kxlib/JSON/JSONFile.h"

#include "kxlib/Multiplatform/PlatformUtils.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/AssetHelper.h"
#include "kxlib/Tools/compression.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

// Turns JSON text files into trees and back. LoadContent reads a file, strips comments, expands
// includes by calling itself, runs the conditionals and definitions, then replaces %name%
// references; Load parses the result and merges it over a parent named by #inherit. Definitions
// live in one static map, so what one document defines stays visible to those loaded later, and
// load order matters. Each file opened is also watched: the callback only sets a flag, and
// checkNewVersion does the reload. The static helpers at the end read, merge and copy trees by
// path or node.
std::map<std::string, preprocessordef_t> JSONFile::preprocessordefines;
// False until the first conditional is evaluated. Until then the platform names are not entered,
// so a reference such as %android% resolves only if something else defined it.
bool JSONFile::preprocessorinitialised = false;

namespace {

// A plain // does not start a comment, so a URL inside a string value survives.
const std::string commentkey = "//--";
const std::string includekey_old = "$include";
const std::string includekey = "#include";
const std::string ifdefkey = "#ifdef ";
const std::string ifndefkey = "#ifndef ";
const std::string elsekey = "#else";
const std::string endifkey = "#endif";
const std::string definekey = "#define";
const std::string undefkey = "#undef";
// Inserts the definition's value itself, while definefile: takes the value as the name of a file
// to insert.
const std::string includedefinekey = "define:";
const std::string includedefinefilekey = "definefile:";

using stringhelper::has_prefix;

// Words at blanks and tabs, with the offset at which each begins.
std::vector<std::string> split_words(const std::string& line,
                                     std::vector<unsigned long>* positions = nullptr) {
    std::vector<std::string> words;
    stringhelper::explode(" \t", line, words, false, false, positions);
    return words;
}

// A comma-separated list; commas inside double quotes do not split and the quotes stay.
std::vector<std::string> split_list(const std::string& text) {
    return stringhelper::explode(",", text, true, false, '"');
}

// The text between the first '(' and the first ')' when the '(' comes first; the name is cut before it.
bool split_call(std::string& name, std::string& arguments) {
    // For box(w=1,h=2) the name becomes box and the arguments w=1,h=2. Without a usable pair of
    // parentheses both strings stay untouched.
    const size_t open = name.find('('), close = name.find(')');
    if (open == std::string::npos || close == std::string::npos || open > close) return false;
    arguments = name.substr(open + 1, close - open - 1);
    name.erase(open);
    return true;
}

// Handles both #define and #undef; a line that gives no name is ignored. The name with its
// parameter list is one word, so the list must be written without blanks.
void define_line(const std::string& line) {
    std::vector<unsigned long> positions;
    const std::vector<std::string> words = split_words(line, &positions);
    if (words.size() < 2) return;
    if (has_prefix(line, undefkey)) {
        JSONFile::undefPreprocessVar(words[1]);
        return;
    }
    std::string name = words[1], list;
    std::vector<std::pair<std::string, std::string>> parameters;
    if (split_call(name, list)) {
        for (const std::string& p : split_list(list)) {
            const size_t eq = p.find('=');
            // w=10 gives the parameter w with default 10; a bare w gives an empty default, because
            // substr up to npos takes the whole piece.
            parameters.emplace_back(p.substr(0, eq),
                                    eq == std::string::npos ? std::string() : p.substr(eq + 1));
        }
    }
    // The value is cut from the original line, not rebuilt from words, so its inner blanks are
    // kept. A definition without a value gets 1.
    JSONFile::definePreprocessVar(name, words.size() > 2 ? line.substr(positions[2]) : std::string("1"),
                                  parameters);
}

// What one resolution may still expand: a definition that names itself more than once grows exponentially
// within the depth cap.
struct reference_budget_t {
    // One budget is passed by reference through all levels of a resolution, so sibling and nested
    // expansions draw on the same two counts.
    size_t expansions = JSONFile::max_reference_expansions;
    size_t bytes = JSONFile::max_resolved_bytes;
    bool too_deep = false, exhausted = false; // each reported once

    // The reference stays as it is; the first one left for each reason says why.
    void leave_too_deep(const std::string& name) {
        if (!too_deep) SDL_Log("JSONFile: references nest too deep at %%%s%%, left unresolved", name.c_str());
        too_deep = true;
    }
    void leave_exhausted(const std::string& name) {
        if (!exhausted)
            SDL_Log("JSONFile: references expand beyond %zu expansions or %zu bytes at %%%s%%, the rest left "
                    "unresolved",
                    JSONFile::max_reference_expansions, JSONFile::max_resolved_bytes, name.c_str());
        exhausted = true;
    }
};

// The text with its references resolved, built anew so that each expansion costs only its own length.
std::string resolve_references(const std::string& text, int depth, reference_budget_t& budget) {
    // A name ends at the first of these: % closes the reference, ( opens arguments, and a blank,
    // tab or line break shows that the sign was plain text.
    static const char* const stops = "(%\n\t ";
    std::string out;
    // copied marks the end of the input already written to out, pos where the search goes on. A
    // reference left unresolved moves only pos, so its text goes out unchanged with the next
    // append.
    size_t copied = 0, pos = 0;
    for (;;) {
        const size_t open = text.find('%', pos);
        if (open == std::string::npos) break;
        size_t end = text.find_first_of(stops, open + 1);
        // With no stop character left there is no closing sign either, so the rest holds no
        // reference.
        if (end == std::string::npos) break;
        if (text[end] == '(') {
            size_t k = end;
            // Parentheses are counted so that blanks inside the arguments do not end the
            // reference, as in %box(10, 20)%. The argument list may not cross a line break.
            for (int count = 0; k < text.size() && text[k] != '\n'; ++k) {
                if (text[k] == '(')
                    ++count;
                else if (text[k] == ')' && --count == 0)
                    break;
            }
            if (k >= text.size() || text[k] == '\n') {
                pos = open + 1;
                continue;
            }
            end = text.find_first_of(stops, k + 1);
            if (end == std::string::npos) break;
        }
        // In "50% of %max%" the first sign meets a blank, so the search resumes there and finds
        // %max% next.
        if (text[end] != '%') {
            pos = end;
            continue;
        }

        std::string name = text.substr(open + 1, end - open - 1), list;
        std::vector<std::string> arguments;
        if (split_call(name, list)) arguments = split_list(list);
        const auto it = JSONFile::preprocessordefines.find(name);
        // Past the depth cap a definition that names itself would recurse for ever: leave the reference.
        if (it == JSONFile::preprocessordefines.end() || depth >= JSONFile::max_reference_depth) {
            if (it != JSONFile::preprocessordefines.end()) budget.leave_too_deep(name);
            // Only the opening sign is passed, since the closing one may open another reference:
            // with y defined and x not, %x%y% still expands %y%.
            pos = open + 1;
            continue;
        }
        std::string value = it->second.value;
        const auto& parameters = it->second.parameters;
        // Placeholders are filled only when the reference passes arguments, and then missing ones
        // take their defaults. With parameters w=1,h=2 and the value {w}x{h}, passing just 5 gives
        // 5x2.
        if (!arguments.empty())
            for (size_t i = 0; i < parameters.size(); ++i)
                stringhelper::replace(value, "{" + parameters[i].first + "}",
                                      i < arguments.size() ? arguments[i] : parameters[i].second);
        // Each expansion pays for the bytes it copies, once: the result is never longer than the text and them.
        if (budget.expansions == 0 || value.size() > budget.bytes) {
            budget.leave_exhausted(name);
            pos = open + 1;
            continue;
        }
        --budget.expansions;
        budget.bytes -= value.size();
        // The value is resolved by itself and never rescanned together with its surroundings, so a
        // reference cannot form across the border between the two.
        value = resolve_references(value, depth + 1, budget);
        out.append(text, copied, open - copied);
        out += value;
        copied = pos = end + 1;
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// Joins lines that end in a blank and a backslash with the line after them (which may continue in turn).
std::vector<std::string> join_continued(const std::vector<std::string>& lines) {
    // The blank before the backslash is required: a line ending in "a \" continues, one ending in
    // "dir\" does not.
    auto continues = [](const std::string& l) {
        return l.size() > 1 && l.back() == '\\' && stringhelper::isWS(l[l.size() - 2]);
    };
    std::vector<std::string> joined;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        for (bool more = continues(line); more;) {
            // Only the backslash goes; the blank before it stays and separates the parts, so
            // "#define x a \" followed by "b" becomes "#define x a b". On the last line the
            // backslash is dropped with nothing to join.
            line.pop_back();
            if (i + 1 >= lines.size()) break;
            const std::string& next = lines[++i];
            more = continues(next);
            line += next;
        }
        joined.push_back(std::move(line));
    }
    return joined;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Documents

JSONFile::JSONFile() {
    // A document made without a name starts with an empty object, so Get has a map to fill before
    // Write.
    Clean();
}

JSONFile::JSONFile(const std::string& name, bool load) : filename(name) {
    // Clean is not called here: without load, a tree exists only after a later Load or Clean.
    if (load) Load();
}

JSONFile::~JSONFile() {
    // The monitor was given this object's raw address, so the registration has to end before the
    // object does.
    UnregisterCallback();
}

bool JSONFile::Load(const std::string& name) {
    filename = name;
    return Load();
}

bool JSONFile::Load() {
    // LoadContent registers again for the files it opens, so the old registrations go first; a
    // file no longer included then stops triggering reloads.
    UnregisterCallback();
    if (filename.empty()) return false;
    // The old tree is dropped before reading, so a failed load leaves no tree rather than the
    // previous one.
    root = nullptr;
    changed = watching = false;
    std::string text;
    if (!LoadContent(filename, text)) return false;

    const size_t first = text.find_first_not_of(" \t\r\n");
    // The text is already preprocessed here, so #inherit may follow definitions or come from an
    // include, as long as it is the first thing left. Only this document's line is followed; the
    // parent's text goes straight to the parser.
    if (first != std::string::npos && text.compare(first, 8, "#inherit") == 0) {
        const size_t eol = text.find_first_of("\r\n", first);
        const std::string parent = stringhelper::trim(
            text.substr(first + 8, eol == std::string::npos ? std::string::npos : eol - first - 8));
        text.erase(0, eol == std::string::npos ? text.size() : eol);
        std::string parenttext;
        // The parent is read after this document, so definitions made here steer the parent's
        // conditionals and references, while this document's own references were resolved before
        // the parent's definitions existed.
        if (LoadContent(parent, parenttext)) {
            root = JSON::Parse(parenttext.c_str());
            if (root) {
                const resptr<JSONValue> own = JSON::Parse(text.c_str());
                // The document is merged onto the parent, so its values win. If its own text does
                // not parse, the parent stands alone.
                if (own) mergeJSON(own, root);
            }
        }
    }
    // Reached without a tree when there is no #inherit line, or when the parent could not be
    // opened or parsed; the document's own text then counts alone.
    if (!root) root = JSON::Parse(text.c_str());
    changed = false;
    return root;
}

void JSONFile::ReportUnusable(const char* consequence) const {
    AssetHelper::ReportFileProblem(
        filename, AssetHelper::FileExists(filename) ? "holds no JSON object" : nullptr, consequence);
}

JSONValue::JSONObject* JSONFile::Get() {
    // The pointer leads into the current tree, so do not keep it across a Load or Clean.
    return root ? &root->AsObject() : nullptr;
}

void JSONFile::Clean() {
    root.create(JSONValue::JSONObject());
}

// Bit 1 appends a zero byte; bit 2 or bit 4 selects the packed form, with bit 4 also passed on to
// compress. The zero byte is added before packing, so the stored size includes it.
void JSONFile::Write(int flags) {
    if (filename.empty() || !root) return;
    SDL_RWops* rw = AssetHelper::OpenFile(filename, "wb", 0);
    if (!rw) return;
    std::string text = root->Stringify();
    if (flags & 1) text.push_back('\0');
    if (!text.empty() && (flags & 6)) {
        // compress sizes its buffer by LZ4's bound: a smaller one left incompressible text silently
        // unwritten.
        const compression::packed_t packed =
            compression::compress(text.data(), text.size(), (flags & 4) != 0);
        // The header has only 32 bits for the unpacked size. Its two little-endian words must
        // match what decompress reads.
        if (!packed.first.empty() && text.size() <= UINT32_MAX) {
            SDL_WriteLE32(rw, packed_magic);
            SDL_WriteLE32(rw, uint32_t(text.size()));
            SDL_RWwrite(rw, packed.first.data(), 1, packed.first.size());
        }
    } else if (!text.empty()) {
        SDL_RWwrite(rw, text.data(), 1, text.size());
    }
    SDL_RWclose(rw);
}

// Meant for polling: true means that a change was seen and a reload tried, not that the reload
// succeeded.
bool JSONFile::checkNewVersion() {
    if (filename.empty() || !changed) return false;
    Load();
    return true;
}

void JSONFile::UnregisterCallback() {
    if (!watching) return;
    AssetHelper::UnregisterFileMonitoringCallback(&filechangecallback, this);
    watching = false;
}

void JSONFile::filechangecallback(const std::string&, void* data) {
    // Only the flag is set, so a change notice does not replace the tree while other code holds
    // pointers into it.
    if (data) static_cast<JSONFile*>(data)->changed = true;
}

void JSONFile::watchFile(const std::string& name) {
    // Called for each file LoadContent opens, so a change to an include or a parent marks this
    // document too.
    AssetHelper::RegisterFileMonitoringCallback(name, &filechangecallback, this);
    watching = true;
}

std::string JSONFile::decompress(const char* data, int length) {
    // The header takes 8 bytes and at least one byte of data must follow. An empty result tells
    // LoadContent that the text is not packed and stays as read.
    if (!data || length <= 8) return std::string();
    uint32_t magic = 0, size = 0;
    std::memcpy(&magic, data, 4);
    std::memcpy(&size, data + 4, 4);
    if (SDL_SwapLE32(magic) != packed_magic) return std::string();
    // The safe decoder with the block's own length; a claimed size no block could unpack to is refused.
    const compression::bytes_t text =
        compression::decompress(data + 8, static_cast<unsigned long>(length - 8), SDL_SwapLE32(size));
    return std::string(text.begin(), text.end());
}

bool JSONFile::LoadContent(std::string name, std::string& out) {
    SDL_RWops* rw = AssetHelper::OpenFile(name, "rb", 0);
    if (!rw) return false;
    watchFile(name);
    out = AssetHelper::read_file_to_string(rw);

    // An empty chain marks the outermost call. Nested includes keep drawing on the same count,
    // while a parent document, loaded after the chain has emptied, starts afresh.
    if (includechain.empty()) {
        includesleft = include_budget;
        includesexhausted = false;
    }
    includechain.push_back(stringhelper::fixup(name));

    // A leading UTF-8 byte order mark would otherwise hide the packed header here and #inherit in
    // Load, which both have to come first.
    if (out.size() > 2 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    std::string unpacked = decompress(out.data(), int(std::min<size_t>(out.size(), INT_MAX)));
    if (!unpacked.empty()) out.swap(unpacked);

    for (size_t p = 0; (p = out.find(commentkey, p)) != std::string::npos;) {
        const size_t eol = out.find_first_of("\r\n", p);
        // Comments go before includes are expanded, so a commented-out include is not loaded. The
        // line break stays, which keeps the next line separate.
        out.erase(p, eol == std::string::npos ? std::string::npos : eol - p);
    }
    stringhelper::replace(out, includekey_old, includekey, true);

    // Inserted text is scanned again, so a definition's value may hold further includes.
    for (size_t p = 0; (p = out.find(includekey, p)) != std::string::npos;) {
        const size_t eol = out.find_first_of("\r\n", p);
        const size_t end = eol == std::string::npos ? out.size() : eol;
        // Everything up to the line's end belongs to the argument, and text before the key is
        // kept: in "a": #include "b.json" only the part from #include on is replaced. A comma
        // after the inserted value must stand on the next line.
        std::string argument = out.substr(p + includekey.size(), end - p - includekey.size());
        argument.erase(
            std::remove_if(argument.begin(), argument.end(), [](char c) { return c == '"' || c == '\''; }),
            argument.end());
        stringhelper::trim_inplace(argument);

        std::string content;
        std::string file;
        if (includesleft == 0) {
            // Each expansion costs one: text that keeps producing includes would loop for ever.
            if (!includesexhausted)
                SDL_Log("JSONFile: too many includes in %s, the rest insert nothing",
                        includechain.front().c_str());
            includesexhausted = true;
        } else {
            // Includes are expanded before this file's own conditionals and definitions run. An
            // include inside a false #ifdef is therefore still loaded, and a define: or
            // definefile: name must come from an earlier file or include, not from a #define in
            // this same text.
            --includesleft;
            if (has_prefix(argument, includedefinefilekey))
                file = getPreprocessVar(argument.substr(includedefinefilekey.size()));
            else if (has_prefix(argument, includedefinekey))
                content = getPreprocessVar(argument.substr(includedefinekey.size()));
            else
                file = argument;
        }
        if (!file.empty()) {
            // Names are compared in the same fixed-up form as those pushed on the chain. If a
            // includes b and b includes a, the chain is a, b and the second a is skipped.
            const std::string key = stringhelper::fixup(file);
            if (includechain.size() >= max_include_depth ||
                std::find(includechain.begin(), includechain.end(), key) != includechain.end())
                SDL_Log("JSONFile: include of %s skipped: it would nest without end", file.c_str());
            else
                LoadContent(file, content);
        }
        // A skipped or unopened include leaves content empty, so its line is removed and the
        // search always gets past it.
        out.replace(p, end - p, content);
    }
    // The chain holds only files still being expanded, so one file may be included several times
    // side by side; only nesting inside itself is refused.
    includechain.pop_back();

    // Without conditionals, definitions or backslashes the line pass has nothing to do, and the
    // text keeps its layout. Any backslash, even a JSON escape, takes the longer way.
    if (out.find("#if") == std::string::npos && out.find("#def") == std::string::npos &&
        out.find(undefkey) == std::string::npos && out.find('\\') == std::string::npos) {
        resolvereferences(out);
        return true;
    }

    std::vector<std::string> lines;
    for (size_t start = 0; start < out.size();) {
        size_t lf = out.find('\n', start);
        if (lf == std::string::npos) lf = out.size();
        if (lf > start) {
            lines.push_back(out.substr(start, lf - start));
            // Directives are recognised only at the start of a line, so trimming is what lets them
            // be indented. Empty lines are dropped.
            stringhelper::trim_inplace(lines.back());
        }
        start = lf + 1;
    }
    // Joining comes first, so that a #define spread over several lines reaches the preprocessor as
    // one.
    lines = join_continued(lines);
    out.clear();
    preprocess(lines, 0, true, out);
    // References are resolved after all definitions have run, so the last one applies throughout
    // the file: with a defined as 1, then used, then defined as 2, the use gives 2.
    resolvereferences(out);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// The preprocessor

void JSONFile::definePreprocessVar(const std::string& name, unsigned n) {
    definePreprocessVar(name, n == 0 ? "0" : n == 1 ? "1" : std::to_string(n), {});
}

void JSONFile::definePreprocessVar(const std::string& name, const std::string& value,
                                   const std::vector<std::pair<std::string, std::string>>& parameters) {
    // A repeated definition replaces both value and parameters.
    preprocessordefines[name] = preprocessordef_t{value, parameters};
}

void JSONFile::undefPreprocessVar(const std::string& name) {
    preprocessordefines.erase(name);
}

bool JSONFile::ifdefPreprocessVar(const std::string& name) {
    return preprocessordefines.count(name) != 0;
}

std::string JSONFile::getPreprocessVar(const std::string& name) {
    const auto it = preprocessordefines.find(name);
    // The value comes back raw, with placeholders and references unresolved. An undefined name and
    // an empty value look the same; ifdefPreprocessVar tells them apart.
    return it == preprocessordefines.end() ? std::string() : it->second.value;
}

void JSONFile::ResetPreprocessor() {
    // Definitions made by documents and by code go too; the platform names return at the next
    // conditional.
    preprocessordefines.clear();
    preprocessorinitialised = false;
}

void JSONFile::initpreprocessor() {
    preprocessorinitialised = true;
    const int type = PlatformUtils::GetDeviceType();
    const struct {
        const char* name;
        bool holds;
    } predefined[] = {
        {"android", PlatformUtils::IsAndroid()},
        {"ios", PlatformUtils::IsIos()},
        {"amazon", type == 6},
        {"win32", type == 5},
        {"ouya", type == 7},
        {"samsung", type == 8 || type == 9},
        {"osx", type == 10},
        {"tablet", PlatformUtils::IsTablet()},
        {"emscripten", PlatformUtils::IsEmscripten()},
    };
    // A platform name that holds is set to 1 even if a document gave it another value earlier.
    for (const auto& p : predefined)
        if (p.holds) definePreprocessVar(p.name, 1u);
}

bool JSONFile::preprocesseval(const std::string& line, bool isifdef) {
    if (!preprocessorinitialised) initpreprocessor();
    const std::vector<std::string> words = split_words(line);
    // A conditional without a name is treated as testing an undefined one: #ifdef fails and
    // #ifndef holds.
    if (words.size() < 2) return !isifdef;
    // The name is lowered before the lookup, so #ifdef Android finds the predefined android.
    const bool defined = ifdefPreprocessVar(stringhelper::to_lower(words[1]));
    return isifdef ? defined : !defined;
}

size_t JSONFile::preprocess(const std::vector<std::string>& lines, size_t index, bool active,
                            std::string& out) {
    // One frame per open conditional block: a loop rather than recursion, so deep nesting cannot exhaust the
    // stack.
    struct block_t {
        bool active;
        int skipped; // nested blocks skipped while inactive
    };
    // The bottom frame stands for the caller's level and has no #ifdef of its own.
    std::vector<block_t> blocks{{active, 0}};
    size_t i = index;
    while (i < lines.size()) {
        const std::string& line = lines[i++];
        // push_back and pop_back can invalidate this reference, so it is fetched anew for each
        // line and not used after either call.
        block_t& block = blocks.back();
        if (block.active && (has_prefix(line, definekey) || has_prefix(line, undefkey))) {
            define_line(line);
        } else if (block.skipped == 0 && has_prefix(line, elsekey)) {
            // Only an #else of the innermost tracked block counts; one belonging to a skipped
            // nested block fails the test and is dropped.
            block.active = !block.active;
        } else if (has_prefix(line, ifdefkey) || has_prefix(line, ifndefkey)) {
            if (block.active) {
                const bool condition = preprocesseval(line, has_prefix(line, ifdefkey));
                // A frame is pushed only inside an active block, so the condition alone decides
                // and need not be combined with the outer state.
                blocks.push_back({condition, 0});
            } else {
                ++block.skipped;
            }
        } else if (has_prefix(line, endifkey)) {
            // Below an inactive block, a nested #ifdef raises skipped to 1 and its #endif brings
            // it back to 0. The next #endif makes it -1, which closes the block itself.
            if (--block.skipped < 0) {
                blocks.pop_back();
                // An #endif that matches no opening line closes the bottom frame and ends the
                // pass, returning the index after it.
                if (blocks.empty()) return i;
            }
        } else if (block.active) {
            out += line;
            out += '\n';
        }
    }
    return i;
}

void JSONFile::resolvereferences(std::string& text) {
    if (text.find('%') == std::string::npos) return;
    // Each text gets a fresh budget. An included file was resolved on its own first, so references
    // it left open are tried again here as part of the including text.
    reference_budget_t budget;
    text = resolve_references(text, 0, budget);
}

// ---------------------------------------------------------------------------------------------------------
// Trees

namespace {
// These outlive any document, so the getters can return their addresses as defaults.
const std::string empty_text;
const bool false_value = false;
const double zero_value = 0.0;
} // namespace

resptr<JSONValue> JSONFile::getValue(const resptr<JSONValue>& root, const std::string& path) {
    const std::vector<std::string> pieces = stringhelper::explode("/", path);
    if (pieces.empty()) return {};
    JSONValue* v = root;
    for (const std::string& piece : pieces) {
        if (!v) return {};
        if (v->IsObject()) {
            const auto it = v->AsObject().find(piece);
            v = it == v->AsObject().end() ? nullptr : static_cast<JSONValue*>(it->second);
        } else if (v->IsArray()) {
            // In "items/2/name" the 2 picks the third element. A piece that is not a number counts
            // as 0, and -1 turns into a huge unsigned index that fails the range check.
            const unsigned index = unsigned(std::atoi(piece.c_str()));
            v = index < v->AsArray().size() ? static_cast<JSONValue*>(v->AsArray()[index]) : nullptr;
        } else {
            return {};
        }
    }
    return v;
}

const std::string* JSONFile::getString(const resptr<JSONValue>& root, const std::string& path, bool orEmpty) {
    const resptr<JSONValue> v = getValue(root, path);
    // The string belongs to the tree, not to the local v, so the pointer is good only while that
    // node lives and keeps its value.
    if (v && v->IsString()) return &v->AsString();
    return orEmpty ? &empty_text : nullptr;
}

const bool* JSONFile::getBool(const resptr<JSONValue>& root, const std::string& path, bool orFalse) {
    const resptr<JSONValue> v = getValue(root, path);
    if (v && v->IsBool()) return &std::as_const(*v).AsBool();
    return orFalse ? &false_value : nullptr;
}

const double* JSONFile::getNumber(const resptr<JSONValue>& root, const std::string& path, bool orZero) {
    const resptr<JSONValue> v = getValue(root, path);
    if (v && v->IsNumber()) return &std::as_const(*v).AsNumber();
    return orZero ? &zero_value : nullptr;
}

JSONValue::JSONObject* JSONFile::getObject(const resptr<JSONValue>& root, const std::string& path) {
    const resptr<JSONValue> v = getValue(root, path);
    return v && v->IsObject() ? &v->AsObject() : nullptr;
}

JSONValue::JSONArray* JSONFile::getArray(const resptr<JSONValue>& root, const std::string& path) {
    const resptr<JSONValue> v = getValue(root, path);
    return v && v->IsArray() ? &v->AsArray() : nullptr;
}

void JSONFile::readArrayStr(const resptr<JSONValue>& value, std::vector<std::string>& out) {
    // Cleared first, so a missing value or one of another kind leaves an empty list. A single
    // string counts as a list of one.
    out.clear();
    if (!value) return;
    if (value->IsString()) {
        out.push_back(value->AsString());
        return;
    }
    if (!value->IsArray()) return;
    for (const resptr<JSONValue>& e : value->AsArray())
        if (e && e->IsString()) out.push_back(e->AsString());
}

void JSONFile::readArrayNum(const resptr<JSONValue>& value, std::vector<float>& out) {
    out.clear();
    if (!value) return;
    if (value->IsNumber()) {
        // Numbers are held as double and narrowed to float here.
        out.push_back(float(value->AsNumber()));
        return;
    }
    if (!value->IsArray()) return;
    for (const resptr<JSONValue>& e : value->AsArray())
        if (e && e->IsNumber()) out.push_back(float(e->AsNumber()));
}

void JSONFile::readArrayStr(const JSONValue::JSONObject& map, const std::string& key,
                            std::vector<std::string>& out, bool clearIfMissing) {
    // With clearIfMissing false, defaults already in out survive a missing key, but a key with a
    // value of the wrong kind still empties it.
    const auto it = map.find(key);
    if (it != map.end())
        readArrayStr(it->second, out);
    else if (clearIfMissing)
        out.clear();
}

void JSONFile::readArrayNum(const JSONValue::JSONObject& map, const std::string& key, std::vector<float>& out,
                            bool clearIfMissing) {
    const auto it = map.find(key);
    if (it != map.end())
        readArrayNum(it->second, out);
    else if (clearIfMissing)
        out.clear();
}

resptr<JSONValue>& JSONFile::mergeJSON(const resptr<JSONValue>& src, resptr<JSONValue>& dst) {
    // Merges src into dst, with src winning. Nodes taken over are shared, not copied, so a later
    // change through one tree shows in the other; clone src first to keep them apart.
    if (!src) return dst;
    if (src->IsObject() && dst && dst->IsObject()) {
        JSONValue::JSONObject& members = src->AsObject();
        const auto marker = members.find("_override");
        // NaN counts as set: it is not 0.
        if (marker != members.end() && marker->second && marker->second->IsNumber() &&
            !(marker->second->AsNumber() == 0.0)) {
            // A set marker replaces the whole object: {"_override": 1, "a": 2} over {"b": 3} gives
            // {"a": 2}, where merging would keep b. The marker is erased from src itself, so
            // merging changes the source.
            members.erase(marker);
            dst = src;
            return dst;
        }
        JSONValue::JSONObject& target = dst->AsObject();
        for (const auto& [key, value] : members) {
            const auto it = target.find(key);
            if (it == target.end()) {
                if (value) target.emplace(key, value);
            } else {
                // The slot is passed by reference, so a replaced member lands in the target
                // directly. A null source leaves the existing member alone.
                mergeJSON(value, it->second);
            }
        }
        return dst;
    }
    if (src->IsArray() && dst && dst->IsArray()) {
        JSONValue::JSONArray& items = src->AsArray();
        if (!items.empty() && items.front() && items.front()->IsString() &&
            items.front()->AsString() == "_override") {
            // ["_override", 9] over [1, 2, 3] gives [9].
            items.erase(items.begin());
            dst = src;
            return dst;
        }
        JSONValue::JSONArray& target = dst->AsArray();
        // Arrays merge by position and never shrink: [9] over [1, 2, 3] gives [9, 2, 3]. Slots
        // added here start null and are filled by the loop.
        if (target.size() < items.size()) target.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            mergeJSON(items[i], target[i]);
        return dst;
    }
    // Reached for plain values, for differing kinds and for an empty dst: the source simply takes
    // the place.
    dst = src;
    return dst;
}

resptr<JSONValue> JSONFile::cloneJSON(const resptr<JSONValue>& value) {
    if (!value) return {};
    resptr<JSONValue> copy;
    // This copies one node, whose children are still those of the original; the loops below
    // replace each with its own clone. They run for all kinds, so AsArray and AsObject must give
    // nothing to walk on other values.
    copy.create(*value);
    for (resptr<JSONValue>& e : copy->AsArray())
        e = cloneJSON(e);
    for (auto& [key, member] : copy->AsObject())
        member = cloneJSON(member);
    return copy;
}
