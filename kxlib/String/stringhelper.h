// Free functions on byte strings: paths and file names, ASCII case, trimming, splitting, search and replace,
// printf-style formatting, a wildcard matcher, UTF-8 positions and small number conversions. Stateless.
#pragma once

#include <string>
#include <vector>

namespace stringhelper {

// Paths and file names; a separator is '/' or a backslash unless said otherwise.
std::string get_extension(const std::string& s);
std::string remove_extension(const std::string& s);
std::string replace_extension(const std::string& s, const std::string& ext);
std::string get_path(const std::string& s, bool with_separator = false);
std::string get_filename(const std::string& s);
std::string get_relative(const std::string& s, const std::string& base);
bool is_path_absolute(const std::string& s);
// The form in which file names are compared and opened: ASCII lower case, '/' separators.
std::string fixup(const std::string& s);
// True when s is already in fixup form.
bool validate(const std::string& s);
// Drops one trailing '/' (a trailing backslash stays).
std::string trimSlash(const std::string& s);
// Applies ".." components; the result uses '/' separators when anything had to be resolved.
std::string resolve_relative_path(const std::string& s);

// ASCII case and character classes; other bytes, UTF-8 included, pass unchanged.
std::string to_lower(const std::string& s);
std::string to_upper(const std::string& s);
bool isWS(const char& ch);
bool isAlphaNumeric(const char& ch);
bool has_prefix(const std::string& s, const std::string& p);
bool has_postfix(const std::string& s, const std::string& p);
// "vector<int>" -> "int".
std::string get_template_type_name(const std::string& s);

// A string of whitespace only is left unchanged.
void trim_inplace(std::string& s, bool left = true, bool right = true);
std::string trim(const std::string& s, bool left = true, bool right = true);

// Splits text into out (cleared first); whole: delimiters is one delimiter, else each of its bytes is one.
// Pieces are trimmed; quote (0 for none) keeps delimiters between quote characters inside one piece.
// positions, when given, receives the byte offset of each piece.
void explode(const std::string& delimiters, const std::string& text, std::vector<std::string>& out,
             bool whole = true, bool keep_empty = false, std::vector<unsigned long>* positions = nullptr,
             char quote = 0);
std::vector<std::string> explode(const std::string& delimiters, const std::string& text, bool whole = true,
                                 bool keep_empty = false, char quote = 0);
// Splits at a whole delimiter into trimmed pieces, dropping blank ones (explode keeps a blank piece as it is).
std::vector<std::string> explode_nonblank(const std::string& delimiter, const std::string& text);
std::string join(const std::string& separator, const std::vector<std::string>& parts);

// Replaces from by to in place, left to right; inserted text is never rescanned.
void replace(std::string& s, const std::string& from, const std::string& to, bool whole_word = false);
// '?' matches one byte, '*' any run of bytes; the whole text must match.
bool match_pattern(const std::string& text, const std::string& pattern);

// printf-style formatting into a string of any length; "" when the arguments cannot be formatted.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Formatting cut to at most size - 1 bytes.
std::string format(int size, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
std::string from_uint32(unsigned v);
// Non-digit bytes count as 0; more than eight digits keep the low 32 bits.
unsigned from_hex(const std::string& s);
// Lower-case hexadecimal digits only.
int hexdigit(const char& ch);
// Replaces \uXXXX escapes by their UTF-8 encoding; surrogate escapes stay as they are.
std::string escaped_unicode_to_utf8(const std::string& s);

// UTF-8 positions: a continuation byte is 10xxxxxx, every other byte begins a character.
// Characters beginning within the first bytes bytes.
int utf8_get_offset_pos(const std::string& s, int bytes);
// Byte offset at which character number chars begins (the length of s when it has fewer characters).
int utf8_get_pos_offset(const std::string& s, int chars);
std::string utf8_cut_chars(const std::string& s, int n);
// The first n bytes, shortened so as not to end inside a character.
std::string utf8_cut_bytes(const std::string& s, int n);

} // namespace stringhelper
