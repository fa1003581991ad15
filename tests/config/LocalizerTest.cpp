// The localiser slot: installed, uninstalled, and the error without one.
#include "velmora/config/Localizer.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace velmora::config {
namespace {

using velmora::testing::Narrow;

class EchoLocalizer : public Localizer {
public:
    UTF16String Localize(const char* inKey) override {
        const char* text = std::strchr(inKey, '=');
        return UTF16String(text + 1, text + std::strlen(text));
    }
};

void ExpectNotInstalled() {
    EXPECT_FALSE(Localizer::Initialized());
    EXPECT_EQ(Localizer::S_localizerP.load(), nullptr);
    try {
        Localizer::Get();
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "velmora::config::Localizer not initialized. Check velmora/config/Localizer.");
    }
}

TEST(LocalizerTest, GetAnswersOnlyWhileOneIsInstalled) {
    ExpectNotInstalled();
    EchoLocalizer first;
    EchoLocalizer second;
    Localizer::Set(&first);
    EXPECT_TRUE(Localizer::Initialized());
    EXPECT_EQ(Localizer::Get(), &first);
    EXPECT_EQ(Narrow(Localizer::Get()->Localize("$$$/a/b=Hello @0")), "Hello @0");
    Localizer::Set(&second);
    EXPECT_EQ(Localizer::Get(), &second);
    Localizer::Set(nullptr);
    ExpectNotInstalled();
}

TEST(LocalizerTest, DestroyingTheInstalledOneLeavesThePointer) {
    auto* localizer = new EchoLocalizer;
    Localizer::Set(localizer);
    delete localizer;
    EXPECT_EQ(Localizer::S_localizerP.load(), localizer);
    Localizer::Set(nullptr);
}

}  // namespace
}  // namespace velmora::config
