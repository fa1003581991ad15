// velmora/debug/DebugDatabase.h — the persistent store of debug switches, "Debug Database.txt".
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"
#include "velmora/proplist/PropList.h"

#include <list>

namespace velmora::debug {

/// UTF-8 keys with UTF-8 text values, kept in memory as a property list and in "Debug
/// Database.txt" in Dir::PrefDir, one "key TAB value" line each with CR LF ends, in byte order of
/// the keys. Loaded at the first use and rewritten whole by every SetEntry; a file that cannot
/// be read is never written over. The library reads "assert.enabled" from it.
///
/// The members below take one lock, so any thread may use the database; the PropList operations
/// it inherits take none and are for a host that uses it from one thread only. The file is
/// written atomically; a write that fails is not reported and the value stays in memory.
class VELMORA_API DebugDatabase : public proplist::PropList {
public:
    /// The database, made and loaded at the first call and never destroyed. A file that cannot
    /// be read raises the platform byte streams' exception and leaves no database, so the next
    /// call loads again; a preferences folder that cannot be made raises dir_exception.
    static DebugDatabase& Instance();

    /// Whether the key is present.
    bool HasEntry(const UTF8String& inKey) const;
    /// The key's value; an absent key is given inDefault, in memory only, which is returned.
    UTF8String GetEntry(const UTF8String& inKey, const UTF8String& inDefault);
    /// Stores the value and rewrites the file (unless file writes are off). Raises dir_exception,
    /// the value stored, when the preferences folder cannot be made. A key holding TAB, CR or LF
    /// raises kDebugKeyBreaksLine, a value holding CR or LF kDebugValueBreaksLine (domain 104,
    /// through ThrowError), and nothing is stored or written.
    void SetEntry(const UTF8String& inKey, const UTF8String& inValue);
    /// Removes every entry from memory; the file keeps them until the next SetEntry.
    void Clear() override;
    /// Appends every key in order; ioKeys is not cleared first.
    void GetDebugKeys(std::list<UTF8String>& ioKeys) const;
    /// The key's value read as a bool: true only when it begins with "true" (white space before
    /// it skipped); "TRUE" and "1" are false. An absent key is given inDefault, as "true" or
    /// "false", in memory only.
    bool GetBoolEntry(const UTF8String& inKey, const bool& inDefault);

    /// While true the file is never written; false at load. Separate from the trace manager's
    /// switch of the same name.
    static void SetDisableFileWrites(bool inDisable);
    static bool GetDisableFileWrites();

    /// The write switch; read and written under the lock by the two functions above.
    static bool mDisableFileWritesB;
    /// "false".
    static UTF8String sFalseText;

    ~DebugDatabase() override;

private:
    DebugDatabase();
    void Load();
    void Save();
};

/// DebugDatabase::Instance().GetBoolEntry(inKey, inDefault).
VELMORA_API bool GetBoolEntry(const UTF8String& inKey, const bool& inDefault);

}  // namespace velmora::debug
