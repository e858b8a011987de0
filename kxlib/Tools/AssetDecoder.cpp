// The decoding-layer stream, the file key and seeds, package registration and directories, and the
// package-member stream. Everything from a file is bounded before use: a damaged file reads short or empty.
#include "kxlib/Tools/AssetDecoder.h"

#include "kxlib/String/string_hash.h"
#include "kxlib/String/stringhelper.h"
#include "kxlib/Tools/StringEncoder.h"
#include "kxlib/Tools/cipher_constants.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <limits>

// Serves asset files through two read-only SDL stream kinds, each with its state behind
// hidden.unknown.data1 and owning the stream beneath it. The decoding stream looks at its inner
// stream on the first read, seek or size query, then serves content from a window or from a wholly
// unpacked buffer. The package stream confines reads to one member's byte range. A member lookup
// reads each package's directory through a decoding stream when it first reaches that package,
// then opens the package file raw for the member found. The package table and the file key are
// static state shared by all streams.
std::vector<AssetHelper::packagefile> AssetHelper::packages;
std::string AssetHelper::filekey_base64 = cipher_constants::default_filekey_base64;
// Zero means not derived yet: RWBuffer_Getkey fills it from filekey_base64 when a seed is first
// asked for.
uint64_t AssetHelper::filekey = 0;

namespace {

using rw_buffered_t = AssetHelper::rw_buffered_t;

// Serves both as the cap on sizes and positions and as the mask for the low half of a packed
// member placement.
constexpr uint64_t max_u32 = std::numeric_limits<uint32_t>::max();

// Offsets are absolute in the package file, so they go to the inner stream unchanged; start is
// subtracted only in answers to the caller.
struct rw_package_t {
    SDL_RWops* inner;  // the package file opened raw; owned
    uint64_t start;    // the member's offset in the package file
    uint64_t position; // absolute offset in the package file
    uint64_t end;      // start + length
};

// The type tag is checked before the cast, so null or a stream of another kind gives null. Callers
// also use this to tell the kinds apart.
rw_buffered_t* buffered_state(SDL_RWops* rw) {
    return rw && rw->type == AssetHelper::buffered_stream_type
               ? static_cast<rw_buffered_t*>(rw->hidden.unknown.data1)
               : nullptr;
}

rw_package_t* package_state(SDL_RWops* rw) {
    return rw && rw->type == AssetHelper::package_stream_type
               ? static_cast<rw_package_t*>(rw->hidden.unknown.data1)
               : nullptr;
}

// Assembled byte by byte, so neither alignment nor the host's byte order matters: 01 02 00 00
// gives 513.
uint32_t read_le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Saturates where the product would wrap, which leaves the caller limited by the bytes available.
// size must not be 0, so both read functions return before calling this with 0.
uint64_t byte_count(size_t size, size_t count) {
    return count > std::numeric_limits<uint64_t>::max() / size ? std::numeric_limits<uint64_t>::max()
                                                               : uint64_t(size) * count;
}

// The cipher takes int lengths and offsets: bytes beyond 2 GiB, which it cannot address, stay enciphered.
void decipher(unsigned char* bytes, uint64_t length, uint32_t seed, uint64_t offset) {
    constexpr uint64_t max_int = uint64_t(std::numeric_limits<int>::max());
    if (length == 0 || length > max_int || offset > max_int) return;
    // Read at each call, so RWBuffer_Getkey has to run before the first decipher of a stream;
    // RWBuffer_DetectType sees to that.
    const unsigned long key = AssetHelper::filekey;
    StringEncoder::file_encdec(reinterpret_cast<char*>(bytes), int(length), key, seed, int(offset));
}

// The null result of a damaged packed file: no content.
void make_empty(rw_buffered_t* s) {
    s->buffer.clear();
    s->data = s->buffer.data();
    // With size 0 the loop in RWBuffer_FileRead does not start, so the inner stream is not read
    // again.
    s->size = s->windowstart = s->windowend = s->innerposition = 0;
    s->encrypted = false;
}

// The packages whose own files are being opened on this thread. A package whose member bears its own name
// (or the name of a package that leads back to it) would otherwise be opened from itself without end.
thread_local std::vector<std::string> opening_packages;

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Decoding-layer stream

SDL_RWops* AssetHelper::GetBufferedFile(SDL_RWops* inner, const std::string& name) {
    // Takes ownership of inner, which is closed even when no stream can be allocated. It must
    // stand at its start, because detection reads from where it is without seeking.
    if (!inner) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_RWclose(inner);
        return nullptr;
    }
    rw->type = buffered_stream_type;
    rw->size = &RWBuffer_FileSize;
    rw->seek = &RWBuffer_FileSeek;
    rw->read = &RWBuffer_FileRead;
    rw->write = &RWBuffer_FileWrite;
    rw->close = &RWBuffer_FileClose;
    // Nothing is read here; detection waits for the first read, seek or size query.
    auto* state = new rw_buffered_t;
    state->inner = inner;
    state->name = name;
    rw->hidden.unknown.data1 = state;
    return rw;
}

// Every function that uses size or the window calls this first. It reads up to 4004 bytes, picks
// the kind by the first four, and leaves the window describing what the buffer holds.
void AssetHelper::RWBuffer_DetectType(rw_buffered_t* s) {
    if (!s || s->detected) return;
    // Set before the work, so a short or damaged file is judged once and the inner stream is not
    // consumed a second time.
    s->detected = true;
    const Sint64 answer = s->inner ? SDL_RWsize(s->inner) : -1;
    // An inner stream that cannot tell its size counts as empty.
    s->rawsize = answer < 0 ? 0 : std::min<uint64_t>(uint64_t(answer), max_u32);
    s->size = s->rawsize;
    if (s->rawsize == 0) return;

    s->buffer.resize(size_t(std::min(s->rawsize, assetdecoder::first_read_size)));
    s->data = s->buffer.data();
    uint64_t got = SDL_RWread(s->inner, s->buffer.data(), 1, s->buffer.size());
    const unsigned char* magic = s->buffer.data();

    // The length test comes first so that the comparison does not look at bytes the read did not
    // deliver.
    if (got >= 4 && std::memcmp(magic, "neXk", 4) == 0) {
        s->header = 4;
        s->size = s->rawsize - 4;
        s->encrypted = true;
        s->data = s->buffer.data() + 4;
        s->windowstart = 0;
        // Window offsets count content, not file bytes. A 10000-byte file gives size 9996, a
        // window of 0 to 4000 and the inner stream at content offset 4000, which is file offset
        // 4004.
        s->windowend = s->innerposition = got - 4;
        s->seed = RWBuffer_Getkey(s->name);
        decipher(s->data, got - 4, s->seed, 0);
        return;
    }

    const bool packed = got >= 12 && std::memcmp(magic, "pcXk", 4) == 0;
    const bool packed_enciphered = got >= 12 && std::memcmp(magic, "ecXk", 4) == 0;
    if (packed || packed_enciphered) {
        if (packed_enciphered) {
            s->seed = RWBuffer_Getkey(s->name);
            // The two lengths are the first 8 enciphered bytes and must be deciphered before they
            // are read below.
            decipher(s->buffer.data() + 4, 8, s->seed, 0);
        }
        const uint64_t packed_length = read_le32(s->buffer.data() + 4);
        const uint64_t length = read_le32(s->buffer.data() + 8);
        // Summed in 64 bits, so a packed length near 4 GiB cannot wrap round and pass the check
        // below.
        const uint64_t end = 12 + packed_length;
        // A block said to run past the end of the file would be read beyond it.
        if (end > s->rawsize) {
            SDL_Log(
                "AssetHelper: %s: packed block of %llu bytes runs past the end of the file; read as empty",
                s->name.c_str(), (unsigned long long)packed_length);
            make_empty(s);
            return;
        }
        // From here on rawsize marks the end of the block, which is where initPackage starts
        // counting member data.
        s->rawsize = end;
        // Only the part the first read did not bring is fetched: a packed length of 10000 gives
        // end 10012, so 6008 bytes follow the first 4004. Resizing may move the buffer, so data is
        // stale until it is set again below.
        if (s->buffer.size() < end) {
            s->buffer.resize(size_t(end));
            got += SDL_RWread(s->inner, s->buffer.data() + got, 1, size_t(end - got));
        }
        // The first read may have taken bytes after the block, hence the minimum. Both values are
        // at least 12, so the subtraction cannot wrap.
        const uint64_t delivered = std::min(got, end) - 12;
        if (delivered < packed_length) {
            SDL_Log("AssetHelper: %s: packed block is cut short (%llu of %llu bytes); read as empty",
                    s->name.c_str(), (unsigned long long)delivered, (unsigned long long)packed_length);
            make_empty(s);
            return;
        }
        // Offset 8 carries on the cipher stream after the two lengths.
        if (packed_enciphered) decipher(s->buffer.data() + 12, packed_length, s->seed, 8);
        compression::bytes_t content = compression::decompress(s->buffer.data() + 12, packed_length, length);
        if (content.size() != length) {
            SDL_Log("AssetHelper: %s: packed block does not unpack to %llu bytes; read as empty",
                    s->name.c_str(), (unsigned long long)length);
            make_empty(s);
            return;
        }
        s->buffer = std::move(content);
        s->data = s->buffer.data();
        s->windowstart = 0;
        // The window covers the whole content, so reads are plain copies and innerposition, no
        // longer the inner stream's real place, is not consulted.
        s->windowend = s->size = s->innerposition = length;
        return;
    }

    s->windowstart = 0;
    s->windowend = s->innerposition = got;
}

// Copies from the window while position lies inside it and refills or bypasses it otherwise. It
// stops at the content's end or when the inner stream delivers nothing.
size_t AssetHelper::RWBuffer_FileRead(SDL_RWops* rw, void* dst, size_t size, size_t count) {
    rw_buffered_t* s = buffered_state(rw);
    if (!s || !s->inner) return 0;
    RWBuffer_DetectType(s);
    if (size == 0) return 0;

    const uint64_t total = byte_count(size, count);
    uint64_t remaining = total;
    auto* out = static_cast<unsigned char*>(dst);
    while (remaining > 0 && s->position < s->size) {
        if (s->position < s->windowstart || s->position >= s->windowend) {
            // Sequential reading finds the inner stream already in place and skips the seek.
            if (s->innerposition != s->position) {
                const Sint64 at = SDL_RWseek(s->inner, Sint64(s->position + s->header), RW_SEEK_SET);
                // Where a failed seek left the inner stream is unknown: the next read seeks again.
                if (at < Sint64(s->header)) {
                    s->innerposition = std::numeric_limits<uint64_t>::max();
                    break;
                }
                // The caller's position follows the place the inner stream reports, so data and
                // cipher offset stay in step even if it landed elsewhere.
                s->innerposition = s->position = std::min<uint64_t>(uint64_t(at), max_u32) - s->header;
            }
            // A caller's buffer of a window or more is filled straight from the inner stream: copying it
            // through the window a window at a time costs many small reads.
            if (remaining >= assetdecoder::window_size) {
                // In pieces the cipher can address (it takes int lengths).
                const uint64_t want = std::min({remaining, s->size - s->position, uint64_t(1) << 30});
                const uint64_t n = SDL_RWread(s->inner, out, 1, size_t(want));
                // Deciphered in the caller's memory; position is the cipher offset of the first
                // byte read.
                if (s->encrypted) decipher(out, n, s->seed, s->position);
                s->innerposition += n;
                // Leaves an empty window at the new position, so a small read that follows refills
                // it.
                s->windowstart = s->windowend = s->innerposition;
                if (n == 0) break;
                out += n;
                s->position += n;
                remaining -= n;
                continue;
            }
            // A file shorter than a window has a shorter buffer.
            const uint64_t room = uint64_t(s->buffer.size()) - uint64_t(s->data - s->buffer.data());
            // A full 4004-byte buffer has room for 4000 bytes behind a "neXk" header and 4004 in a
            // plain file; the cap makes both windows 4000.
            const uint64_t n =
                SDL_RWread(s->inner, s->data, 1, size_t(std::min(room, assetdecoder::window_size)));
            if (s->encrypted) decipher(s->data, n, s->seed, s->position);
            s->windowstart = s->innerposition;
            s->windowend = s->innerposition + n;
            // Without this an inner stream that ends early would keep the loop turning for ever.
            if (n == 0) break;
            s->innerposition += n;
        }
        // At least 1 here, since position lies inside a non-empty window, so each pass makes
        // progress.
        const uint64_t take = std::min(remaining, s->windowend - s->position);
        std::memcpy(out, s->data + (s->position - s->windowstart), size_t(take));
        out += take;
        s->position += take;
        remaining -= take;
    }
    // Only whole items are counted, though position has moved by bytes: with 10 bytes left and
    // items of 4, the answer is 2 and position moves by 10.
    return size_t((total - remaining) / size);
}

// Moves only the caller's position; the inner stream is moved by the next read that needs it. A
// position past the end is accepted and reads there give 0.
int64_t AssetHelper::RWBuffer_FileSeek(SDL_RWops* rw, int64_t offset, int whence) {
    rw_buffered_t* s = buffered_state(rw);
    if (!s) return -1;
    RWBuffer_DetectType(s);
    uint64_t target;
    switch (whence) {
    case RW_SEEK_SET:
        target = uint64_t(offset);
        break;
    case RW_SEEK_CUR:
        // A negative offset works through unsigned wrap-around: 100 with -30 gives 70.
        target = s->position + uint64_t(offset);
        break;
    case RW_SEEK_END:
        // The offset counts back from the end, unlike SDL's own convention: size 1000 with offset
        // 10 gives 990.
        target = s->size - uint64_t(offset);
        break;
    default:
        return -1;
    }
    // A target before the start wraps to a large position: -10 becomes 4294967286.
    s->position = target & max_u32;
    return int64_t(s->position);
}

int64_t AssetHelper::RWBuffer_FileSize(SDL_RWops* rw) {
    rw_buffered_t* s = buffered_state(rw);
    if (!s) return -1;
    // A packed file's content size is known only once detection has unpacked it.
    RWBuffer_DetectType(s);
    return int64_t(s->size);
}

// A count of -1 would read as a huge transfer to a caller of the unsigned interface.
size_t AssetHelper::RWBuffer_FileWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("AssetHelper: decoding streams are read-only");
    return 0;
}

int AssetHelper::RWBuffer_FileClose(SDL_RWops* rw) {
    if (!rw) return 0;
    if (rw_buffered_t* s = buffered_state(rw)) {
        if (s->inner) SDL_RWclose(s->inner);
        delete s;
    }
    SDL_FreeRW(rw);
    return 0;
}

// Returns the seed made from the file's name; the shared key is set as a side effect. Moving a
// file to another folder keeps its seed, while renaming it generally changes it.
unsigned AssetHelper::RWBuffer_Getkey(const std::string& name) {
    if (filekey == 0 && !filekey_base64.empty()) {
        const std::string bytes =
            StringEncoder::raw_encdec(StringEncoder::base64_decode(filekey_base64), 0, false);
        // A decoded key shorter than 8 bytes leaves filekey at 0, so the next call tries again;
        // bytes after the eighth are ignored.
        if (bytes.size() >= 8) {
            uint64_t key = 0;
            for (int i = 0; i < 8; ++i)
                key |= uint64_t(uint8_t(bytes[size_t(i)])) << (8 * i);
            filekey = key;
        }
    }
    if (filekey == 0) SDL_Log("AssetHelper: no asset file key is set; %s cannot be deciphered", name.c_str());
    // Only the number: the hash registry need not record every enciphered file's name.
    return string_hash_t::compute(stringhelper::to_lower(stringhelper::get_filename(name)));
}

// The returned stream is still owned by rw and must not be closed by the caller. Moving it upsets
// the position that rw keeps for it.
void* AssetHelper::GetNestedRWOps(SDL_RWops* rw) {
    if (rw_buffered_t* s = buffered_state(rw)) return s->inner;
    if (rw_package_t* s = package_state(rw)) return s->inner;
    return nullptr;
}

// Lets a caller choose the sign of an RW_SEEK_END offset: both seek functions here subtract it,
// where SDL's own streams add it.
bool AssetHelper::SeeksBackFromEnd(const SDL_RWops* rw) {
    return rw && (rw->seek == &RWBuffer_FileSeek || rw->seek == &RWPackage_FileSeek || rw->seek == &RWVector_FileSeek);
}

// ---------------------------------------------------------------------------------------------------------
// Packages

void AssetHelper::registerPackageFile(const std::string& name) {
    // A repeated name keeps its first place, which matters because lookups take the first package
    // that holds a member.
    for (const packagefile& package : packages)
        if (package.name == name) return;
    packagefile package;
    package.name = name;
    packages.push_back(std::move(package));
}

void AssetHelper::unregisterPackageFile(const std::string& name) {
    // Member streams already open are unaffected, as each owns its package file and its offsets.
    auto it =
        std::find_if(packages.begin(), packages.end(), [&](const packagefile& p) { return p.name == name; });
    if (it != packages.end()) packages.erase(it);
}

void AssetHelper::initPackage(packagefile& package, SDL_RWops* stream) {
    if (package.read) {
        // The stream is handed over either way.
        if (stream) SDL_RWclose(stream);
        return;
    }
    package.read = true;
    // The package is already marked as read, so a lookup made while opening it does not start on
    // its directory again.
    if (!stream) stream = OpenFile(package.name, "rb", 0);
    // The mark stays, so a package that could not be opened has no members and is not tried again.
    if (!stream) return;

    if (rw_buffered_t* s = buffered_state(stream)) {
        // Asking the size runs detection, which must happen before rawsize is used below.
        const Sint64 answer = RWBuffer_FileSize(stream);
        compression::bytes_t directory(size_t(answer > 0 ? answer : 0));
        // Shrinks to the bytes delivered, so parsing stays within real data.
        directory.resize(SDL_RWread(stream, directory.data(), 1, directory.size()));
        const uint64_t n = directory.size();
        // For a packed length of 500 this is 512, the offset of the first member's data.
        uint64_t base = s->rawsize;
        // The whole package file's size is needed here, since rawsize was cut back to the end of
        // the block.
        const Sint64 file_size = SDL_RWsize(s->inner);
        const uint64_t limit = std::min<uint64_t>(file_size < 0 ? 0 : uint64_t(file_size), max_u32);
        // An entry needs its two lengths and at least one byte more; a shorter tail is ignored.
        for (uint64_t i = 0; i + 8 < n;) {
            const uint64_t length = read_le32(directory.data() + i);
            const uint64_t name_length = std::min<uint64_t>(read_le32(directory.data() + i + 4), n - 8 - i);
            // Data past the end of the package cannot be served, and every later member lies further on.
            if (base + length > limit) {
                SDL_Log("AssetHelper: package %s: member data run past the end of the file; the rest of its "
                        "directory is ignored",
                        package.name.c_str());
                break;
            }
            // An entry without a name cannot be looked up, but its data still take up space, so
            // base moves on below.
            if (name_length > 0) {
                // The placement stored under this name has the offset in its low 32 bits and the
                // length in its high 32. The offset fits because base was checked against limit; a
                // later entry of the same name replaces an earlier one.
                const std::string member(reinterpret_cast<const char*>(directory.data() + i + 8),
                                         size_t(name_length));
                package.members[member] = base | length << 32;
            }
            // Member data lie back to back: 300 bytes at 512 put the next member at 812.
            base += length;
            i += 8 + name_length;
        }
    }
    SDL_RWclose(stream);
}

SDL_RWops* assetdecoder::open_package_member(const std::string& name) {
    // By index: reading a directory opens files, which walks this table again.
    for (size_t i = 0; i < AssetHelper::packages.size(); ++i) {
        if (!AssetHelper::packages[i].read) AssetHelper::initPackage(AssetHelper::packages[i], nullptr);
        // Taken after the directory is read, because opening files may change the table and move
        // its elements.
        const AssetHelper::packagefile& package = AssetHelper::packages[i];
        auto member = package.members.find(name);
        if (member == package.members.end()) continue;
        // Skipping the package lets the search go on to later ones, so its own file can still come
        // from another package.
        if (std::find(opening_packages.begin(), opening_packages.end(), package.name) !=
            opening_packages.end())
            continue;
        const uint64_t placement = member->second;
        opening_packages.push_back(package.name);
        // Each member stream gets its own opening of the package file, so streams do not disturb
        // each other's position.
        SDL_RWops* raw = AssetHelper::OpenRawFile(package.name, "rb");
        opening_packages.pop_back();
        // If the package file cannot be opened, the search goes on with the next package.
        if (raw)
            return AssetHelper::GetPackageFile(raw, unsigned(placement & max_u32), unsigned(placement >> 32));
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------
// Package-member stream

SDL_RWops* AssetHelper::GetPackageFile(SDL_RWops* inner, unsigned offset, unsigned length) {
    if (!inner) return nullptr;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_RWclose(inner);
        return nullptr;
    }
    rw->type = package_stream_type;
    rw->size = &RWPackage_FileSize;
    rw->seek = &RWPackage_FileSeek;
    rw->read = &RWPackage_FileRead;
    rw->write = &RWPackage_FileWrite;
    rw->close = &RWPackage_FileClose;
    // The end is summed in 64 bits, so offset plus length cannot wrap.
    rw->hidden.unknown.data1 = new rw_package_t{inner, offset, offset, uint64_t(offset) + length};
    // RWPackage_FileRead does not seek, so the inner stream has to stand at the member's start
    // from the outset.
    SDL_RWseek(inner, Sint64(offset), RW_SEEK_SET);
    return rw;
}

size_t AssetHelper::RWPackage_FileRead(SDL_RWops* rw, void* dst, size_t size, size_t count) {
    rw_package_t* s = package_state(rw);
    if (!s || !s->inner || size == 0) return 0;
    // Gives 0 rather than a wrapped difference when position is at or past the end.
    const uint64_t left = s->position < s->end ? s->end - s->position : 0;
    const uint64_t n = std::min(byte_count(size, count), left);
    if (n == 0) return 0;
    // Read as single bytes, so position stays exact even when the last item is incomplete.
    const size_t got = SDL_RWread(s->inner, dst, 1, size_t(n));
    s->position += got;
    return got / size;
}

int64_t AssetHelper::RWPackage_FileSeek(SDL_RWops* rw, int64_t offset, int whence) {
    rw_package_t* s = package_state(rw);
    if (!s || !s->inner) return -1;
    // Members lie below 2^33, so clamping the offset first keeps the sums exact.
    constexpr int64_t reach = int64_t(1) << 40;
    offset = std::clamp(offset, -reach, reach);
    int64_t target;
    switch (whence) {
    case RW_SEEK_SET:
        target = int64_t(s->start) + offset;
        break;
    case RW_SEEK_CUR:
        target = int64_t(s->position) + offset;
        break;
    case RW_SEEK_END:
        // Counts back from the end, as the decoding stream does.
        target = int64_t(s->end) - offset;
        break;
    default:
        return -1;
    }
    // An unclamped position would let reads run outside the member.
    target = std::clamp(target, int64_t(s->start), int64_t(s->end));
    const Sint64 at = SDL_RWseek(s->inner, target, RW_SEEK_SET);
    // position is left as it was when the inner seek fails.
    if (at < 0) return -1;
    s->position = uint64_t(at);
    // Relative to the member: for one from 512 to 812, RW_SEEK_END with 10 goes to 802 and returns
    // 290, while RW_SEEK_SET with 1000 is held at 812 and returns 300.
    return int64_t(s->position) - int64_t(s->start);
}

int64_t AssetHelper::RWPackage_FileSize(SDL_RWops* rw) {
    rw_package_t* s = package_state(rw);
    // Comes from the directory's length, without asking the inner stream.
    return s ? int64_t(s->end - s->start) : -1;
}

size_t AssetHelper::RWPackage_FileWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("AssetHelper: package members are read-only");
    return 0;
}

int AssetHelper::RWPackage_FileClose(SDL_RWops* rw) {
    if (!rw) return 0;
    if (rw_package_t* s = package_state(rw)) {
        // The inner stream belongs to this member alone, so it is closed with it.
        if (s->inner) SDL_RWclose(s->inner);
        delete s;
    }
    SDL_FreeRW(rw);
    return 0;
}
