// The client identity texts.
#include "velmora/config/ClientIdentity.h"

#include "velmora/utility/UTFConversion.h"

namespace velmora::config {
namespace {

using utility::UTF8to16;

// Holds one process-wide set of client texts, which start as placeholders and are replaced one by
// one through the setters. Getters and setters all reach it through Values(), so a setter called
// first still builds the placeholders before it overwrites its own text. No lock is taken, so a
// setter must not overlap another thread's use of the same text.
struct Identity {
    UTF16String mClientName = UTF8to16("No Client Name"_u8);
    UTF16String mClientVersion = UTF8to16("No Client Version"_u8);
    UTF16String mClientInternalVersion = UTF8to16("No Client Internal Version"_u8);
    UTF16String mClientBuildNumber = UTF8to16("No Client Internal Version"_u8);
    UTF16String mCompanyName = UTF8to16("No Company Name"_u8);
};

// Built at the first call, so a static initialiser elsewhere never reads an unbuilt text.
Identity& Values() {
    // The language builds this once, even when first calls race.
    static Identity identity;
    return identity;
}

}  // namespace

// The getters return references to the stored strings, so a later setter call shows through a
// reference already held; copy the text to keep the old one.
const UTF16String& GetClientName() { return Values().mClientName; }
const UTF16String& GetClientVersion() { return Values().mClientVersion; }
const UTF16String& GetClientInternalVersion() { return Values().mClientInternalVersion; }
const UTF16String& GetClientBuildNumber() { return Values().mClientBuildNumber; }
const UTF16String& GetCompanyName() { return Values().mCompanyName; }

void SetClientName(const UTF16String& inName) { Values().mClientName = inName; }
void SetClientVersion(const UTF16String& inVersion) { Values().mClientVersion = inVersion; }
void SetClientInternalVersion(const UTF16String& inVersion) { Values().mClientInternalVersion = inVersion; }
void SetClientBuildNumber(const UTF16String& inBuildNumber) { Values().mClientBuildNumber = inBuildNumber; }
void SetCompanyName(const UTF16String& inName) { Values().mCompanyName = inName; }

}  // namespace velmora::config
