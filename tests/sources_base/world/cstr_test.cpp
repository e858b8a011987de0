/*
 * Checks the copy-on-write text class CString by looking behind the text at its block. GetData()
 * exposes refCount, length and capacity, so a test can tell a shared block from a copied one by
 * comparing pointers and counts. A positive refCount is the number of values on the block; -1
 * marks both the static empty block and a locked block, neither of which is counted. The tests go
 * from sharing through locking, growth and queries to the element helpers for raw arrays. Each
 * test builds its own values, and the static empty block is the one thing they have in common.
 */
#include "sources_base/world/cstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Takes the length from the value instead of stopping at the first zero byte, so a wrong length or
// an embedded zero shows up in a comparison.
std::string str(const CString& s) { return std::string(static_cast<const char*>(s), size_t(s.GetLength())); }

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Construction and sharing

TEST(CStringSharing, EmptyValuesShareTheStaticEmptyText) {
    CString a;
    CString b(a);
    CString c("");
    CString d(static_cast<const char*>(nullptr));
    CString e('x', 0);
    CString f("abc", 0);
    // Both sides already sit on the static block here, so the assignment must neither count nor
    // release it.
    b = a;
    for (const CString* s : {&a, &b, &c, &d, &e, &f}) {
        EXPECT_EQ(s->GetData(), afxDataNil);
        EXPECT_EQ(static_cast<const char*>(*s), afxPchNil);
    }
    // Six values use the block at this point and the count still reads -1, so users of the empty
    // text are not counted.
    EXPECT_EQ(afxDataNil->refCount, -1);
    EXPECT_EQ(afxDataNil->length, 0);
    EXPECT_EQ(afxPchNil[0], 0);
    EXPECT_TRUE(AfxGetEmptyString().IsEmpty());
}

TEST(CStringSharing, CopyThenWriteKeepsTheSourceUnchanged) {
    // Every writer makes its block private first.
    const std::pair<const char*, std::function<void(CString&)>> writers[] = {
        {"SetAt", [](CString& s) { s.SetAt(0, 'x'); }},
        {"MakeReverse", [](CString& s) { s.MakeReverse(); }},
        {"TrimLeft", [](CString& s) { s.TrimLeft(); }},
        {"TrimRight", [](CString& s) { s.TrimRight(); }},
        {"MakeUpper", [](CString& s) { s.MakeUpper(); }},
        {"append", [](CString& s) { s += "!"; }},
        {"append char", [](CString& s) { s += 'z'; }},
        {"assign text", [](CString& s) { s = "other"; }},
        {"GetBuffer", [](CString& s) { s.GetBuffer(2)[0] = 'q'; }},
        {"ReleaseBuffer", [](CString& s) { s.ReleaseBuffer(1); }},
        {"LockBuffer", [](CString& s) { s.LockBuffer()[0] = 'k'; }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        // The leading blank and the trailing tab give TrimLeft and TrimRight something to remove.
        CString source(" abc\t");
        CString copy(source);
        ASSERT_EQ(copy.GetData(), source.GetData());
        EXPECT_EQ(source.GetData()->refCount, 2);
        write(copy);
        EXPECT_EQ(str(source), " abc\t");
        // This holds for ReleaseBuffer too, although it only shortens the text: cutting a shared
        // block would cut the source as well.
        EXPECT_NE(copy.GetData(), source.GetData());
        EXPECT_EQ(source.GetData()->refCount, 1);
        // Only the LockBuffer row leaves the copy locked; the other rows make this call on an
        // unlocked value.
        copy.UnlockBuffer();
    }
}

TEST(CStringSharing, SetAtOnACopyLeavesBothBlocksPrivate) {
    CString source("abc");
    CString copy = source;
    copy.SetAt(1, 'X');
    EXPECT_EQ(str(source), "abc");
    EXPECT_EQ(str(copy), "aXc");
    EXPECT_EQ(source.GetData()->refCount, 1);
    EXPECT_EQ(copy.GetData()->refCount, 1);
}

TEST(CStringSharing, AssignmentSharesAndReleases) {
    CString a("first");
    CString b("second");
    // The block of "second" loses its only owner here, while the block of "first" goes from one
    // owner to two.
    b = a;
    EXPECT_EQ(b.GetData(), a.GetData());
    EXPECT_EQ(a.GetData()->refCount, 2);
    const CString& same = b;
    b = same; // assigned to itself: nothing happens
    // Still 2: self-assignment neither adds a share nor drops one.
    EXPECT_EQ(a.GetData()->refCount, 2);
    {
        CString c(a);
        EXPECT_EQ(a.GetData()->refCount, 3);
    }
    // The destructor of c gave its share back, 3 to 2, without disturbing the other two owners.
    EXPECT_EQ(a.GetData()->refCount, 2);
}

TEST(CStringSharing, AssigningTheEmptyTextKeepsAPrivateBlock) {
    CString s("0123456789");
    CStringData* block = s.GetData();
    // Assigning an empty text differs from calling Empty(): the value keeps its own block and its
    // capacity of 10, where Empty() on an unlocked value goes back to the static block.
    s = "";
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_EQ(block->capacity, 10);
    EXPECT_EQ(s[0], 0);
    s = "abc"; // a shorter text reuses the block too
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(str(s), "abc");
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetLength(), 0);
}

TEST(CStringSharing, AssigningAPartOfItselfKeepsTheText) {
    CString s("abcdef");
    // The source pointer lies inside the value's own block. The four characters from offset 2 fit
    // the capacity of 6, so they may move to the front of the same block; the copy has to cope
    // with the overlap, and the old block must not go away before it is read.
    s = static_cast<const char*>(s) + 2;
    EXPECT_EQ(str(s), "cdef");
}

TEST(CStringConstruction, FromCharactersNumbersAndRepeats) {
    EXPECT_EQ(str(CString(-7)), "-7");
    EXPECT_EQ(CString(-7).GetLength(), 2);
    EXPECT_EQ(str(CString(0)), "0");
    EXPECT_EQ(str(CString('x', 3)), "xxx");
    // A negative repeat count is treated like zero and gives the static empty block.
    EXPECT_EQ(CString('x', -1).GetData(), afxDataNil);
    // The explicit length of 5 carries the copy past the embedded zero: a, b, zero, c, d. The
    // capacity does not include the terminator, which sits at index 5.
    const CString withZero("ab\0cd", 5);
    EXPECT_EQ(withZero.GetLength(), 5);
    EXPECT_EQ(withZero.GetData()->capacity, 5);
    EXPECT_EQ(withZero[5], 0);
    EXPECT_EQ(str(CString("hello")), "hello");
    EXPECT_EQ(CString("hello").GetData()->capacity, 5);
}

// ---------------------------------------------------------------------------------------------------------
// Locked blocks

TEST(CStringLocking, ALockedBlockIsNeverShared) {
    CString locked("abcdef");
    locked.LockBuffer();
    // The same -1 as on the static empty block, so sharing code cannot read every negative count
    // as "empty".
    EXPECT_EQ(locked.GetData()->refCount, -1);

    // Whoever holds the pointer from LockBuffer may write through it at any time, so a copy needs
    // its own characters. Assignment from a locked value below follows the same rule.
    CString copy(locked);
    EXPECT_NE(copy.GetData(), locked.GetData());
    EXPECT_EQ(str(copy), "abcdef");

    CString assigned("x");
    assigned = locked;
    EXPECT_NE(assigned.GetData(), locked.GetData());
    EXPECT_EQ(str(assigned), "abcdef");

    // A fitting text is copied into the locked block.
    CStringData* block = locked.GetData();
    locked = CString("xyz");
    // Taking over the source's block would leave the pointer from LockBuffer pointing at the old
    // one. Three characters fit the capacity of 6, so the block and its lock both stay.
    EXPECT_EQ(locked.GetData(), block);
    EXPECT_EQ(str(locked), "xyz");
    EXPECT_EQ(block->refCount, -1);

    // Unlocking turns -1 back into a count of one owner, after which copies share again.
    locked.UnlockBuffer();
    EXPECT_EQ(locked.GetData()->refCount, 1);
    CString shared(locked);
    EXPECT_EQ(shared.GetData(), locked.GetData());
}

TEST(CStringLocking, EmptyOnALockedBlockKeepsTheBlock) {
    CString s("abc");
    s.LockBuffer();
    CStringData* block = s.GetData();
    // On an unlocked value this would switch to the static block; the lock keeps the block in
    // place and only the length drops to 0.
    s.Empty();
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(s.GetLength(), 0);
    // Destroying a locked value frees its block (a leak shows under the sanitizer).
}

TEST(CStringLocking, EmptyReleasesAnUnlockedBlock) {
    CString a("abc");
    CString b(a);
    // Only b's share is dropped: the count goes from 2 to 1 and a keeps its text.
    b.Empty();
    EXPECT_EQ(b.GetData(), afxDataNil);
    EXPECT_EQ(a.GetData()->refCount, 1);
    EXPECT_EQ(str(a), "abc");
}

// ---------------------------------------------------------------------------------------------------------
// Concatenation and buffers

TEST(CStringConcatenation, SumsGetBlocksOfExactlyTheirLength) {
    const CString a("abc");
    const CString empty;
    // One sum for each operand order: two values, value and plain text, plain text and value.
    const CString sums[] = {a + CString("de"), a + "de", "ab" + CString("cde")};
    for (const CString& s : sums) {
        EXPECT_EQ(str(s), "abcde");
        EXPECT_EQ(s.GetLength(), 5);
        EXPECT_EQ(s.GetData()->capacity, 5);
    }
    // A sum of length 0 uses the static block instead of allocating one.
    EXPECT_EQ((empty + "").GetData(), afxDataNil);
    EXPECT_EQ(str(empty + a), "abc");
}

TEST(CStringConcatenation, AppendingGrowsOnlyWhenTheCapacityIsExhausted) {
    CString s("ab");
    // Raises the capacity to 10 and leaves the length at 2. The three appends below bring the
    // length to 4, 5 and 8, all within that capacity, so the block must not change.
    s.GetBuffer(10);
    CStringData* block = s.GetData();
    EXPECT_EQ(block->capacity, 10);
    s += "cd";
    s += 'e';
    s += CString("fgh");
    EXPECT_EQ(s.GetData(), block);
    EXPECT_EQ(str(s), "abcdefgh");
    s += "ijk"; // 11 characters: a new block of exactly that length
    EXPECT_NE(s.GetData(), block);
    EXPECT_EQ(s.GetData()->capacity, 11);
    EXPECT_EQ(str(s), "abcdefghijk");
    s += "";
    EXPECT_EQ(s.GetLength(), 11);
}

TEST(CStringConcatenation, AppendingToItselfOrToASharedBlock) {
    CString s("abc");
    // The appended text is the block being outgrown: 3 + 3 characters exceed the capacity of 3.
    // The old characters must stay readable until both halves are copied.
    s += s;
    EXPECT_EQ(str(s), "abcabc");
    CString shared(s);
    shared += "!";
    EXPECT_EQ(str(s), "abcabc");
    EXPECT_EQ(str(shared), "abcabc!");
    CString empty;
    // The value starts on the static block, which all empty values use, so the character has to go
    // into a new block.
    empty += 'x';
    EXPECT_EQ(str(empty), "x");
}

TEST(CStringBuffer, GetReleaseAndFreeExtra) {
    CString s("abc");
    char* chars = s.GetBuffer(8);
    EXPECT_EQ(s.GetData()->capacity, 8);
    EXPECT_EQ(s.GetLength(), 3);
    // Seven characters and the terminator fit the capacity of 8. Writing through the pointer does
    // not update the stored length, which stays 3 until ReleaseBuffer() measures the text up to
    // its zero byte.
    std::strcpy(chars, "abcdefg");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 7);
    s.ReleaseBuffer(2);
    EXPECT_EQ(str(s), "ab");
    // Cuts the capacity from 8 to the length, 2. Pointers taken from GetBuffer before this call
    // should no longer be used.
    s.FreeExtra();
    EXPECT_EQ(s.GetData()->capacity, 2);
    EXPECT_EQ(str(s), "ab");

    // Sets the length and the terminator at once, so no ReleaseBuffer is needed. The characters at
    // 2 and 3 have no defined value until they are written.
    char* set = s.GetBufferSetLength(4);
    set[2] = 'c';
    set[3] = 'd';
    EXPECT_EQ(s.GetLength(), 4);
    EXPECT_EQ(set[4], 0);
    EXPECT_EQ(str(s), "abcd");

    CString empty("x");
    empty.ReleaseBuffer(0);
    // With length 0 there is nothing to keep, so the private block is given up for the static one.
    empty.FreeExtra();
    EXPECT_EQ(empty.GetData(), afxDataNil);
}

// ---------------------------------------------------------------------------------------------------------
// Queries and substrings

TEST(CStringQueries, FindAndCompare) {
    const CString s("abc");
    // The terminator takes part in the search for a single character, so looking for zero answers
    // the length.
    EXPECT_EQ(s.Find('\0'), 3);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.Find('c'), 2);
    EXPECT_EQ(s.Find("bc"), 1);
    EXPECT_EQ(s.Find("cb"), -1);
    // The argument is a set of characters: 'x' does not occur in the text, and 'c' is found at 2.
    EXPECT_EQ(s.FindOneOf("xc"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(CString("abca").ReverseFind('a'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);

    EXPECT_EQ(s.Compare("abc"), 0);
    EXPECT_LT(s.Compare("abd"), 0);
    EXPECT_GT(s.Compare("ab"), 0);
    EXPECT_EQ(s.CompareNoCase("ABC"), 0);
    EXPECT_TRUE(s == "abc");
    EXPECT_TRUE(s != "abd");
    EXPECT_TRUE(CString("b") > CString("a"));
    EXPECT_FALSE(CString("a") > CString("a"));
}

TEST(CStringSubstrings, ClipAsTheirTableSays) {
    const CString three("abc");
    const CString six("abcdef");
    // A negative start moves to 0 without shortening the count, so Mid(-2, 2) gives "ab". A count
    // past the end is cut to what is left. With INT_MAX, start plus count would overflow an int,
    // so the clipping cannot rely on that sum.
    const struct {
        const char* what;
        CString result;
        const char* expected;
    } cases[] = {
        {"Mid(5) of three", three.Mid(5), ""},
        {"Mid(3) of three", three.Mid(3), ""},
        {"Right(-1) of three", three.Right(-1), ""},
        {"Left(10) of three", three.Left(10), "abc"},
        {"Left(-3) of three", three.Left(-3), ""},
        {"Mid(-2, 2) of six", six.Mid(-2, 2), "ab"},
        {"Mid(1, 100) of six", six.Mid(1, 100), "bcdef"},
        {"Mid(2, -1) of six", six.Mid(2, -1), ""},
        {"Mid(4, 2) of six", six.Mid(4, 2), "ef"},
        {"Mid(7, 1) of six", six.Mid(7, 1), ""},
        {"Mid(1) of six", six.Mid(1), "bcdef"},
        {"Mid(-3) of six", six.Mid(-3), "abcdef"},
        {"Mid(1, INT_MAX) of six", six.Mid(1, 0x7fffffff), "bcdef"},
        {"Right(2) of six", six.Right(2), "ef"},
        {"Right(10) of six", six.Right(10), "abcdef"},
        {"Left(0) of six", six.Left(0), ""},
        {"SpanIncluding", CString("aabxa").SpanIncluding("ab"), "aab"},
        {"SpanExcluding", CString("key=value").SpanExcluding("=;"), "key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(str(c.result), c.expected);
    }
    EXPECT_EQ(three.Mid(5).GetData(), afxDataNil);
}

// ---------------------------------------------------------------------------------------------------------
// Modifiers

TEST(CStringModifiers, TrimsReverseAndCase) {
    CString blanks("   ");
    blanks.TrimLeft();
    EXPECT_TRUE(blanks.IsEmpty());

    CString letter("a \t");
    letter.TrimRight();
    EXPECT_EQ(str(letter), "a");
    EXPECT_EQ(letter.GetLength(), 1);

    // Holds the six standard white space characters, blank, \r, \n, \v, \f and \t, plus one blank
    // in the middle that must survive.
    CString both(" \r\n\v\fx y\t ");
    both.TrimLeft();
    both.TrimRight();
    EXPECT_EQ(str(both), "x y");

    // Bytes from 128 up are never white space.
    CString high("\xA0x\xA0");
    high.TrimLeft();
    high.TrimRight();
    EXPECT_EQ(str(high), "\xA0x\xA0");

    CString r("abc");
    r.MakeReverse();
    EXPECT_EQ(str(r), "cba");

    // Only the ASCII letters change case; the byte \xE9 passes through both calls as it is.
    CString c("aB\xE9");
    c.MakeUpper();
    EXPECT_EQ(str(c), "AB\xE9");
    c.MakeLower();
    EXPECT_EQ(str(c), "ab\xE9");
}

TEST(CStringArrays, ConstructCopyAndDestructElements) {
    // Raw storage, so no constructor or destructor runs by itself. ConstructElements must come
    // before CopyElements, which assigns to live values, and DestructElements must come last to
    // give the shares back.
    alignas(CString) unsigned char raw[3 * sizeof(CString)];
    CString* elements = reinterpret_cast<CString*>(raw);
    ConstructElements(elements, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(elements[i].GetData(), afxDataNil);
    const CString source[3] = {CString("a"), CString(), CString("c")};
    CopyElements(elements, source, 3);
    EXPECT_EQ(elements[0].GetData(), source[0].GetData());
    EXPECT_EQ(str(elements[2]), "c");
    DestructElements(elements, 3);
    // The share that CopyElements took in "a" has been returned.
    EXPECT_EQ(source[0].GetData()->refCount, 1);
}
