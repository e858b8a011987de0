#include "sources_base/world/legacy_reset.h"

#include "tests/support/exit_check.h"

#include <cxxabi.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

// The bounds of the program's writable data (.data and .bss), as the linker and the C start-up define them.
extern "C" char __data_start[];
extern "C" char _end[];

namespace {
int counter = 0;
void reset_counter() { counter = 0; }

// A data object of the program: its run-time address range and its name.
struct data_object_t {
    uintptr_t begin, end;
    std::string name;
};

const char* const lazy_binding_table = ".got.plt";

// The data objects of the program's own symbol table, sorted by address; empty when the file cannot be read.
std::vector<data_object_t> data_objects() {
    std::ifstream file("/proc/self/exe", std::ios::binary);
    Elf64_Ehdr header{};
    if (!file.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_shentsize != sizeof(Elf64_Shdr))
        return {};
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    file.seekg(std::streamoff(header.e_shoff));
    if (!file.read(reinterpret_cast<char*>(sections.data()), std::streamsize(sections.size() * sizeof(Elf64_Shdr))))
        return {};
    std::vector<Elf64_Sym> symbols;
    std::string names;
    for (const Elf64_Shdr& s : sections) {
        if (s.sh_type != SHT_SYMTAB || s.sh_link >= sections.size()) continue;
        symbols.resize(s.sh_size / sizeof(Elf64_Sym));
        file.seekg(std::streamoff(s.sh_offset));
        file.read(reinterpret_cast<char*>(symbols.data()), std::streamsize(symbols.size() * sizeof(Elf64_Sym)));
        const Elf64_Shdr& strings = sections[s.sh_link];
        names.resize(strings.sh_size);
        file.seekg(std::streamoff(strings.sh_offset));
        file.read(names.data(), std::streamsize(names.size()));
        if (!file) return {};
    }
    // The load address of the program: where the linker's _end landed against the value the table gives it.
    uintptr_t base = 0;
    for (const Elf64_Sym& s : symbols)
        if (s.st_name < names.size() && std::strcmp(&names[s.st_name], "_end") == 0)
            base = reinterpret_cast<uintptr_t>(_end) - s.st_value;
    std::vector<data_object_t> objects;
    for (const Elf64_Sym& s : symbols) {
        if (ELF64_ST_TYPE(s.st_info) != STT_OBJECT || s.st_size == 0 || s.st_name >= names.size()) continue;
        const char* name = &names[s.st_name];
        int status = 0;
        char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        objects.push_back({base + s.st_value, base + s.st_value + s.st_size, status == 0 ? readable : name});
        std::free(readable);
    }
    // The call table that lazy binding fills at a function's first call lies among the data with some linkers.
    if (header.e_shstrndx < sections.size()) {
        const Elf64_Shdr& table = sections[header.e_shstrndx];
        std::string section_names(table.sh_size, '\0');
        file.clear();
        file.seekg(std::streamoff(table.sh_offset));
        if (file.read(section_names.data(), std::streamsize(section_names.size())))
            for (const Elf64_Shdr& s : sections)
                if (s.sh_name < section_names.size() && std::strcmp(&section_names[s.sh_name], ".got.plt") == 0)
                    objects.push_back({base + s.sh_addr, base + s.sh_addr + s.sh_size, lazy_binding_table});
    }
    std::sort(objects.begin(), objects.end(),
              [](const data_object_t& a, const data_object_t& b) { return a.begin < b.begin; });
    return objects;
}

// The names of the data objects whose bytes differ between the two copies of the program's data.
std::vector<std::string> changed_objects(const std::vector<char>& before, const char* now) {
    const std::vector<data_object_t> objects = data_objects();
    std::vector<std::string> changed;
    const auto start = reinterpret_cast<uintptr_t>(__data_start);
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == now[i]) continue;
        const uintptr_t at = start + i;
        auto o = std::upper_bound(objects.begin(), objects.end(), at,
                                  [](uintptr_t a, const data_object_t& x) { return a < x.begin; });
        std::string name = "an unnamed byte at data offset " + std::to_string(i);
        if (o != objects.begin() && at < std::prev(o)->end) {
            name = std::prev(o)->name;
            i = std::prev(o)->end - start - 1; // one report an object
        }
        // A function's own static is built at its first use, whoever makes it; the presentation generator is
        // seeded from the clock at its first draw, whoever draws; a call's address is bound at its first call.
        if (name.find("()::") != std::string::npos || name.find("::presentation_generator") != std::string::npos ||
            name.find("::presentation_seeded") != std::string::npos || name == lazy_binding_table)
            continue;
        if (changed.empty() || changed.back() != name) changed.push_back(name);
    }
    return changed;
}

// Run in a fresh process: the program's data as its own start-up leaves it against what the test reset gives.
// Exits 0 when they agree; otherwise names the objects the reset changes on stderr and exits 1.
void compare_start_with_reset() {
    const size_t size = size_t(_end - __data_start);
    const std::vector<char> start(__data_start, __data_start + size);
    Legacy_ResetAll();
    const std::vector<std::string> changed = changed_objects(start, __data_start);
    for (const std::string& name : changed) std::fprintf(stderr, "only the reset sets %s\n", name.c_str());
    std::fflush(stderr);
    _exit(changed.empty() ? 0 : 1);
}

} // namespace

TEST(LegacyReset, RunsEveryRegisteredReset) {
    Legacy_RegisterReset(&reset_counter);
    counter = 5;
    Legacy_ResetAll();
    EXPECT_EQ(counter, 0);
}

// Tests start from the reset; the program never calls it. A table that only the reset fills is a table the
// program runs without: every module's start-up must leave what its reset gives.
TEST(LegacyReset, TheProgramStartsInTheStateTheResetGives) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The comparison reads the data section whole (the address sanitizer's poisoned redzones included), and a
    // table made again lands at a new address while a sanitizer's allocator holds freed memory back.
    GTEST_SKIP() << "compares raw program data, which the sanitizers lay out and allocate for themselves";
#endif
    EXPECT_EXIT_WITHIN(60, compare_start_with_reset(), 0);
}
