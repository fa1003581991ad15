// The five predefined XML entities, shared by the entity functions and the prop.map writer.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace velmora::xml::impl {

/// The reference that stands for inUnit in escaped text, or an empty view when the character
/// is written as it is. inUnit is a byte or a UTF-16 unit.
constexpr std::string_view ReservedEntity(unsigned inUnit) noexcept {
    switch (inUnit) {
        case '"': return "&quot;";
        case '&': return "&amp;";
        case '\'': return "&apos;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        default: return {};
    }
}

/// The character that the predefined reference at the start of inText stands for, and the
/// reference's length; 0 when inText does not start with one of the five (exact case).
template <class Unit>
constexpr std::size_t MatchReservedEntity(const Unit* inText, std::size_t inLength, Unit& outCharacter) noexcept {
    constexpr char kCharacters[] = "\"&'<>";
    for (char c : std::string_view(kCharacters)) {
        const std::string_view entity = ReservedEntity(static_cast<unsigned char>(c));
        if (entity.size() > inLength) continue;
        std::size_t i = 0;
        while (i < entity.size() && inText[i] == static_cast<unsigned char>(entity[i])) ++i;
        if (i == entity.size()) {
            outCharacter = static_cast<Unit>(c);
            return entity.size();
        }
    }
    return 0;
}

/// Appends ASCII text to a string of bytes or of UTF-16 units. Unlike the iterator-range append,
/// which builds a temporary string when the iterator's type differs, it copies in place.
template <class String>
void AppendASCII(String& ioOut, std::string_view inText) {
    using Unit = typename String::value_type;
    if constexpr (sizeof(Unit) == 1) {
        ioOut.append(reinterpret_cast<const Unit*>(inText.data()), inText.size());
    } else {
        const std::size_t start = ioOut.size();
        ioOut.resize(start + inText.size());
        for (std::size_t i = 0; i < inText.size(); ++i) ioOut[start + i] = static_cast<unsigned char>(inText[i]);
    }
}

}  // namespace velmora::xml::impl
