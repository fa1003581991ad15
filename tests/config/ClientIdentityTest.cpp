// The client identity texts and the version string.
#include "velmora/config/ClientIdentity.h"

#include "velmora/config/Version.h"

#include "tests/support/StringPrinters.h"
#include "tests/support/UnitStrings.h"

#include <gtest/gtest.h>

namespace velmora::config {
namespace {

using velmora::testing::Narrow;

struct IdentityCase {
    const char* mName;
    const UTF16String& (*mGet)();
    void (*mSet)(const UTF16String&);
    const char* mDefault;
};

const IdentityCase kIdentity[] = {
    {"ClientName", GetClientName, SetClientName, "No Client Name"},
    {"ClientVersion", GetClientVersion, SetClientVersion, "No Client Version"},
    {"ClientInternalVersion", GetClientInternalVersion, SetClientInternalVersion,
     "No Client Internal Version"},
    // The build number shares the internal version's default text.
    {"ClientBuildNumber", GetClientBuildNumber, SetClientBuildNumber, "No Client Internal Version"},
    {"CompanyName", GetCompanyName, SetCompanyName, "No Company Name"},
};

// Every case runs in a process of its own, so nothing has been set yet.
TEST(ClientIdentityTest, EachTextHoldsItsDefaultUntilSet) {
    for (const IdentityCase& c : kIdentity) {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Narrow(c.mGet()), c.mDefault);
    }
}

TEST(ClientIdentityTest, EachSetterChangesItsOwnTextOnly) {
    for (const IdentityCase& c : kIdentity) {
        SCOPED_TRACE(c.mName);
        const UTF16String& shown = c.mGet();  // taken before the setter runs
        UTF16String text = u"Grüße 1.0"_u16;
        c.mSet(text);
        text.clear();  // the setter kept a copy
        EXPECT_EQ(shown, u"Grüße 1.0"_u16);
        EXPECT_EQ(&c.mGet(), &shown);
        for (const IdentityCase& other : kIdentity) {
            if (&other > &c) EXPECT_EQ(Narrow(other.mGet()), other.mDefault) << other.mName;
        }
    }
    SetClientName(UTF16String());
    EXPECT_TRUE(GetClientName().empty());
}

TEST(VersionTest, IsTheLibraryVersionAndTheBuildWord) {
    EXPECT_EQ(Narrow(GetVersionString()), "2.0.0." VELMORA_BUILD_WORD);
    SetClientBuildNumber(u"999"_u16);
    EXPECT_EQ(Narrow(GetVersionString()), "2.0.0." VELMORA_BUILD_WORD);
}

}  // namespace
}  // namespace velmora::config
