// The SAX reader over expat: UTF-8 from expat becomes UTF-16 events, files are read in pieces.
#include "platform/SaxReader.h"

#include "platform/NativePath.h"
#include "platform/linux/FileURL.h"
#include "platform/linux/Syscalls.h"
#include "utility/src/UTFConversionImpl.h"

#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
// out only well-formed UTF-8. Names and most texts are short and ASCII, so a plain loop runs
// first and hands any rest to the full decoder.
void AssignUTF16(UTF16String& outText, const char* inBytes, std::size_t inLength) {
    outText.resize(inLength);
    const auto* source = reinterpret_cast<const unsigned char*>(inBytes);
    const auto* const end = source + inLength;
    unsigned short* target = outText.data();
    while (source != end && *source < 0x80) *target++ = *source++;
    if (source != end) utility::impl::UTF8to16Impl(source, end, target, outText.data() + inLength);
    outText.resize(static_cast<std::size_t>(target - outText.data()));
}

void AssignLocalName(UTF16String& outName, const XML_Char* inName) {
    const std::string_view name(inName);
    const std::size_t separator = name.rfind(kNameSeparator);
    const std::string_view local = separator == std::string_view::npos ? name : name.substr(separator + 1);
    AssignUTF16(outName, local.data(), local.size());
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
            std::size_t count = 0;
            for (const XML_Char** a = inAttributes; *a != nullptr; a += 2) {
                if (count == self.mAttributes.size()) self.mAttributes.emplace_back();
                Attribute& attribute = self.mAttributes[count++];
                AssignLocalName(attribute.mLocalName, a[0]);
                AssignUTF16(attribute.mValue, a[1], std::char_traits<char>::length(a[1]));
            }
            AssignLocalName(self.mName, inName);
            self.mHandler.StartElement(self.mName, std::span<const Attribute>(self.mAttributes.data(), count));
        });
    }

    static void XMLCALL OnEnd(void* inSelf, const XML_Char* inName) noexcept {
        auto& self = *static_cast<Session*>(inSelf);
        if (self.Failed()) return;
        --self.mDepth;
        self.Guard([&] {
            AssignLocalName(self.mName, inName);
            self.mHandler.EndElement(self.mName);
        });
    }

    static void XMLCALL OnCharacters(void* inSelf, const XML_Char* inText, int inLength) noexcept {
        auto& self = *static_cast<Session*>(inSelf);
        if (self.Failed()) return;
        self.Guard([&] {
            AssignUTF16(self.mText, inText, static_cast<std::size_t>(inLength));
            self.mHandler.Characters(self.mText);
        });
    }

    ContentHandler& mHandler;
    ParserPtr mParser;
    Result mResult;
    std::size_t mDepth = 0;
    unsigned long long mFed = 0;  // bytes handed to expat
    // Reused from event to event, so a long document allocates only for its longest texts.
    UTF16String mName;
    UTF16String mText;
    std::vector<Attribute> mAttributes;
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
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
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
                    return ::read(file.Get(), target + inDone, inRest);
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
