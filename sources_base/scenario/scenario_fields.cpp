// The record keys of scenario files: one field of a record, read from its line and written back as its line.
#include "sources_base/scenario/scenario_sections.h"
#include "sources_base/scenario/scenario_strings.h"

#include "sources_base/colony/colony_alloc.h"

#include <algorithm>
#include <cstring>

namespace {

// The offset is in bytes from the start of the record. Nothing checks T against the member really
// there, so the field's kind must match its type.
template <typename T>
T& field_at(void* record, size_t offset) {
    return *reinterpret_cast<T*>(static_cast<char*>(record) + offset);
}
template <typename T>
const T& field_at(const void* record, size_t offset) {
    return *reinterpret_cast<const T*>(static_cast<const char*>(record) + offset);
}

// Rows count from 1: element 0 is left alone and the array needs count + 1 elements. With count 3,
// "4 5 6" fills elements 1 to 3.
template <typename T>
void field_read_row(CString& rest, T* elements, int count) {
    for (int i = 1; i <= count; ++i) elements[i] = T(GetInstantParam(rest));
}

// Shown is the type an element is converted to before it is formatted. any is only ever raised
// here, so the caller must start it as false.
template <typename T, typename Shown>
std::string field_row_values(const T* elements, int count, bool& any) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += ' ';
        text += ScenarioInt(Shown(elements[i]));
        if (elements[i]) any = true;
    }
    return text;
}

} // namespace

// The kind selects both the storage type and the meaning of count: a size for text, a number of
// elements for rows, a mask for bits. Integers are narrowed to the member without a range check,
// so 300 read into a U8 is kept as 44.
void ScenarioFieldRead(const ScenarioField& f, void* record, CString& rest) {
    switch (f.kind) {
    case FieldKind::U8: field_at<uint8_t>(record, f.offset) = uint8_t(GetInstantParam(rest)); break;
    case FieldKind::I16:
    // Both kinds can share the signed store because the bits are the same: 40000 is kept as
    // -25536, and the U16 case of ScenarioFieldLine reads it back as 40000.
    case FieldKind::U16: field_at<int16_t>(record, f.offset) = int16_t(GetInstantParam(rest)); break;
    case FieldKind::I32: field_at<int32_t>(record, f.offset) = GetInstantParam(rest); break;
    case FieldKind::Truth: field_at<uint8_t>(record, f.offset) = GetInstantParam(rest) != 0; break;
    case FieldKind::Real: field_at<float>(record, f.offset) = GetInstantParamF(rest); break;
    case FieldKind::Place: {
        // The colony converts a building's place to grid cells; a place off the grid (or no number at all, as
        // 1e999 reads) would make that conversion undefined, so it is kept on the grid.
        const float v = GetInstantParamF(rest);
        // Not-a-number fails the comparison and becomes 0, as a negative place does; infinity is
        // cut to ALLOC_MERET - 1. Swapping the test to v < 0 would let not-a-number through.
        field_at<float>(record, f.offset) = v >= 0 ? std::min(v, float(ALLOC_MERET - 1)) : 0.0f;
        break;
    }
    case FieldKind::Text: my_strncpy(&field_at<char>(record, f.offset), rest, size_t(f.count)); break;
    case FieldKind::U8Row: field_read_row(rest, &field_at<uint8_t>(record, f.offset), f.count); break;
    case FieldKind::I16Row: field_read_row(rest, &field_at<int16_t>(record, f.offset), f.count); break;
    case FieldKind::I32Row: field_read_row(rest, &field_at<int32_t>(record, f.offset), f.count); break;
    case FieldKind::TruthRow: {
        uint8_t* elements = &field_at<uint8_t>(record, f.offset);
        for (int i = 1; i <= f.count; ++i) elements[i] = GetInstantParam(rest) != 0;
        break;
    }
    case FieldKind::Bit8: {
        uint8_t& bits = field_at<uint8_t>(record, f.offset);
        // Here count is the mask, and the other bits of the byte are kept for the fields that
        // share it. With bits 0x05 and mask 0x02, a nonzero number gives 0x07 and zero gives 0x05.
        bits = uint8_t(GetInstantParam(rest) ? bits | f.count : bits & ~f.count);
        break;
    }
    case FieldKind::Bit16: {
        uint16_t& bits = field_at<uint16_t>(record, f.offset);
        bits = uint16_t(GetInstantParam(rest) ? bits | f.count : bits & ~f.count);
        break;
    }
    }
}

// Each case prepares the text and notes in any whether the value is nonzero; the choice to write
// comes after the switch. An empty result means no line, and no line end is added to a written
// one.
std::string ScenarioFieldLine(const ScenarioField& f, const void* record, const char* indent) {
    if (f.when == WriteWhen::Never) return std::string();
    std::string values;
    bool any = false;
    switch (f.kind) {
    case FieldKind::U8: {
        const uint8_t v = field_at<uint8_t>(record, f.offset);
        values = " " + ScenarioInt(v);
        any = v != 0;
        break;
    }
    case FieldKind::I16: {
        const int16_t v = field_at<int16_t>(record, f.offset);
        values = " " + ScenarioInt(v);
        any = v != 0;
        break;
    }
    case FieldKind::U16: {
        // Unlike in reading, U16 needs its own case: taken as signed, 40000 would be written as
        // -25536.
        const uint16_t v = field_at<uint16_t>(record, f.offset);
        values = " " + ScenarioInt(v);
        any = v != 0;
        break;
    }
    case FieldKind::I32: {
        const int32_t v = field_at<int32_t>(record, f.offset);
        values = " " + ScenarioInt(v);
        any = v != 0;
        break;
    }
    case FieldKind::Truth: {
        const bool v = field_at<uint8_t>(record, f.offset) != 0;
        values = v ? " 1" : " 0";
        any = v;
        break;
    }
    case FieldKind::Real:
    case FieldKind::Place: {
        const float v = field_at<float>(record, f.offset);
        values = " " + ScenarioReal(v);
        any = v != 0;
        break;
    }
    case FieldKind::Text: {
        const char* text = &field_at<char>(record, f.offset);
        // The length is bounded by count, so a text that fills its member without a terminator is
        // not read past its end.
        values = " " + std::string(text, strnlen(text, size_t(f.count)));
        // A text counts as set even when empty, so NonZero does not drop its line.
        any = true;
        break;
    }
    case FieldKind::U8Row: values = field_row_values<uint8_t, int>(&field_at<uint8_t>(record, f.offset), f.count, any); break;
    case FieldKind::I16Row: values = field_row_values<int16_t, int>(&field_at<int16_t>(record, f.offset), f.count, any); break;
    case FieldKind::I32Row:
        values = field_row_values<int32_t, long long>(&field_at<int32_t>(record, f.offset), f.count, any);
        break;
    case FieldKind::TruthRow: {
        const uint8_t* elements = &field_at<uint8_t>(record, f.offset);
        // Zeros are written too, since an element is known only by its place: 0, 0, 3 gives " 0 0
        // 3". One nonzero element keeps the whole row.
        for (int i = 1; i <= f.count; ++i) {
            values += elements[i] ? " 1" : " 0";
            if (elements[i]) any = true;
        }
        break;
    }
    case FieldKind::Bit8:
        // Only the masked bit decides, not its neighbours in the byte. Under NonZero a clear bit
        // leaves no line.
        any = (field_at<uint8_t>(record, f.offset) & f.count) != 0;
        values = " 1";
        break;
    case FieldKind::Bit16:
        any = (field_at<uint16_t>(record, f.offset) & f.count) != 0;
        values = " 1";
        break;
    }
    if (f.when == WriteWhen::NonZero && !any) return std::string();
    // The values bring their own leading space, so the name is joined directly: name "size" and
    // value 5 give "size 5" after the indent.
    return std::string(indent) + f.name + values;
}
