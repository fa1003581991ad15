// tests/support/HostileXML.h — documents built to exhaust a parser: entity bombs, deep nesting.
#pragma once

#include <cstddef>
#include <string>

namespace velmora::testing {

/// An internal DTD of inLevels entities, each referring ten times to the one below, and a root
/// whose text refers to the top one: 3 * 10^inLevels bytes once expanded.
inline std::string EntityBomb(int inLevels) {
    std::string document = "<!DOCTYPE r [<!ENTITY l0 'lol'>";
    for (int level = 1; level <= inLevels; ++level) {
        document += "<!ENTITY l" + std::to_string(level) + " '";
        for (int i = 0; i < 10; ++i) document += "&l" + std::to_string(level - 1) + ";";
        document += "'>";
    }
    return document + "]><r>&l" + std::to_string(inLevels) + ";</r>";
}

/// inDepth nested elements named inName, closed again when inClosed.
inline std::string NestedElements(std::size_t inDepth, const std::string& inName = "a", bool inClosed = true) {
    std::string document;
    document.reserve(inDepth * (2 * inName.size() + 5));
    for (std::size_t i = 0; i < inDepth; ++i) document += "<" + inName + ">";
    if (inClosed)
        for (std::size_t i = 0; i < inDepth; ++i) document += "</" + inName + ">";
    return document;
}

}  // namespace velmora::testing
