// Legacy text values and tables: the copy-on-write operations of CString and the two text-table lookups.
#include "sources_base/world/cstr.h"
#include "sources_base/world/file.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Every entry of the text table holds a text; the keyed table holds 1,000 ascending keys.
void fill_tables() {
    for (int i = 0; i < STRING_COUNT; ++i) Stringek[i] = ("text " + std::to_string(i)).c_str();
    for (int i = 0; i < STRTAB_SIZE; ++i) {
        // The high part of the key steps up every 200 entries while the low part runs from 1 to
        // 200, so entry 437 gets 7 * 65536 + 38.
        StrTab[i].id = (5 + i / 200) * 65536 + i % 200 + 1;
        StrTab[i].text = ("keyed " + std::to_string(i)).c_str();
    }
    StrTabMut = STRTAB_SIZE;
}

void BM_CStringCopy(benchmark::State& state) {
    const CString source("Solarian Federation");
    for (auto _ : state) {
        CString copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CStringCopy);

void BM_CStringAssign(benchmark::State& state) {
    const CString a("Solarian Federation");
    const CString b("United Pirates");
    CString target;
    for (auto _ : state) {
        // Two different sources in turn, so that target never already holds the text it is given;
        // one iteration times both assignments.
        target = a;
        target = b;
        benchmark::DoNotOptimize(target);
    }
}
BENCHMARK(BM_CStringAssign);

void BM_CStringCopyThenWrite(benchmark::State& state) {
    const CString source("Solarian Federation");
    for (auto _ : state) {
        CString copy(source);
        // The write must not reach source, so the copy needs characters of its own here; the time
        // above BM_CStringCopy is the price of that.
        copy.SetAt(0, 's');
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_CStringCopyThenWrite);

void BM_CStringAppendPrivate(benchmark::State& state) {
    CString text;
    // Room for 64 characters is asked for once, outside the timing; the finished "Fleet 12" needs
    // only 8.
    text.GetBuffer(64);
    for (auto _ : state) {
        text = "Fleet";
        text += ' ';
        text += "12";
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_CStringAppendPrivate);

void BM_CStringMid(benchmark::State& state) {
    const CString source("Solarian Federation");
    for (auto _ : state) {
        // Position 9 is just past the space, so the part is "Federation", the last 10 of the 19
        // characters.
        CString part = source.Mid(9, 10);
        benchmark::DoNotOptimize(part);
    }
}
BENCHMARK(BM_CStringMid);

void BM_GetString(benchmark::State& state) {
    fill_tables();
    int item = 0;
    for (auto _ : state) {
        // 11 and 52 share no factor, so 572 different pairs pass before one repeats.
        CString text = GetString(17, 1 + item % 11, 1 + item % 52);
        benchmark::DoNotOptimize(text);
        ++item;
    }
}
BENCHMARK(BM_GetString);

void BM_KeyedString(benchmark::State& state) {
    fill_tables();
    int n = 0;
    for (auto _ : state) {
        // As 5 divides 200, the keys repeat after 200 lookups; n = 7 asks for 7 and 8, which is
        // entry 407.
        CString text = _s(5 + n % 5, 1 + n % 200);
        benchmark::DoNotOptimize(text);
        ++n;
    }
}
BENCHMARK(BM_KeyedString);

void BM_KeyedStringAbsent(benchmark::State& state) {
    fill_tables();
    int n = 0;
    for (auto _ : state) {
        // Group 7 ends at 200, so 201 to 300 fall in the gap before group 8, inside the table's
        // range and not past its end.
        CString text = _s(7, 201 + n % 100);
        benchmark::DoNotOptimize(text);
        ++n;
    }
}
BENCHMARK(BM_KeyedStringAbsent);

} // namespace
