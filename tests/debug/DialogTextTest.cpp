// The dialogs' captions come from the installed localiser, else from their default text, and
// their client name is the client identity's.
#include "debug/src/DialogText.h"

#include "velmora/config/ClientIdentity.h"
#include "velmora/config/Localizer.h"

#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora::debug::impl {
namespace {

using velmora::testing::Narrow;

class PrefixLocalizer : public config::Localizer {
public:
    // The key comes back whole behind "de:", so the result shows both that the localiser was asked
    // and that it got the "$$$/a/Title=" part too.
    UTF16String Localize(const char* inKey) override {
        const std::string text = std::string("de:") + inKey;
        return UTF16String(text.begin(), text.end());
    }
};

TEST(DialogTextTest, CaptionsAreLocalisedWholeWhileALocaliserIsInstalled) {
    constexpr const char kKey[] = "$$$/a/Title=@0 Debug Event";
    EXPECT_EQ(Narrow(DialogCaption(kKey, "@0 Debug Event")), "@0 Debug Event");
    PrefixLocalizer localizer;
    config::Localizer::Set(&localizer);
    EXPECT_EQ(Narrow(DialogCaption(kKey, "@0 Debug Event")), std::string("de:") + kKey);
    // The localiser is a local object, so it has to be uninstalled before the test ends or the
    // installed pointer would dangle.
    config::Localizer::Set(nullptr);
    EXPECT_EQ(Narrow(DialogCaption(kKey, "@0 Debug Event")), "@0 Debug Event");
}

TEST(DialogTextTest, TheClientNameIsTheIdentitys) {
    // The default name shows only while no name has been set in this process, so this check must
    // come before SetClientName.
    EXPECT_EQ(Narrow(DialogClientName()), "No Client Name");
    config::SetClientName(u"Cutter"_u16);
    EXPECT_EQ(Narrow(DialogClientName()), "Cutter");
}

}  // namespace
}  // namespace velmora::debug::impl
