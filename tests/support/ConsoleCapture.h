// tests/support/ConsoleCapture.h — an output stream for console commands that keeps what they
// write, and turns it into text for comparisons.
#pragma once

#include "velmora/TextStreams.h"
#include "velmora/UTFString.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace velmora::testing {

/// A UTF16OutputStream over a string buffer that counts the flushes of the stream.
class ConsoleCapture {
public:
    ConsoleCapture() : mStream(&mBuffer) {}
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    UTF16OutputStream& Stream() { return mStream; }
    /// Everything written since the last Take.
    UTF16String Units() const { return mBuffer.str(); }
    int Flushes() const { return mBuffer.mSyncs; }

    /// What was written, as narrow text, and starts afresh. A unit outside ASCII fails the test
    /// (the commands' texts are ASCII), with the units in hexadecimal.
    std::string Take() {
        const UTF16String units = mBuffer.str();
        for (const unsigned short unit : units) {
            if (unit >= 0x80) {
                ADD_FAILURE() << "non-ASCII output " << Hex(units);
                break;
            }
        }
        mBuffer.str(UTF16String());
        mBuffer.mSyncs = 0;
        return Narrow(units);
    }

private:
    using Base = std::basic_stringbuf<unsigned short, std::char_traits<unsigned short>,
                                      utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
    struct CountingBuffer : Base {
        int sync() override {
            ++mSyncs;
            return Base::sync();
        }
        int mSyncs = 0;
    };

    CountingBuffer mBuffer;
    UTF16OutputStream mStream;
};

}  // namespace velmora::testing
