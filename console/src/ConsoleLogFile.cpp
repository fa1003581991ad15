// The console log file: opened only when it exists, rotated at most once per process, written
// under one lock that is never destroyed.
#include "velmora/console/ConsoleLogFile.h"

#include "velmora/Locale.h"
#include "velmora/config/ClientIdentity.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PlatformByteStream.h"
#include "velmora/threads/RecursiveMutex.h"
#include "velmora/threads/ScopedLock.h"
#include "velmora/utility/UTFConversion.h"

#include "console/src/DefaultLog.h"
#include "filesupport/src/LongBlocks.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

#include <charconv>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::console {
namespace {

using LogLock = threads::ScopedLock<threads::RecursiveMutex, boost::recursive_mutex>;

threads::RecursiveMutex& LogMutex() {
    // Never destroyed: a trace from a static destructor may still come.
    static threads::RecursiveMutex* const S_mutex = new threads::RecursiveMutex();
    return *S_mutex;
}

// Whether this process has moved its default log aside already; guarded by the lock. A second
// move would push this run's own log over the previous one.
bool gRotated = false;

// Written before the header when the log could not be moved aside and is appended to.
constexpr std::string_view kSeparator =
    "\r\n========================================================================\r\n";

UTF8String Bytes(std::string_view inText) {
    return UTF8String(reinterpret_cast<const unsigned char*>(inText.data()), inText.size());
}

std::string Now() { return platform::LocalTimeText(Locale::Native()); }

}  // namespace

ConsoleLogFile* ConsoleLogFile::mInstance = nullptr;
UTF16String ConsoleLogFile::mDefaultLogFileName;

ConsoleLogFile* ConsoleLogFile::GetInstance() {
    LogLock lock(LogMutex(), true);
    if (mInstance == nullptr) mInstance = new ConsoleLogFile();
    return mInstance;
}

void ConsoleLogFile::Terminate() {
    LogLock lock(LogMutex(), true);
    delete mInstance;
    mInstance = nullptr;
}

void ConsoleLogFile::SetDefaultLogFileName(const UTF16String& inName) {
    LogLock lock(LogMutex(), true);
    mDefaultLogFileName = inName;
}

ConsoleLogFile::ConsoleLogFile() : mFile(nullptr), mStream(nullptr), mStartTicks(PlatformTickCount()) {
    try {
        OpenDefaultLog();
    } catch (...) {
        // No destructor runs for a constructor that throws: a log left open would keep its
        // exclusive lock, and every later attempt to open it would fail.
        DropLog();
        throw;
    }
}

ConsoleLogFile::~ConsoleLogFile() {
    try {
        CloseLogFile();
    } catch (...) {
        // A footer that cannot be written is lost with the log's end; the file is closed anyway.
    }
    DropLog();
}

ConsoleLogFile::ConsoleLogFile(ConsoleLogFile& inOther) : mFile(nullptr), mStream(nullptr), mStartTicks(0) {
    LogLock lock(LogMutex(), true);
    mFile = inOther.mFile;
    mStream = inOther.mStream;
    mStartTicks = inOther.mStartTicks;
    inOther.mFile = nullptr;
    inOther.mStream = nullptr;
}

ConsoleLogFile& ConsoleLogFile::operator=(ConsoleLogFile& inOther) {
    LogLock lock(LogMutex(), true);
    if (&inOther != this) {
        DropLog();
        mFile = inOther.mFile;
        mStream = inOther.mStream;
        mStartTicks = inOther.mStartTicks;
        inOther.mFile = nullptr;
        inOther.mStream = nullptr;
    }
    return *this;
}

void ConsoleLogFile::WriteToLog(const UTF8String& inText, bool inWithTicks) {
    LogLock lock(LogMutex(), true);
    if (inText.empty() || mFile == nullptr || mStream == nullptr) return;
    UTF8String entry;
    entry.reserve(inText.size() + 32);
    if (inWithTicks) {
        // Unsigned 32-bit, so a wrapped counter still gives the time elapsed.
        const std::uint32_t elapsed = PlatformTickCount() - mStartTicks;
        char digits[16];
        const char* const end = std::to_chars(digits, digits + sizeof digits, elapsed).ptr;
        entry += Bytes("Ticks = ");
        entry.append(reinterpret_cast<const unsigned char*>(digits), static_cast<std::size_t>(end - digits));
        entry += Bytes("      ");
    }
    entry += inText;
    // One write per entry keeps it whole next to other writers of the file.
    filesupport::impl::WriteLongBlock(*mStream, entry.data(), entry.size());
}

bool ConsoleLogFile::OpenLogFile(const UTF8String& inPath) {
    LogLock lock(LogMutex(), true);
    CloseLogFile();
    filesupport::File file(utility::UTF8to16(inPath));
    if (file.Exists()) file.Delete();
    try {
        file.Create();
        OpenStream(file, false);
        WriteHeader();
        return true;
    } catch (const filesupport::file_exception&) {
    } catch (const filesupport::byte_stream_exception&) {
    }
    DropLog();
    return false;
}

void ConsoleLogFile::CloseLogFile() {
    LogLock lock(LogMutex(), true);
    if (mFile == nullptr) return;
    try {
        WriteFooter();
    } catch (...) {
        DropLog();
        throw;
    }
    DropLog();
}

bool ConsoleLogFile::Exists() {
    LogLock lock(LogMutex(), true);
    return mFile != nullptr && mFile->Exists();
}

bool ConsoleLogFile::GetLogFilePath(UTF16String& outPath, bool inLast) {
    LogLock lock(LogMutex(), true);
    outPath = filesupport::File(filesupport::Dir::PrefDir(), GetDefaultLogFileName(inLast)).FullPath();
    return true;
}

UTF16String ConsoleLogFile::GetDefaultLogFileName(bool inLast) {
    UTF16String name = mDefaultLogFileName.empty() ? config::GetClientName() : mDefaultLogFileName;
    name += utility::UTF8to16(Bytes(inLast ? " Log-last.txt" : " Log.txt"));
    return name;
}

void ConsoleLogFile::OpenDefaultLog() {
    if (mFile != nullptr) return;
    const filesupport::Dir folder = filesupport::Dir::PrefDir();
    const filesupport::File log(folder, GetDefaultLogFileName(false));
    if (!log.Exists()) return;

    bool append = gRotated;
    bool separate = false;
    if (!gRotated) {
        gRotated = true;
        // One rename that replaces the previous log: the old log is never deleted, and when
        // the move fails it stays where it is and this run appends to it.
        const filesupport::File last(folder, GetDefaultLogFileName(true));
        separate = append = !platform::fs::MoveReplacing(log.FullPath(), last.FullPath()).Ok();
    }
    if (!append) filesupport::File(log).Create();
    OpenStream(log, append);
    if (separate) WriteToLog(Bytes(kSeparator), false);
    WriteHeader();
}

void ConsoleLogFile::OpenStream(const filesupport::File& inFile, bool inAppend) {
    auto file = std::make_unique<filesupport::File>(inFile);
    auto stream = std::make_unique<filesupport::OPlatformByteStream>(*file);
    if (inAppend) stream->CurPos(stream->Length());
    mFile = file.release();
    mStream = stream.release();
}

void ConsoleLogFile::WriteHeader() {
    const std::string line = "Log file created: " + Now() + "\r\n";
    WriteToLog(Bytes(line + std::string(line.size(), '-') + "\r\n"), false);
}

void ConsoleLogFile::WriteFooter() {
    const std::string text = "Log file closed: " + Now() + "\r\n\r\n";
    WriteToLog(Bytes(std::string(text.size(), '-') + "\r\n" + text), false);
}

void ConsoleLogFile::DropLog() noexcept {
    delete mStream;
    delete mFile;
    mStream = nullptr;
    mFile = nullptr;
}

std::uint32_t ConsoleLogFile::PlatformTickCount() noexcept { return platform::TickCount32(); }

namespace impl {

void WriteToDefaultLog(const UTF8String& inText) {
    LogLock lock(LogMutex(), true);
    ConsoleLogFile::GetInstance()->WriteToLog(inText, true);
}

}  // namespace impl

}  // namespace velmora::console
