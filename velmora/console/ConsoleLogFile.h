// velmora/console/ConsoleLogFile.h — the diagnostic log file in the preferences folder, to which
// the default trace handler appends every trace text behind a tick stamp.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <cstdint>
#include <string_view>

namespace velmora::filesupport {
class File;
class OPlatformByteStream;
}  // namespace velmora::filesupport

namespace velmora::console {

namespace impl {
void WriteToDefaultLog(std::string_view inText);  // console/src/DefaultLog.h
}  // namespace impl

/// The log is "<base> Log.txt" in Dir::PrefDir, where the base is the default log-file name, or
/// the client name while that is empty. Logging is opt-in: the log is opened only when that file
/// already exists. The first opening in a process moves it over "<base> Log-last.txt" in one
/// step and starts a fresh log; when that move fails the old log is kept and appended to behind
/// a separator line, and is never deleted. Later openings in the same process (after Terminate)
/// append to the log of this run instead of moving it away.
///
/// A log starts with "Log file created: " and the local time ("%c" in the native locale) and a
/// dash line as long as that line; each entry with a tick stamp reads "Ticks = ", the
/// milliseconds since the instance was made, six blanks and the text; the log ends with a dash
/// line and "Log file closed: " and the time. No byte-order mark; line ends are CR LF.
///
/// Every member, static ones included, takes one recursive lock that is never destroyed, so any
/// thread may trace while another terminates or reopens the log. The entries that the default
/// trace handler brings from threads tracing at once go to the file together in one call, each
/// whole; every trace, like every WriteToLog, returns once its entry has reached the OS. The
/// identity (config/ClientIdentity.h) and SetDefaultLogFileName must be set before the first
/// trace: the instance fixes the name when it is made. File failures raise the file exceptions
/// (filesupport/FileExceptions.h) and the byte streams' io_error.
class VELMORA_API ConsoleLogFile {
public:
    /// The instance, made at the first call, which opens the default log. A failure to create
    /// the log raises a file exception and leaves no instance, so the next call tries again.
    static ConsoleLogFile* GetInstance();
    /// Closes the log (footer written) and destroys the instance; nothing when there is none.
    static void Terminate();
    /// Sets the base name of the log's files; it takes effect at the next opening of the
    /// default log.
    static void SetDefaultLogFileName(const UTF16String& inName);

    /// Appends inText's bytes, behind "Ticks = N      " when inWithTicks. Nothing for an empty
    /// text or while no log is open. Raises io_error when the write fails.
    void WriteToLog(const UTF8String& inText, bool inWithTicks);
    /// Closes the current log (footer written) and starts a new one at inPath (UTF-8, full
    /// path), replacing a file there. False, and no log open, when the new file cannot be made
    /// or opened; a file there that cannot be deleted raises file_delete_exception.
    bool OpenLogFile(const UTF8String& inPath);
    /// Writes the footer and closes the log; nothing when none is open.
    void CloseLogFile();
    /// Whether a log is open and its file exists.
    bool Exists();
    /// Sets outPath to the full path of the log, or with inLast of the previous log, and returns
    /// true. Raises dir_exception when the preferences folder cannot be made.
    bool GetLogFilePath(UTF16String& outPath, bool inLast);

    /// Hands inOther's open log to the new instance; inOther keeps none. The start ticks are
    /// copied.
    ConsoleLogFile(ConsoleLogFile& inOther);
    /// Drops this instance's log without a footer, then takes inOther's as the constructor does.
    ConsoleLogFile& operator=(ConsoleLogFile& inOther);

    /// The instance; null before GetInstance and after Terminate. Written under the lock: read
    /// it through GetInstance.
    static ConsoleLogFile* mInstance;
    /// The base name set by SetDefaultLogFileName; empty at load.
    static UTF16String mDefaultLogFileName;

private:
    friend void impl::WriteToDefaultLog(std::string_view inText);

    ConsoleLogFile();
    ~ConsoleLogFile();

    /// Writes the default log's queued entries in one batch, under the lock held by the caller.
    static void WriteQueued();
    UTF16String GetDefaultLogFileName(bool inLast);
    void OpenDefaultLog();
    void OpenStream(const filesupport::File& inFile, bool inAppend);
    void WriteHeader();
    void WriteFooter();
    void DropLog() noexcept;
    static std::uint32_t PlatformTickCount() noexcept;

    filesupport::File* mFile;
    filesupport::OPlatformByteStream* mStream;
    std::uint32_t mStartTicks;
};

}  // namespace velmora::console
