// velmora/debug/TraceManager.h — trace messages filtered by category and volume, the sink they go
// to, and the manipulator that ends a trace line.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <cstdint>
#include <list>
#include <ostream>

/// A message passes when the master entry (the category "Master") and its own category are both
/// enabled and neither volume is below the message's volume. Categories come into being at their
/// first mention with kDefaultTraceVolume; their settings persist in "Trace Database.txt" in the
/// preferences folder (Dir::PrefDir), one "name TAB 1|0 TAB volume" line each, which a user edits
/// to switch categories on and off. A caller asks TraceEnabled once per message, and only then
/// formats the trace line, "<thread id> <category> <volume> text" ended by EndlCRLF, and hands it
/// to Trace.
///
/// Everything here is safe on any thread: the settings and their file are guarded by one lock
/// that is never destroyed, so a trace from a static destructor after ShutdownTraceManager is
/// safe too. Operations that load or save the store raise what the preferences folder (a
/// dir_exception) or reading the file (a file or byte-stream exception, std::bad_alloc) raises;
/// a file that cannot be written is not reported and the settings in memory keep the change.
namespace velmora::debug {

/// The volume a category gets when it is first mentioned.
inline constexpr std::int32_t kDefaultTraceVolume = 5;
/// The master volume when the store holds no "Master" entry.
inline constexpr std::int32_t kDefaultMasterTraceVolume = 10;

/// The sink of trace text. A host derives from it and installs one with
/// InstallMasterTraceHandler; the library owns none.
class VELMORA_API TraceHandler {
public:
    /// Receives one trace text as Trace was given it. Called on the tracing thread, so it must be
    /// callable from every thread that traces; what it throws leaves Trace.
    virtual void HandleTrace(const UTF8String& inText) = 0;
    virtual ~TraceHandler();
};

/// Hands inText (NUL-terminated bytes, passed on unchanged) to the master handler, setting the
/// default handler first when none is installed. The default writes it to the console log file
/// behind a tick stamp (console/ConsoleLogFile.h), which does nothing unless that file exists.
/// Neither filters nor formats nor locks.
VELMORA_API void Trace(const char* inText);

/// Whether a message of inCategory (compared byte for byte) at inVolume is wanted; inUnused has
/// no effect. The master check comes first; a category that passes it and is new is stored with
/// kDefaultTraceVolume and the store file rewritten. Once the master entry is read and the
/// category was asked about since the store was loaded, the answer takes no lock and no heap
/// block, on any number of threads at once. A call made from inside another call of it on the
/// same thread (from code that loading the store or a handler runs) answers false at once; other
/// threads are answered as ever, waiting for the lock where the answer needs it.
VELMORA_API bool TraceEnabled(const UTF8String& inCategory, std::int32_t inVolume, bool inUnused);

/// The category's volume; a new category is stored with kDefaultTraceVolume first.
VELMORA_API std::int32_t GetTraceVolume(const UTF8String& inCategory);
/// Stores the category's volume (a new category is made first); its enabled flag stays.
VELMORA_API void SetTraceVolume(const UTF8String& inCategory, std::int32_t inVolume);

/// The master entry's volume ("Master" is stored with kDefaultMasterTraceVolume when absent).
VELMORA_API std::int32_t GetMasterTraceVolume();
/// Stores the master entry's volume; its enabled flag stays.
VELMORA_API void SetMasterTraceVolume(std::int32_t inVolume);

/// Appends the name of every category in the store, in byte order, "Master" among them once it
/// exists; ioNames is not cleared first.
VELMORA_API void GetTraceCategories(std::list<UTF8String>& ioNames);

/// Makes inHandler (null allowed) the master handler; takes no ownership. A host stops every
/// thread's tracing before it destroys a handler it has removed or replaced, since a Trace
/// already under way may still be inside it.
VELMORA_API void InstallMasterTraceHandler(TraceHandler* inHandler) noexcept;
/// The master handler, setting the default one first when none is installed; never null.
VELMORA_API TraceHandler* GetMasterTraceHandler() noexcept;
/// Uninstalls the master handler, so the default one takes over at the next Trace.
VELMORA_API void RemoveMasterTraceHandler() noexcept;

/// Saves the store and drops it from memory; the next operation loads it from the file again.
/// The lock, the master handler and the cached master entry stay. Raises what saving raises,
/// and the store then stays.
VELMORA_API void ShutdownTraceManager();

/// While true, the store file is never written; the settings in memory still change. False at
/// load. Separate from DebugDatabase's switch of the same name.
VELMORA_API void SetDisableFileWrites(bool inDisable) noexcept;
VELMORA_API bool GetDisableFileWrites() noexcept;

}  // namespace velmora::debug

namespace velmora {

/// Writes CR LF and flushes: os << EndlCRLF. One form per stream kind: narrow, UTF-8 (the
/// UTF8String streams) and UTF-16 (UTF16OutputStream and the UTF16String streams).
VELMORA_API std::ostream& EndlCRLF(std::ostream& ioStream);
VELMORA_API std::basic_ostream<unsigned char>& EndlCRLF(std::basic_ostream<unsigned char>& ioStream);
VELMORA_API std::basic_ostream<unsigned short>& EndlCRLF(std::basic_ostream<unsigned short>& ioStream);

}  // namespace velmora
