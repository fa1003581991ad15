// The SAX reader over expat: UTF-8 from expat becomes UTF-16 events, files are read in pieces.
#include "platform/SaxReader.h"

#include "platform/NativePath.h"
#include "platform/linux/FileURL.h"
#include "platform/linux/Syscalls.h"
#include "text/src/UTFConversionImpl.h"

#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

static_assert(XML_MAJOR_VERSION * 10000 + XML_MINOR_VERSION * 100 + XML_MICRO_VERSION >= 20401,
              "expat 2.4.1 or later is needed for its entity amplification limits");

namespace velmora::platform::sax {
namespace {

// Expat reports a namespaced name as "uri" NAME_SEPARATOR "local". A URI holding the
// separator is refused by expat itself, so the text after the last one is the local name.
constexpr XML_Char kNameSeparator = '\n';
constexpr std::size_t kReadChunk = 64 * 1024;
// XML_Parse takes an int length.
constexpr std::size_t kLargestFeed = INT_MAX;

// Decodes UTF-8 into outText, replacing its content; never more units than bytes. Expat hands
// out only well-formed UTF-8.
[[gnu::noinline]] void AssignAny(UTF16String& outText, const unsigned char* inBytes, std::size_t inLength) {
    constexpr std::size_t kShort = 16;
    constexpr std::size_t kBlock = 32;
    outText.resize(inLength);
    unsigned short* const target = outText.data();
    // Blocks of ASCII are widened by a loop the compiler vectorises; the decoder takes over from
    // the first block with another byte.
    std::size_t done = 0;
    if (inLength <= kShort)
        while (done != inLength && inBytes[done] < 0x80) {
            target[done] = inBytes[done];
            ++done;
        }
    while (done != inLength) {
        const std::size_t count = std::min(kBlock, inLength - done);
        unsigned char seen = 0;
        for (std::size_t i = 0; i < count; ++i) {
            seen |= inBytes[done + i];
            target[done + i] = inBytes[done + i];
        }
        if (seen >= 0x80) break;
        done += count;
    }
    if (done == inLength) return;
    const unsigned char* source = inBytes + done;
    unsigned short* cursor = target + done;
    utility::impl::UTF8to16Impl(source, inBytes + inLength, cursor, target + inLength);
    outText.erase(static_cast<std::size_t>(cursor - target));
}

// Short ASCII no longer than the string's text before is copied here, with no call.
void AssignUTF16(UTF16String& outText, const unsigned char* inBytes, std::size_t inLength) {
    constexpr std::size_t kShort = 16;
    if (inLength <= outText.size() && inLength <= kShort) {
        unsigned short* const target = outText.data();
        std::size_t done = 0;
        while (done != inLength && inBytes[done] < 0x80) {
            target[done] = inBytes[done];
            ++done;
        }
        if (done == inLength) {
            outText.erase(inLength);
            return;
        }
    }
    AssignAny(outText, inBytes, inLength);
}

using SingleUnits = std::array<UTF16String, 0x80>;

[[gnu::noinline]] SingleUnits MakeSingleUnits() {
    SingleUnits units;
    for (unsigned short unit = 0; unit < units.size(); ++unit) units[unit].assign(1, unit);
    return units;
}

// Every ASCII character as a text of its own: a line break between elements is the most frequent
// run of character data, and is handed on without being converted.
const UTF16String& SingleUnit(unsigned char inAscii) {
    static const SingleUnits kUnits = MakeSingleUnits();
    return kUnits[inAscii];
}

// Whether ioText already holds the NUL-terminated ASCII text inBytes. Names and attribute values
// repeat from sibling to sibling, and a slot that holds its text already need not be written.
bool Holds(const UTF16String& inText, const unsigned char* inBytes) noexcept {
    std::size_t i = 0;
    while (i < inText.size() && inBytes[i] < 0x80 && inText[i] == inBytes[i]) ++i;
    return i == inText.size() && inBytes[i] == 0;
}

// Both return whether the slot held its text already.
bool AssignLocalName(UTF16String& ioName, const XML_Char* inName) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(inName);
    // A slot never holds the separator, so a namespaced name is never taken for its local name.
    if (Holds(ioName, bytes)) return true;
    // Names are short: one pass finds both the end and the local name.
    const unsigned char* local = bytes;
    const unsigned char* end = bytes;
    for (; *end != 0; ++end)
        if (*end == kNameSeparator) local = end + 1;
    AssignUTF16(ioName, local, static_cast<std::size_t>(end - local));
    return false;
}

bool AssignValue(UTF16String& ioValue, const XML_Char* inValue) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(inValue);
    if (Holds(ioValue, bytes)) return true;
    AssignUTF16(ioValue, bytes, std::char_traits<char>::length(inValue));
    return false;
}

enum class Located { kPath, kUnsupported, kInvalid };

// Turns a native path or a local file URL into the bytes handed to open(2).
Located LocateFile(PathView inPathOrURL, std::string& outPath) {
    // Non-ASCII characters of a URL stand for their UTF-8 bytes; each %XX for one byte.
    std::string text;
    if (!ToNativePath(inPathOrURL, text)) return Located::kInvalid;
    switch (impl::DecodeFileURL(text, outPath)) {
        case impl::FileURLKind::kNotAURL:
            outPath = std::move(text);
            return Located::kPath;
        case impl::FileURLKind::kLocalFile:
            return Located::kPath;
        case impl::FileURLKind::kNulByte:
            return Located::kInvalid;
        case impl::FileURLKind::kNotLocal:
        case impl::FileURLKind::kBadEscape:
            break;
    }
    return Located::kUnsupported;
}

struct ParserDeleter {
    void operator()(XML_ParserStruct* inParser) const noexcept { XML_ParserFree(inParser); }
};
using ParserPtr = std::unique_ptr<XML_ParserStruct, ParserDeleter>;

class FileDescriptor {
public:
    explicit FileDescriptor(int inFd) noexcept : mFd(inFd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (mFd >= 0) ::close(mFd);
    }
    int Get() const noexcept { return mFd; }

private:
    int mFd;
};

// The state of one parse, reached from expat's callbacks through the user-data pointer.
class Session {
public:
    explicit Session(ContentHandler& inHandler) noexcept : mHandler(inHandler) {}

    // Creates the parser; false when expat has no memory for it.
    bool Open() noexcept {
        mParser.reset(XML_ParserCreateNS(nullptr, kNameSeparator));
        if (!mParser) return false;
        XML_Parser parser = mParser.get();
        XML_SetUserData(parser, this);
        // No external entity reference handler is ever set, so expat never asks for the
        // content of an external entity; parameter entities are never parsed either.
        XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
        XML_SetElementHandler(parser, &Session::OnStart, &Session::OnEnd);
        XML_SetCharacterDataHandler(parser, &Session::OnCharacters);
        return true;
    }

    XML_Parser Parser() const noexcept { return mParser.get(); }

    void StartDocument() noexcept {
        Guard([this] { mHandler.StartDocument(); });
    }

    // Feeds one chunk; false once the parse has failed for any reason.
    bool Feed(const char* inBytes, int inLength, bool inFinal) noexcept {
        if (Failed()) return false;
        mFed += static_cast<unsigned long long>(inLength);
        return Check(XML_Parse(mParser.get(), inBytes, inLength, inFinal));
    }

    // Bytes handed over that expat has not parsed yet: outside a callback its position is just
    // past the last parse event, so everything after it is an unfinished token.
    std::size_t Unparsed() const noexcept {
        const XML_Index position = XML_GetCurrentByteIndex(mParser.get());
        if (position < 0 || static_cast<unsigned long long>(position) > mFed) return 0;
        return static_cast<std::size_t>(mFed - static_cast<unsigned long long>(position));
    }

    void Fail(Status inStatus, int inNativeError) noexcept {
        if (Failed()) return;
        mResult.mStatus = inStatus;
        mResult.mNativeError = inNativeError;
    }

    bool Failed() const noexcept { return mResult.mStatus != Status::kSuccess; }

    // Sends EndDocument after a good parse, frees the parser, and gives the outcome.
    Result Finish() noexcept {
        if (!Failed()) Guard([this] { mHandler.EndDocument(); });
        mParser.reset();
        return std::move(mResult);
    }

private:
    template <class F>
    void Guard(F&& inCall) noexcept {
        if (Failed()) return;
        try {
            inCall();
        } catch (...) {
            mResult.mStatus = Status::kHandlerFailed;
            mResult.mException = std::current_exception();
            // Expat may still deliver an event or two before it notices the stop (the end of
            // "<a/>" stopped in its start); Failed() turns them away.
            if (mParser) XML_StopParser(mParser.get(), XML_FALSE);
        }
    }

    void Stop(Status inStatus) noexcept {
        if (Failed()) return;
        mResult.mStatus = inStatus;
        XML_StopParser(mParser.get(), XML_FALSE);
    }

    bool Check(XML_Status inStatus) noexcept {
        if (inStatus != XML_STATUS_ERROR) return !Failed();
        if (!Failed()) {
            const XML_Error error = XML_GetErrorCode(mParser.get());
            mResult.mStatus = error == XML_ERROR_NO_MEMORY                    ? Status::kOutOfMemory
                              : error == XML_ERROR_AMPLIFICATION_LIMIT_BREACH ? Status::kLimitExceeded
                                                                              : Status::kNotWellFormed;
            mResult.mNativeError = static_cast<int>(error);
            mResult.mMessage = XML_ErrorString(error);
        }
        mResult.mLine = XML_GetCurrentLineNumber(mParser.get());
        mResult.mColumn = XML_GetCurrentColumnNumber(mParser.get());
        return false;
    }

    static void XMLCALL OnStart(void* inSelf, const XML_Char* inName, const XML_Char** inAttributes) noexcept {
        auto& self = *static_cast<Session*>(inSelf);
        if (self.Failed()) return;
        if (++self.mDepth > kMaxElementDepth) {
            self.Stop(Status::kLimitExceeded);
            return;
        }
        self.Guard([&] {
            bool same = false;
            const std::size_t count = *inAttributes == nullptr ? 0 : self.TakeAttributes(inAttributes, same);
            // Each open element keeps its name, which its end tag repeats.
            if (self.mNames.size() < self.mDepth) self.mNames.emplace_back();
            UTF16String& name = self.mNames[self.mDepth - 1];
            AssignLocalName(name, inName);
            self.mHandler.StartElement(name, std::span<const Attribute>(self.mAttributes.data(), count), same);
        });
    }

    // Fills the attribute slots and returns how many; outSame tells whether they held all of it.
    [[gnu::noinline]] std::size_t TakeAttributes(const XML_Char** inAttributes, bool& outSame) {
        std::size_t count = 0;
        bool same = true;
        for (const XML_Char** a = inAttributes; *a != nullptr; a += 2) {
            if (count == mAttributes.size()) mAttributes.emplace_back();
            Attribute& attribute = mAttributes[count++];
            same &= AssignLocalName(attribute.mLocalName, a[0]);
            same &= AssignValue(attribute.mValue, a[1]);
        }
        // The slots before count were all written by the last tag with as many attributes.
        outSame = same && count == mLastAttributeCount;
        mLastAttributeCount = count;
        return count;
    }

    static void XMLCALL OnEnd(void* inSelf, const XML_Char*) noexcept {
        auto& self = *static_cast<Session*>(inSelf);
        if (self.Failed()) return;
        --self.mDepth;
        self.Guard([&] { self.mHandler.EndElement(self.mNames[self.mDepth]); });
    }

    static void XMLCALL OnCharacters(void* inSelf, const XML_Char* inText, int inLength) noexcept {
        auto& self = *static_cast<Session*>(inSelf);
        if (self.Failed()) return;
        self.Guard([&] {
            const auto* bytes = reinterpret_cast<const unsigned char*>(inText);
            if (inLength == 1 && bytes[0] < 0x80)
                self.mHandler.Characters(SingleUnit(bytes[0]));
            else
                self.Characters(bytes, static_cast<std::size_t>(inLength));
        });
    }

    [[gnu::noinline]] void Characters(const unsigned char* inBytes, std::size_t inLength) {
        AssignUTF16(mText, inBytes, inLength);
        mHandler.Characters(mText);
    }

    ContentHandler& mHandler;
    ParserPtr mParser;
    Result mResult;
    std::size_t mDepth = 0;
    unsigned long long mFed = 0;  // bytes handed to expat
    // Reused from event to event, so a long document allocates only for its longest texts.
    std::vector<UTF16String> mNames;  // of the open elements, outermost first
    UTF16String mText;
    std::vector<Attribute> mAttributes;
    std::size_t mLastAttributeCount = 0;  // of the last start tag that had any
};

thread_local testing::FileFeed gLastFileFeed;

// Bytes read from a file and not yet handed to expat. Grows without clearing what it adds,
// since every byte is read into it first.
class PendingBytes {
public:
    // Room for inCount more bytes at the end.
    char* Extend(std::size_t inCount) {
        if (mCapacity - mSize < inCount) {
            const std::size_t capacity = std::max(mSize + inCount, 2 * mCapacity);
            auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
            if (mSize != 0) std::memcpy(bytes.get(), mBytes.get(), mSize);
            mBytes = std::move(bytes);
            mCapacity = capacity;
        }
        return mBytes.get() + mSize;
    }
    void Commit(std::size_t inCount) noexcept { mSize += inCount; }
    // Storage grown for a long token is freed; a piece's worth stays for the next read.
    void Clear() noexcept {
        mSize = 0;
        if (mCapacity > 4 * kReadChunk) {
            mBytes.reset();
            mCapacity = 0;
        }
    }
    const char* Data() const noexcept { return mBytes.get(); }
    std::size_t Size() const noexcept { return mSize; }

private:
    std::unique_ptr<char[]> mBytes;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
};

// Expat scans an unfinished token again from its start at every parse call, so handing it a
// long token piece by piece costs time quadratic in its length. A call is made only once it
// brings at least as many new bytes as expat holds, so a token is scanned again only each time
// it doubles: time stays linear in the file's size, and memory within a few times the token
// that expat has to keep anyway. While a token longer than a piece is unfinished, the call
// also waits for a '>', which ends every markup token, so most long tokens are scanned once.
// Ordinary documents go in pieces of kReadChunk.
bool WorthParsing(std::size_t inPending, std::size_t inHeld, bool inCloses) noexcept {
    if (inPending > kLargestFeed - kReadChunk) return true;
    return inPending >= inHeld && (inHeld < kReadChunk || inCloses);
}

Result Failure(Status inStatus, int inNativeError = 0) noexcept {
    Result result;
    result.mStatus = inStatus;
    result.mNativeError = inNativeError;
    return result;
}

}  // namespace

namespace testing {

FileFeed LastFileFeed() noexcept { return gLastFileFeed; }

}  // namespace testing

Result Reader::ParseFile(const UTF16String& inPathOrURL) noexcept {
    try {
        std::string path;
        switch (LocateFile(PathView(inPathOrURL.data(), inPathOrURL.size()), path)) {
            case Located::kPath:
                break;
            case Located::kUnsupported:
                return Failure(Status::kUnsupportedURL);
            case Located::kInvalid:
                return Failure(Status::kOpenFailed, EINVAL);
        }
        const PathView asPassed(inPathOrURL.data(), inPathOrURL.size());
        FileDescriptor file(impl::Attempt(fs::Call::kOpenExisting, asPassed,
                                          [&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY); }));
        if (file.Get() < 0) return Failure(Status::kOpenFailed, errno);

        Session session(mHandler);
        if (!session.Open()) return Failure(Status::kOutOfMemory);
        gLastFileFeed = {};
        session.StartDocument();
        PendingBytes pending;
        std::size_t held = 0;  // of an unfinished token, handed over but not parsed
        bool atEnd = false;
        while (!session.Failed() && !atEnd) {
            bool closes = false;
            do {
                // Reads grow with what waits, so a long token takes few of them.
                const std::size_t want =
                    std::min(std::max(kReadChunk, pending.Size()), kLargestFeed - pending.Size());
                char* const target = pending.Extend(want);
                std::size_t got = 0;
                const int error = impl::TransferAll(want, got, [&](std::size_t inDone, std::size_t inRest) {
                    return impl::Attempt(fs::Call::kRead, asPassed,
                                         [&] { return ::read(file.Get(), target + inDone, inRest); });
                });
                pending.Commit(got);
                if (error != 0) {
                    session.Fail(Status::kReadFailed, error);
                    break;
                }
                atEnd = got < want;
                closes = closes || std::memchr(target, '>', got) != nullptr;
            } while (!atEnd && !WorthParsing(pending.Size(), held, closes));
            if (session.Failed()) break;
            ++gLastFileFeed.mParseCalls;
            gLastFileFeed.mLargestPiece = std::max(gLastFileFeed.mLargestPiece, pending.Size());
            if (!session.Feed(pending.Data(), static_cast<int>(pending.Size()), atEnd)) break;
            held = session.Unparsed();
            pending.Clear();
        }
        return session.Finish();
    } catch (const std::bad_alloc&) {
        return Failure(Status::kOutOfMemory);
    }
}

Result Reader::ParseMemory(std::span<const unsigned char> inDocument) noexcept {
    Session session(mHandler);
    if (!session.Open()) return Failure(Status::kOutOfMemory);
    session.StartDocument();
    const char* bytes = reinterpret_cast<const char*>(inDocument.data());
    std::size_t left = inDocument.size();
    // XML_Parse takes an int length.
    do {
        const int chunk = static_cast<int>(std::min<std::size_t>(left, INT_MAX));
        left -= static_cast<std::size_t>(chunk);
        if (!session.Feed(bytes, chunk, left == 0)) break;
        bytes += chunk;
    } while (left != 0);
    return session.Finish();
}

}  // namespace velmora::platform::sax
