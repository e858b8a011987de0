// CString: copy-on-write text blocks; see the header.
#include "sources_base/world/cstr.h"

#include "kxlib/String/stringhelper.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

namespace {

// The shared empty text: four 32-bit words -1, 0, 0, 0, the last one holding the terminator.
struct EmptyBlock {
    // The characters follow the header directly, as in an allocated block, so GetData() works on
    // the empty text too.
    CStringData header;
    char chars[4];
};
// The count of -1 never changes: releasing code compares the address first, and copying code
// treats a negative count as "do not share".
EmptyBlock rgInitData = {{-1, 0, 0}, {0, 0, 0, 0}};

bool is_white(char c) {
    // Bytes from 128 up are never white space.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// The empty text is recognised by this address, not by its length: a string trimmed to nothing
// still owns a private block of length 0.
CStringData* afxDataNil = &rgInitData.header;
char* afxPchNil = rgInitData.chars;
const char afxChNil = 0;

// Built on the first call, so it can also be used during static initialisation.
const CString& AfxGetEmptyString() {
    static const CString empty;
    return empty;
}

// ---------------------------------------------------------------------------------------------------------
// Internal operations

int CString::SafeStrlen(const char* text) { return text ? int(std::strlen(text)) : 0; }

// Overwrites m_pchData without releasing the old block; the caller must have released it or kept
// its pointer. The new block has count 1, length and capacity n and a terminator, but its
// characters are not set. For n of 0 or less the string takes the shared empty text.
void CString::AllocBuffer(int n) {
    if (n <= 0) {
        Init();
        return;
    }
    char* block = new char[sizeof(CStringData) + size_t(n) + 1];
    CStringData* data = new (block) CStringData{1, n, n};
    data->data()[n] = 0;
    m_pchData = data->data();
}

// The empty text is static and must never be deleted. A locked block goes from -1 to -2 and is
// therefore freed like one whose last owner leaves.
void CString::Release(CStringData* data) {
    if (data == afxDataNil) return;
    if (--data->refCount <= 0) {
        data->~CStringData();
        delete[] reinterpret_cast<char*>(data);
    }
}

void CString::Release() {
    Release(GetData());
    Init();
}

// Gives this string a block of its own before a change in place. A count of 1 or -1 already means
// a single owner. The old block can still be read after the decrement, because another string
// holds it. The copy is cut to the length, so spare capacity is lost.
void CString::CopyBeforeWrite() {
    CStringData* data = GetData();
    if (data->refCount > 1) {
        --data->refCount;
        AllocBuffer(data->length);
        std::memcpy(m_pchData, data->data(), size_t(data->length) + 1);
    }
}

// Makes room for n characters in an unshared block without keeping the text; only for callers that
// overwrite everything. An empty string asked for 0 stays on the shared empty text.
void CString::AllocBeforeWrite(int n) {
    if (GetData()->refCount > 1 || n > GetData()->capacity) {
        Release();
        AllocBuffer(n);
    }
}

void CString::AssignCopy(int n, const char* text) {
    AllocBeforeWrite(n);
    // The empty text only ever receives a length of 0, which it holds already.
    if (GetData() == afxDataNil) return;
    // The source may lie inside this very block (a private block is kept when large enough).
    std::memmove(m_pchData, text, size_t(n));
    // The capacity stays as it was, so a shorter text leaves room for later appends.
    GetData()->length = n;
    m_pchData[n] = 0;
}

// dest must not own a block yet, since its pointer is replaced without a release. extraLength
// characters are counted in the length but left unset, for the caller to fill.
void CString::AllocCopy(CString& dest, int copyLength, int copyIndex, int extraLength) const {
    const int total = copyLength + extraLength;
    if (total == 0) {
        dest.Init();
        return;
    }
    dest.AllocBuffer(total);
    std::memcpy(dest.m_pchData, m_pchData + copyIndex, size_t(copyLength));
}

// Also replaces the pointer without releasing: operator+ calls it on a new string, and
// ConcatInPlace releases the old block itself. If both parts are empty the string is left
// unchanged.
void CString::ConcatCopy(int length1, const char* text1, int length2, const char* text2) {
    const int total = length1 + length2;
    if (total <= 0) return;
    AllocBuffer(total);
    std::memcpy(m_pchData, text1, size_t(length1));
    std::memcpy(m_pchData + length1, text2, size_t(length2));
}

// Appends in place only when the block is unshared and has room. "abc" with capacity 3 plus "de"
// moves to a block of 5; with capacity 8 it stays where it is. As growth leaves no reserve, a loop
// of appends reallocates each time unless GetBuffer reserved space first.
void CString::ConcatInPlace(int n, const char* text) {
    if (n == 0) return;
    CStringData* data = GetData();
    if (data->refCount > 1 || data->length + n > data->capacity) {
        // Grown to exactly the new length; the old block is read before it is released.
        ConcatCopy(data->length, m_pchData, n, text);
        Release(data);
    } else {
        std::memcpy(m_pchData + data->length, text, size_t(n));
        data->length += n;
        m_pchData[data->length] = 0;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Construction and assignment

CString::CString(const CString& source) {
    // Shares the block unless its count is negative. A locked block may be written through its raw
    // pointer, so the new string takes a copy of the text.
    if (source.GetData()->refCount >= 0) {
        m_pchData = source.m_pchData;
        ++GetData()->refCount;
    } else {
        Init();
        *this = static_cast<const char*>(source.m_pchData);
    }
}

// A null pointer gives the empty string, as SafeStrlen counts it as 0.
CString::CString(const char* text) {
    Init();
    const int n = SafeStrlen(text);
    if (n) {
        AllocBuffer(n);
        std::memcpy(m_pchData, text, size_t(n));
    }
}

// Reads exactly n bytes without looking for a terminator, so the source must have that many;
// embedded zeros are kept.
CString::CString(const char* text, int n) {
    Init();
    if (n > 0) {
        AllocBuffer(n);
        std::memcpy(m_pchData, text, size_t(n));
    }
}

CString::CString(char c, int n) {
    Init();
    if (n > 0) {
        AllocBuffer(n);
        std::memset(m_pchData, c, size_t(n));
    }
}

CString::CString(int number) {
    Init();
    const std::string text = stringhelper::format("%d", number);
    AssignCopy(int(text.size()), text.c_str());
}

CString::~CString() {
    CStringData* data = GetData();
    if (data != afxDataNil && --data->refCount <= 0) {
        data->~CStringData();
        delete[] reinterpret_cast<char*>(data);
    }
}

// Equal pointers cover self-assignment as well as two strings that already share a block.
CString& CString::operator=(const CString& source) {
    if (m_pchData != source.m_pchData) {
        // The text is copied if either side is locked, so a locked target keeps its block as long
        // as the text fits. An empty source also counts as negative and takes this path with
        // length 0.
        if ((GetData()->refCount < 0 && GetData() != afxDataNil) || source.GetData()->refCount < 0) {
            AssignCopy(source.GetData()->length, source.m_pchData);
        } else {
            Release();
            m_pchData = source.m_pchData;
            ++GetData()->refCount;
        }
    }
    return *this;
}

CString& CString::operator=(const char* text) {
    AssignCopy(SafeStrlen(text), text ? text : &afxChNil);
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    CString s;
    s.ConcatCopy(a.GetData()->length, a.m_pchData, b.GetData()->length, b.m_pchData);
    return s;
}

CString operator+(const CString& a, const char* b) {
    CString s;
    s.ConcatCopy(a.GetData()->length, a.m_pchData, CString::SafeStrlen(b), b);
    return s;
}

CString operator+(const char* a, const CString& b) {
    CString s;
    s.ConcatCopy(CString::SafeStrlen(a), a, b.GetData()->length, b.m_pchData);
    return s;
}

CString& CString::operator+=(const char* text) {
    ConcatInPlace(SafeStrlen(text), text);
    return *this;
}

// A zero character is stored and counted too, though the functions that work up to the terminator
// will stop at it.
CString& CString::operator+=(char c) {
    ConcatInPlace(1, &c);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    ConcatInPlace(text.GetData()->length, text.m_pchData);
    return *this;
}

// ---------------------------------------------------------------------------------------------------------
// Buffer access

char* CString::GetBuffer(int n) {
    // Returns an unshared buffer for at least n characters with the present text kept. Writing
    // does not update the length; ReleaseBuffer must follow. For an empty string and n of 0 the
    // result is the shared empty text, which must not be written to.
    CStringData* data = GetData();
    if (data->refCount > 1 || n > data->capacity) {
        const int length = data->length;
        AllocBuffer(std::max(n, length));
        std::memcpy(m_pchData, data->data(), size_t(length) + 1);
        // AllocBuffer set the length to the whole capacity. With 3 characters and n of 10 it must
        // go back from 10 to 3.
        GetData()->length = length;
        Release(data);
    }
    return m_pchData;
}

// With -1 the length is taken from the terminator, so the writer must have placed one. Any other n
// must lie within the capacity, because the terminator is written at n.
void CString::ReleaseBuffer(int n) {
    CopyBeforeWrite();
    if (n == -1) n = int(std::strlen(m_pchData));
    if (GetData() == afxDataNil) return; // holds length 0 and its terminator already
    GetData()->length = n;
    m_pchData[n] = 0;
}

// When the text grows, the characters between the old length and n are unset until the caller
// fills them.
char* CString::GetBufferSetLength(int n) {
    GetBuffer(n);
    if (GetData() != afxDataNil) {
        GetData()->length = n;
        m_pchData[n] = 0;
    }
    return m_pchData;
}

// Moves to a block of exactly the text's length. The terminator is not copied because AllocBuffer
// has written it. Other owners of a shared block keep the old one.
void CString::FreeExtra() {
    CStringData* data = GetData();
    if (data->length != data->capacity) {
        AllocBuffer(data->length);
        std::memcpy(m_pchData, data->data(), size_t(data->length));
        Release(data);
    }
}

// GetBuffer(0) first detaches from other owners; the count of -1 then makes later copies duplicate
// the text instead of sharing it. The empty text cannot be locked.
char* CString::LockBuffer() {
    char* chars = GetBuffer(0);
    if (GetData() != afxDataNil) GetData()->refCount = -1;
    return chars;
}

// Belongs after LockBuffer only: it sets the count to 1 whatever it was, which would lose the
// other owners of a shared block.
void CString::UnlockBuffer() {
    if (GetData() != afxDataNil) GetData()->refCount = 1;
}

void CString::Empty() {
    if (GetData()->length == 0) return;
    // A locked string keeps its block and its lock and only gets length 0; otherwise the block is
    // let go.
    if (GetData()->refCount >= 0)
        Release();
    else
        *this = &afxChNil;
}

// ---------------------------------------------------------------------------------------------------------
// Queries

int CString::Compare(const char* text) const { return std::strcmp(m_pchData, text); }

int CString::CompareNoCase(const char* text) const { return strcasecmp(m_pchData, text); }

bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }

// Searches the stored length, so it sees past embedded zeros, unlike the text searches below.
// Looking for 0 gives the length, the terminator's place.
int CString::Find(char c) const {
    const int length = GetLength();
    if (c == 0) return length;
    const void* found = std::memchr(m_pchData, c, size_t(length));
    return found ? int(static_cast<const char*>(found) - m_pchData) : -1;
}

// An empty search text is found at 0.
int CString::Find(const char* text) const {
    const char* found = std::strstr(m_pchData, text);
    return found ? int(found - m_pchData) : -1;
}

int CString::FindOneOf(const char* set) const {
    const char* found = std::strpbrk(m_pchData, set);
    return found ? int(found - m_pchData) : -1;
}

int CString::ReverseFind(char c) const {
    // The last occurrence.
    const char* found = std::strrchr(m_pchData, c);
    return found ? int(found - m_pchData) : -1;
}

// ---------------------------------------------------------------------------------------------------------
// Substrings

CString CString::Mid(int first, int count) const {
    // Wide arithmetic keeps first + count from overflowing when count is near the int limit. On
    // "abcdef", Mid(4, 5) reaches 9, so n is cut to 2 and gives "ef"; Mid(9, 1) first gets n = -3,
    // which the next test turns into 0.
    const long long length = GetLength();
    long long f = first < 0 ? 0 : first;
    long long n = count < 0 ? 0 : count;
    if (f + n > length) n = length - f;
    if (f > length) n = 0;
    CString dest;
    AllocCopy(dest, int(n), int(f), 0);
    return dest;
}

CString CString::Mid(int first) const {
    // A negative first makes the count larger than the text: Mid(-2) on six characters asks for 8
    // from 0 and gets all six.
    const long long count = (long long)GetLength() - first;
    return Mid(first, int(std::clamp<long long>(count, 0, 0x7fffffff)));
}

CString CString::Left(int n) const {
    n = std::clamp(n, 0, GetLength());
    CString dest;
    AllocCopy(dest, n, 0, 0);
    return dest;
}

// Out-of-range counts are clamped: Right(2) of "abcdef" copies from index 4, Right(9) gives the
// whole text.
CString CString::Right(int n) const {
    n = std::clamp(n, 0, GetLength());
    CString dest;
    AllocCopy(dest, n, GetLength() - n, 0);
    return dest;
}

CString CString::SpanIncluding(const char* set) const { return Left(int(std::strspn(m_pchData, set))); }

// If no character of the set occurs, the whole text comes back.
CString CString::SpanExcluding(const char* set) const { return Left(int(std::strcspn(m_pchData, set))); }

// ---------------------------------------------------------------------------------------------------------
// Modifiers

void CString::SetAt(int i, char c) {
    // The index is not checked and must lie within the text. On an empty string a write would land
    // in the block that empty strings share.
    CopyBeforeWrite();
    m_pchData[i] = c;
}

void CString::MakeReverse() {
    CopyBeforeWrite();
    std::reverse(m_pchData, m_pchData + GetLength());
}

void CString::TrimLeft() {
    CopyBeforeWrite();
    const int length = GetLength();
    int skip = 0;
    while (skip < length && is_white(m_pchData[skip])) ++skip;
    // Returning here also keeps the shared empty text from being written.
    if (skip == 0) return;
    // The regions overlap, hence memmove; the extra byte is the terminator. For two blanks and
    // "ab", 3 bytes move and the length becomes 2.
    std::memmove(m_pchData, m_pchData + skip, size_t(length - skip) + 1);
    GetData()->length = length - skip;
}

void CString::TrimRight() {
    CopyBeforeWrite();
    int length = GetLength();
    const int old = length;
    while (length > 0 && is_white(m_pchData[length - 1])) --length;
    if (length == old) return;
    m_pchData[length] = 0;
    GetData()->length = length;
}

// ASCII letters only: Latin-1 letters keep their case.
void CString::MakeUpper() {
    CopyBeforeWrite();
    for (int i = 0; i < GetLength(); ++i)
        if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z') m_pchData[i] = char(m_pchData[i] - 'a' + 'A');
}

void CString::MakeLower() {
    CopyBeforeWrite();
    for (int i = 0; i < GetLength(); ++i)
        if (m_pchData[i] >= 'A' && m_pchData[i] <= 'Z') m_pchData[i] = char(m_pchData[i] - 'A' + 'a');
}

// ---------------------------------------------------------------------------------------------------------
// Arrays

void ConstructElements(CString* elements, int count) {
    // Expects raw memory: a string already living there would be overwritten without releasing its
    // block.
    for (int i = 0; i < count; ++i) new (&elements[i]) CString;
}

// Ends the strings but leaves the memory itself to the caller.
void DestructElements(CString* elements, int count) {
    for (int i = 0; i < count; ++i) elements[i].~CString();
}

void CopyElements(CString* dest, const CString* source, int count) {
    // The targets must already be constructed, as assignment releases their old blocks. Source and
    // target normally share text afterwards until one of them is changed.
    for (int i = 0; i < count; ++i) dest[i] = source[i];
}
