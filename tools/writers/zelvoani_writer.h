// Writer of "ZelvoAni" frame animations, for the data generator's talking heads and the tests: the header and palette block, frame records with or without
// LZSS, palette blocks in front of frames, and the LZSS packer that produces what the player unpacks (a ring of
// 4096 bytes starting zeroed, written from 4078; greedy longest matches of 3 to 18 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace writers {

inline void put_u16(std::string& s, uint32_t v) {
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
}

// Packs bytes the way the player's LZSS variant unpacks them.
inline std::vector<uint8_t> lzss_pack(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out;
    uint8_t ring[4096] = {};
    int r = 4078;
    size_t i = 0;
    while (i < in.size()) {
        const size_t flags = out.size();
        out.push_back(0);
        for (int bit = 0; bit < 8 && i < in.size(); ++bit) {
            int best = 0, best_offset = 0;
            for (int o = 0; o < 4096; ++o) {
                int n = 0;
                while (n < 18 && i + size_t(n) < in.size()) {
                    // A copy that reaches the bytes it is writing reads them back.
                    const int d = (o + n - r) & 4095;
                    const uint8_t c = d < n ? in[i + size_t(d)] : ring[(o + n) & 4095];
                    if (c != in[i + size_t(n)]) break;
                    ++n;
                }
                if (n > best) {
                    best = n;
                    best_offset = o;
                }
            }
            if (best >= 3) {
                out.push_back(uint8_t(best_offset & 0xFF));
                out.push_back(uint8_t((best_offset >> 8) << 4 | (best - 3)));
            } else {
                best = 1;
                out[flags] |= uint8_t(1 << bit);
                out.push_back(in[i]);
            }
            for (int k = 0; k < best; ++k) {
                ring[r] = in[i++];
                r = (r + 1) & 4095;
            }
        }
    }
    return out;
}

// A palette block: "Pal " and 256 colours, entry i being colours[i] (0xRRGGBB), black after the given ones.
inline std::string zelvo_palette(const std::vector<uint32_t>& colours) {
    std::string block = "Pal ";
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t c = i < colours.size() ? colours[i] : 0;
        block += char(c >> 16 & 0xFF);
        block += char(c >> 8 & 0xFF);
        block += char(c & 0xFF);
    }
    return block;
}

struct zelvo_frame {
    std::vector<uint8_t> rle;      // the run-length codes
    bool lzss = false;             // packed with LZSS (the file must carry the packed flag)
    std::vector<uint32_t> palette; // non-empty: a palette block in front of the frame
};

// The run-length codes of a 128-colour frame of palette indices (0 to 127), the pixels equal to the previous
// frame's skipped (none skipped without one): single pixels as their own code, runs of a colour and skips by
// their counts, the long ones with a 16-bit count.
inline std::vector<uint8_t> zelvo_rle(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>* previous) {
    std::vector<uint8_t> out;
    const size_t n = pixels.size();
    const auto same = [&](size_t i) { return previous && i < previous->size() && (*previous)[i] == pixels[i]; };
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        if (same(i)) {
            while (i + run < n && run < 65535 && same(i + run)) ++run;
            if (run <= 63) {
                out.push_back(uint8_t(0x80 | run));
            } else {
                out.push_back(0x80);
                out.push_back(uint8_t(run & 0xFF));
                out.push_back(uint8_t(run >> 8));
            }
        } else {
            const uint8_t v = pixels[i] & 0x7F;
            while (i + run < n && run < 65535 && !same(i + run) && (pixels[i + run] & 0x7F) == v) ++run;
            if (run == 1) {
                out.push_back(v);
            } else if (run <= 63) {
                out.push_back(uint8_t(0xC0 | run));
                out.push_back(v);
            } else {
                out.push_back(0xC0);
                out.push_back(uint8_t(run & 0xFF));
                out.push_back(uint8_t(run >> 8));
                out.push_back(v);
            }
        }
        i += run;
    }
    return out;
}

// One frame record of a packed or plain file.
inline std::string zelvo_record(const zelvo_frame& frame, bool packed) {
    std::string record = "Data";
    const std::string rle(frame.rle.begin(), frame.rle.end());
    if (frame.lzss) {
        const std::vector<uint8_t> lz = lzss_pack(frame.rle);
        put_u16(record, uint32_t(rle.size()));
        put_u16(record, uint32_t(lz.size()));
        put_u16(record, 0);
        put_u16(record, 0); // not read
        return record + std::string(lz.begin(), lz.end());
    }
    put_u16(record, uint32_t(rle.size()));
    put_u16(record, 0xFFFF);
    put_u16(record, 0);
    record += rle;
    if (packed) record += std::string(2, '\0'); // a packed file's records are two bytes longer
    return record;
}

// A whole file: header, palette block, the frames in order.
inline std::string zelvoani_file(int width, int height, const std::vector<uint32_t>& palette,
                                 const std::vector<zelvo_frame>& frames, bool packed,
                                 const std::string& magic = "ZelvoAni", char version = '2') {
    std::string file = magic + version;
    put_u16(file, 2u | (packed ? 0x20u : 0u));
    put_u16(file, uint32_t(frames.size()));
    put_u16(file, uint32_t(width));
    put_u16(file, uint32_t(height));
    put_u16(file, 0);
    file += zelvo_palette(palette);
    for (const zelvo_frame& frame : frames) {
        if (!frame.palette.empty()) file += zelvo_palette(frame.palette);
        file += zelvo_record(frame, packed);
    }
    return file;
}

} // namespace writers
