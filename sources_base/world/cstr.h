// CString, the legacy game's text value: single-byte (Latin-1) text in a reference-counted block that copies
// share until one of them writes. Legacy game thread only: the count is a plain integer.
#pragma once

// The block header; the characters follow it in the same allocation, terminated by a 0 at index length.
struct CStringData {
    int refCount; // values sharing the block; -1 marks a locked block or the shared empty text
    int length;   // characters, the terminator not counted
    int capacity; // characters that fit, the terminator not counted

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

// The shared empty text: its header (refCount -1, length 0, capacity 0) and its characters.
extern CStringData* afxDataNil;
extern char* afxPchNil;
// A separate 0 character, the empty zero-terminated string.
extern const char afxChNil;

class CString {
public:
    CString() { Init(); }
    CString(const CString& source);
    CString(const char* text);
    CString(const char* text, int n);
    CString(char c, int n);
    explicit CString(int number);
    ~CString();

    CString& operator=(const CString& source);
    CString& operator=(const char* text);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    CString& operator+=(const char* text);
    CString& operator+=(char c);
    CString& operator+=(const CString& text);

    // Buffer access.
    char* GetBuffer(int n);
    void ReleaseBuffer(int n = -1);
    char* GetBufferSetLength(int n);
    void FreeExtra();
    char* LockBuffer();
    void UnlockBuffer();
    void Empty();

    // Queries; none of them checks an index.
    int GetLength() const { return GetData()->length; }
    bool IsEmpty() const { return GetData()->length == 0; }
    const char& operator[](int i) const { return m_pchData[i]; }
    operator const char*() const { return m_pchData; }
    CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pchData) - 1; }
    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    int Find(char c) const;
    int Find(const char* text) const;
    int FindOneOf(const char* set) const;
    int ReverseFind(char c) const;

    // Substrings; the arguments are clipped to the text.
    CString Mid(int first, int count) const;
    CString Mid(int first) const;
    CString Left(int n) const;
    CString Right(int n) const;
    CString SpanIncluding(const char* set) const;
    CString SpanExcluding(const char* set) const;

    // Modifiers; each first makes the block private.
    void SetAt(int i, char c);
    void MakeReverse();
    void TrimLeft();
    void TrimRight();
    void MakeUpper();
    void MakeLower();

    static int SafeStrlen(const char* text);
    static void Release(CStringData* data);

protected:
    void Init() { m_pchData = afxPchNil; }
    void AllocBuffer(int n);
    void Release();
    void CopyBeforeWrite();
    void AllocBeforeWrite(int n);
    void AssignCopy(int n, const char* text);
    void AllocCopy(CString& dest, int copyLength, int copyIndex, int extraLength) const;
    void ConcatCopy(int length1, const char* text1, int length2, const char* text2);
    void ConcatInPlace(int n, const char* text);

    char* m_pchData;
};

bool operator==(const CString& a, const char* b);
bool operator!=(const CString& a, const char* b);
bool operator>(const CString& a, const CString& b);

const CString& AfxGetEmptyString();

// Arrays of strings, over count elements from the first.
void ConstructElements(CString* elements, int count);
void DestructElements(CString* elements, int count);
void CopyElements(CString* dest, const CString* source, int count);
