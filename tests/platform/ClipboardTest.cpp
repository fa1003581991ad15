// The clipboard slot: copies reach the host's clipboard, and nothing without one.
#include "platform/Clipboard.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace velmora::platform {
namespace {

using velmora::testing::Hex;
using velmora::testing::Units;

class RecordingClipboard : public utility::Clipboard {
public:
    enum class Answer { kTake, kRefuse, kThrow };
    explicit RecordingClipboard(Answer inAnswer) : mAnswer(inAnswer) {}
    bool SetText(const UTF16String& inText) override {
        // Stored before the answer is given, so the test can see what arrived even when the call
        // refuses or throws.
        mText = inText;
        if (mAnswer == Answer::kThrow) throw std::runtime_error("clipboard");
        return mAnswer == Answer::kTake;
    }
    const Answer mAnswer;
    UTF16String mText;
};

TEST(ClipboardTest, CopiesGoToTheInstalledClipboardAndTheDefaultRefuses) {
    const UTF16String text = Units({'h', 0xE9, '\n', 'x'});
    // Nothing is installed yet; the last line repeats this check once the slot has been emptied
    // again.
    EXPECT_FALSE(SetClipboardText(text));

    struct Case {
        const char* mName;
        RecordingClipboard::Answer mAnswer;
        bool mTaken;
    };
    const Case cases[] = {
        {"Takes", RecordingClipboard::Answer::kTake, true},
        {"Refuses", RecordingClipboard::Answer::kRefuse, false},
        {"Throws", RecordingClipboard::Answer::kThrow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        const auto clipboard = std::make_shared<RecordingClipboard>(c.mAnswer);
        // SetClipboard returns what it replaces. Null here shows that the previous pass left the
        // slot empty.
        EXPECT_EQ(utility::SetClipboard(clipboard), nullptr);
        // An exception from the host's clipboard must not escape; it counts as a refusal, so
        // "Throws" expects false just like "Refuses".
        EXPECT_EQ(SetClipboardText(text), c.mTaken);
        // The accented letter and the line feed arrive unchanged, with no newline conversion.
        EXPECT_EQ(Hex(clipboard->mText), Hex(text));
        EXPECT_EQ(utility::SetClipboard(nullptr), clipboard);
    }
    EXPECT_FALSE(SetClipboardText(text));
}

}  // namespace
}  // namespace velmora::platform
