// The console log file: opened only when it exists, rotated at most once per process, written
// under one lock that is never destroyed, the entries of threads that trace at once together.
#include "velmora/console/ConsoleLogFile.h"

#include "velmora/Locale.h"
#include "velmora/config/ClientIdentity.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/filesupport/PlatformByteStream.h"
#include "velmora/utility/UTFConversion.h"

#include "console/src/DefaultLog.h"
#include "filesupport/src/LongBlocks.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/CpuRelax.h"
#include "platform/DeferCancellation.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace velmora::console {
namespace {

// Recursive, since the header and footer are written through WriteToLog under it. Tracing
// threads watch mHeld to see when trying for it is worth it, so that they do not fight over
// its cache line while a batch is written.
class LogMutex {
public:
    void lock() {
        mMutex.lock();
        Taken();
    }
    bool try_lock() {
        if (!mMutex.try_lock()) return false;
        Taken();
        return true;
    }
    void unlock() {
        if (--mDepth == 0) mHeld.store(false, std::memory_order_relaxed);
        mMutex.unlock();
    }
    /// A hint only: whether some thread held it a moment ago.
    bool LooksHeld() const { return mHeld.load(std::memory_order_relaxed); }

private:
    void Taken() {
        if (mDepth++ == 0) mHeld.store(true, std::memory_order_relaxed);
    }

    std::recursive_mutex mMutex;
    int mDepth = 0;  // the owner's alone
    std::atomic<bool> mHeld{false};
};

// A default-log entry waiting for its write, on its caller's stack. The writer of its batch
// reads mNext before it sets mDone, after which the caller may leave; the error comes first.
struct QueuedEntry {
    std::string_view mText;
    QueuedEntry* mNext = nullptr;
    std::exception_ptr mError;
    std::atomic<bool> mDone{false};
};

// Entries of threads that trace at once go out together, in one write: each thread pushes its
// entry and waits, and whoever holds the lock writes all that are queued. The lock is held for
// the write, so a change of the log (which drains the queue first) never meets one under way.
struct LogState {
    LogMutex mMutex;
    // The bytes of one batch; capacity kept from batch to batch. Guarded by the mutex.
    std::string mBatch;
    // Apart from what the writer touches, since every tracing thread pushes here.
    alignas(64) std::atomic<QueuedEntry*> mQueue{nullptr};
};

LogState& Log() {
    // Never destroyed: a trace from a static destructor may still come.
    static LogState* const S_log = new LogState();
    return *S_log;
}

// How long a queued entry's thread watches for a write to take it before it waits for the lock
// (some microseconds of pauses): a few times the write of one batch.
constexpr int kWatchRounds = 256;

using LogLock = std::lock_guard<LogMutex>;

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

// "Ticks = <elapsed>      ", the start of a timed entry. Unsigned 32-bit, so a wrapped counter
// still gives the time elapsed.
class TickStamp {
public:
    explicit TickStamp(std::uint32_t inElapsed) {
        constexpr std::string_view kBefore = "Ticks = ", kAfter = "      ";
        char* next = std::copy(kBefore.begin(), kBefore.end(), mText);
        next = std::to_chars(next, next + 10, inElapsed).ptr;
        mSize = static_cast<std::size_t>(std::copy(kAfter.begin(), kAfter.end(), next) - mText);
    }
    std::string_view Text() const { return {mText, mSize}; }

private:
    char mText[8 + 10 + 6];
    std::size_t mSize;
};

}  // namespace

ConsoleLogFile* ConsoleLogFile::mInstance = nullptr;
UTF16String ConsoleLogFile::mDefaultLogFileName;

ConsoleLogFile* ConsoleLogFile::GetInstance() {
    LogLock lock(Log().mMutex);
    if (mInstance == nullptr) mInstance = new ConsoleLogFile();
    return mInstance;
}

void ConsoleLogFile::Terminate() {
    LogLock lock(Log().mMutex);
    WriteQueued();
    delete mInstance;
    mInstance = nullptr;
}

void ConsoleLogFile::SetDefaultLogFileName(const UTF16String& inName) {
    LogLock lock(Log().mMutex);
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
    LogLock lock(Log().mMutex);
    WriteQueued();
    mFile = inOther.mFile;
    mStream = inOther.mStream;
    mStartTicks = inOther.mStartTicks;
    inOther.mFile = nullptr;
    inOther.mStream = nullptr;
}

ConsoleLogFile& ConsoleLogFile::operator=(ConsoleLogFile& inOther) {
    LogLock lock(Log().mMutex);
    if (&inOther != this) {
        WriteQueued();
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
    LogLock lock(Log().mMutex);
    if (inText.empty() || mFile == nullptr || mStream == nullptr) return;
    UTF8String entry;
    entry.reserve(inText.size() + 32);
    if (inWithTicks) {
        const TickStamp stamp(PlatformTickCount() - mStartTicks);
        entry.append(reinterpret_cast<const unsigned char*>(stamp.Text().data()), stamp.Text().size());
    }
    entry += inText;
    // One write per entry keeps it whole next to other writers of the file.
    filesupport::impl::WriteLongBlock(*mStream, entry.data(), entry.size());
}

bool ConsoleLogFile::OpenLogFile(const UTF8String& inPath) {
    LogLock lock(Log().mMutex);
    WriteQueued();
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
    LogLock lock(Log().mMutex);
    if (mFile == nullptr) return;
    WriteQueued();
    try {
        WriteFooter();
    } catch (...) {
        DropLog();
        throw;
    }
    DropLog();
}

bool ConsoleLogFile::Exists() {
    LogLock lock(Log().mMutex);
    return mFile != nullptr && mFile->Exists();
}

bool ConsoleLogFile::GetLogFilePath(UTF16String& outPath, bool inLast) {
    LogLock lock(Log().mMutex);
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

void ConsoleLogFile::WriteQueued() {
    LogState& log = Log();
    QueuedEntry* newest = log.mQueue.exchange(nullptr, std::memory_order_acquire);
    if (newest == nullptr) return;
    // Other threads wait for this batch, so this thread's cancellation waits until they are
    // released: unwound out of the write it would strand them, and catch (...) would abort it.
    const platform::DeferCancellation writing;
    QueuedEntry* oldest = nullptr;
    while (newest != nullptr) {
        QueuedEntry* const next = newest->mNext;
        newest->mNext = oldest;
        oldest = newest;
        newest = next;
    }
    std::exception_ptr error;
    try {
        const ConsoleLogFile* const instance = mInstance != nullptr ? mInstance : GetInstance();
        if (instance->mFile != nullptr && instance->mStream != nullptr) {
            // One stamp for the batch: its entries are all being written now.
            const TickStamp stamp(PlatformTickCount() - instance->mStartTicks);
            log.mBatch.clear();
            for (const QueuedEntry* entry = oldest; entry != nullptr; entry = entry->mNext) {
                if (entry->mText.empty()) continue;
                log.mBatch.append(stamp.Text()).append(entry->mText);
            }
            filesupport::impl::WriteLongBlock(*instance->mStream,
                                              reinterpret_cast<const unsigned char*>(log.mBatch.data()),
                                              log.mBatch.size());
        }
    } catch (...) {
        error = std::current_exception();
    }
    while (oldest != nullptr) {
        QueuedEntry* const next = oldest->mNext;
        oldest->mError = error;
        oldest->mDone.store(true, std::memory_order_release);
        oldest = next;
    }
}

std::uint32_t ConsoleLogFile::PlatformTickCount() noexcept { return platform::TickCount32(); }

namespace impl {

void WriteToDefaultLog(std::string_view inText) {
    LogState& log = Log();
    QueuedEntry entry;
    entry.mText = inText;
    entry.mNext = log.mQueue.load(std::memory_order_relaxed);
    while (!log.mQueue.compare_exchange_weak(entry.mNext, &entry, std::memory_order_release,
                                             std::memory_order_relaxed)) {
    }
    // Whoever holds the lock next writes the entry; while another thread writes, this one
    // watches for its entry without touching the lock, then waits for the lock like any other.
    for (int round = 0; !entry.mDone.load(std::memory_order_acquire); ++round) {
        const bool taken = !log.mMutex.LooksHeld() && log.mMutex.try_lock();
        if (!taken && round < kWatchRounds) {
            platform::CpuRelax();
            continue;
        }
        if (!taken) log.mMutex.lock();
        const LogLock lock(log.mMutex, std::adopt_lock);
        // The entry is written by now or still queued, so this writes it.
        ConsoleLogFile::WriteQueued();
    }
    if (entry.mError) std::rethrow_exception(entry.mError);
}

}  // namespace impl

}  // namespace velmora::console
