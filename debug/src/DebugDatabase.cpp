// The debug database: text switches in a property list and in "Debug Database.txt".
#include "velmora/debug/DebugDatabase.h"

#include "velmora/TextStreams.h"
#include "velmora/config/Errors.h"
#include "velmora/utility/UTFConversion.h"

#include "debug/src/StoreFile.h"
#include "debug/src/StoreText.h"

#include <ios>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace velmora::debug {
namespace {

constexpr char kDebugStoreFileName[] = "Debug Database.txt";

// Asserts read the database on whatever thread fails; one lock, never destroyed, guards it.
std::recursive_mutex& DatabaseMutex() {
    static std::recursive_mutex* const S_mutex = new std::recursive_mutex();
    return *S_mutex;
}

// Guarded by DatabaseMutex.
DebugDatabase* gInstance = nullptr;

// Raises the refusal of an entry whose line would read back as other entries, or never as this
// one; false for an entry that can be stored. Nothing has changed yet, so a host whose error
// manager returns finds the database as it was.
bool Refused(const UTF8String& inKey, const UTF8String& inValue) {
    const bool key = impl::HoldsAnyOf(inKey, impl::kFieldBreaks);
    if (!key && !impl::HoldsAnyOf(inValue, impl::kLineBreaks)) return false;
    config::ThrowError(config::kErrorLevelNonFatal,
                       key ? config::keys::kDebugKeyBreaksLine : config::keys::kDebugValueBreaksLine,
                       config::kErrorDomainPropList,
                       key ? config::kErrorDebugKeyBreaksLine : config::kErrorDebugValueBreaksLine, true);
    return true;
}

}  // namespace

bool DebugDatabase::mDisableFileWritesB = false;
UTF8String DebugDatabase::sFalseText = "false"_u8;

DebugDatabase& DebugDatabase::Instance() {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    if (gInstance == nullptr) {
        // A load that fails leaves no half-read database behind that a later save would write
        // over the file.
        std::unique_ptr<DebugDatabase> database(new DebugDatabase());
        database->Load();
        gInstance = database.release();
    }
    return *gInstance;
}

DebugDatabase::DebugDatabase() = default;

DebugDatabase::~DebugDatabase() = default;

bool DebugDatabase::HasEntry(const UTF8String& inKey) const {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    return GetPropertyType(inKey) != proplist::kPropListPropertyType_None;
}

UTF8String DebugDatabase::GetEntry(const UTF8String& inKey, const UTF8String& inDefault) {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    UTF8String value;
    if (GetValue(inKey, value)) return value;
    SetValue(inKey, inDefault);
    return inDefault;
}

void DebugDatabase::SetEntry(const UTF8String& inKey, const UTF8String& inValue) {
    if (Refused(inKey, inValue)) return;
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    SetValue(inKey, inValue);
    Save();
}

void DebugDatabase::Clear() {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    PropList::Clear();
}

void DebugDatabase::GetDebugKeys(std::list<UTF8String>& ioKeys) const {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    GetPropertyNames(ioKeys);
}

bool DebugDatabase::GetBoolEntry(const UTF8String& inKey, const bool& inDefault) {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    oUTF16StringStream defaultText;
    defaultText << std::boolalpha << inDefault;
    iUTF16StringStream value(utility::UTF8to16(GetEntry(inKey, utility::UTF16to8(defaultText.str()))));
    bool result = false;
    value >> std::boolalpha >> result;
    return !value.fail() && result;
}

void DebugDatabase::SetDisableFileWrites(bool inDisable) {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    mDisableFileWritesB = inDisable;
}

bool DebugDatabase::GetDisableFileWrites() {
    std::lock_guard<std::recursive_mutex> lock(DatabaseMutex());
    return mDisableFileWritesB;
}

void DebugDatabase::Load() {
    if (const std::optional<std::string> text = impl::ReadStoreFile(kDebugStoreFileName))
        impl::ParseDebugStoreText(*text, *this);
}

void DebugDatabase::Save() {
    if (mDisableFileWritesB) return;
    impl::WriteStoreFile(kDebugStoreFileName, impl::DebugStoreText(*this));
}

bool GetBoolEntry(const UTF8String& inKey, const bool& inDefault) {
    return DebugDatabase::Instance().GetBoolEntry(inKey, inDefault);
}

}  // namespace velmora::debug
