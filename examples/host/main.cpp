// The example host: the main road through the library. It installs an error manager and the XML
// parser factory, loads a property list from a prop.map file, changes a value, saves the list
// both ways, loads each file back, compares it with the list it saved, and uninstalls again.
// With --console it runs console commands typed on its standard input instead. Every failure is
// printed with its text filled in, the file it concerns and the reason.
#include "examples/host/Host.h"

#include "velmora/TextStreams.h"
#include "velmora/UTFString.h"
#include "velmora/config/ClientIdentity.h"
#include "velmora/config/Errors.h"
#include "velmora/console/Command.h"
#include "velmora/console/CommandRegistry.h"
#include "velmora/console/Console.h"
#include "velmora/console/ConsoleLogFile.h"
#include "velmora/debug/TraceManager.h"
#include "velmora/filesupport/ByteStream.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/proplist/PropList.h"
#include "velmora/proplist/PropListUtils.h"
#include "velmora/threads/AsyncExecutor.h"
#include "velmora/threads/EventLoop.h"
#include "velmora/utility/UTFConversion.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/MSXMLParser.h"

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

using namespace velmora;
using namespace velmora::literals;
using filesupport::File;

std::string Utf8(const UTF16String& inText) {
    const UTF8String bytes = utility::UTF16to8(inText);
    return std::string(bytes.begin(), bytes.end());
}

// A message key holds its default English text after the "="; a host with translations would
// look the key up instead.
std::string_view DefaultText(std::string_view inKey) { return inKey.substr(inKey.find('=') + 1); }

std::string TextOf(const config::ReplacementValue& inValue) {
    std::ostringstream text;
    switch (inValue.mType) {
        case config::ReplacementValue::kSigned:
            text << inValue.mSigned;
            break;
        case config::ReplacementValue::kUnsigned:
            text << inValue.mUnsigned;
            break;
        case config::ReplacementValue::kDouble:
            text << inValue.mDouble;
            break;
        case config::ReplacementValue::kString:
            text << Utf8(inValue.mString);
            break;
        default:
            break;
    }
    return text.str();
}

// The key's default text with "^1".."^4" replaced by the values; values the text has no place
// for (the file a load read, the reason it failed) follow in parentheses, joined by ": ".
std::string Filled(const char* inKey, const config::ReplacementValue* const (&inValues)[4]) {
    const std::string_view pattern = DefaultText(inKey);
    bool placed[4] = {};
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const std::size_t value = i + 1 < pattern.size() ? static_cast<std::size_t>(pattern[i + 1] - '1') : 4;
        if (pattern[i] == '^' && value < 4) {
            text += TextOf(*inValues[value]);
            placed[value] = true;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    std::string rest;
    for (std::size_t i = 0; i < 4; ++i) {
        if (placed[i] || inValues[i]->mType == config::ReplacementValue::kNone) continue;
        rest += (rest.empty() ? "" : ": ") + TextOf(*inValues[i]);
    }
    return rest.empty() ? text : text + " (" + rest + ")";
}

// Every error the library raises comes here. This host shows the text and returns, so the
// library goes on as each call documents; throwing instead would end the call.
class ConsoleErrorManager : public config::ErrorManager {
public:
    explicit ConsoleErrorManager(std::ostream& ioErr) : mErr(ioErr) {}

    void HandleError(config::ErrorLevel, const char* inKey, unsigned long inDomain, long inCode, bool,
                     const config::ReplacementValue& inValue1, const config::ReplacementValue& inValue2,
                     const config::ReplacementValue& inValue3,
                     const config::ReplacementValue& inValue4) const override {
        mErr << "error " << inDomain << "/" << inCode << ": "
             << Filled(inKey, {&inValue1, &inValue2, &inValue3, &inValue4}) << '\n';
        ++mCount;
    }

    int Count() const { return mCount; }
    std::ostream& Stream() const { return mErr; }

private:
    std::ostream& mErr;
    mutable int mCount = 0;
};

// What an exception the library threw says: the file and folder exceptions' key filled in with
// the path and the reason, any other exception's what().
void Report(std::ostream& ioErr) {
    try {
        throw;
    } catch (const filesupport::file_exception& e) {
        ioErr << "error: " << Utf8(e.Describe()) << '\n';
    } catch (const filesupport::dir_exception& e) {
        ioErr << "error: " << Utf8(e.Describe()) << '\n';
    } catch (const std::exception& e) {
        ioErr << "error: " << e.what() << '\n';
    } catch (...) {
        ioErr << "error: an exception of unknown type\n";
    }
}

std::string DocumentOf(const proplist::PropList& inList) {
    UTF8String document;
    proplist::utils::WritePropList(document, inList);
    return std::string(document.begin(), document.end());
}

// The document of the list loaded from inFile; empty when the load raised an error.
std::string ReloadedDocument(const File& inFile, const ConsoleErrorManager& inErrors) {
    const int errorsBefore = inErrors.Count();
    proplist::PropList reloaded;
    proplist::utils::LoadPropList(inFile.FullPath(), reloaded);
    return inErrors.Count() == errorsBefore ? DocumentOf(reloaded) : std::string();
}

// The streams the host writes to: standard output and standard error, unless a test runs it.
struct Streams {
    std::istream& mIn;
    std::ostream& mOut;
    std::ostream& mErr;
};

int Run(const File& inSettings, const filesupport::Dir& inOutput, const ConsoleErrorManager& inErrors,
        std::ostream& ioOut) {
    proplist::PropList settings;
    proplist::utils::LoadPropList(inSettings.FullPath(), settings);
    if (inErrors.Count() != 0) return 1;
    ioOut << "Loaded " << inSettings.FullPathMultiByte() << ":\n" << DocumentOf(settings);

    std::int32_t launches = 0;
    settings.GetValue("launchCount"_u8, launches);
    settings.SetValue("launchCount"_u8, launches + 1);

    // As a File the bytes go unchanged (LF), and a failure throws with its reason; by path the
    // file is text with CR LF line ends, and a failure comes back as a bare false. Either save
    // replaces the old file only once the new one is complete.
    File asFile(inOutput, u"saved-as-file.prop.map"_u16);
    const File byPath(inOutput, u"saved-by-path.prop.map"_u16);
    proplist::utils::SavePropList(asFile, settings);
    if (!proplist::utils::SavePropList(byPath.FullPath(), settings)) {
        inErrors.Stream() << "error: could not save " << byPath.FullPathMultiByte() << '\n';
        return 1;
    }

    const std::string saved = DocumentOf(settings);
    const std::string fromPath = ReloadedDocument(byPath, inErrors);
    const std::string fromFile = ReloadedDocument(asFile, inErrors);
    ioOut << "\nRe-loaded " << asFile.FullPathMultiByte() << " after counting one more launch:\n" << fromFile;
    const bool equal = fromPath == saved && fromFile == saved;
    ioOut << (equal ? "\nBoth saved files load back equal to the list that was saved.\n"
                    : "\nA saved file loads back different from the list that was saved.\n");
    return equal ? 0 : 1;
}

// A host with a loop of its own (GLib, Qt, epoll) waits on its thread's message descriptor too;
// here a pool worker hands a line back to the main thread through an adaptor of its loop.
bool GreetThroughTheMainLoop(std::ostream& ioOut) {
    const auto mainLoop = threads::AdaptCurrentEventLoopAsExecutor();
    const auto pool = threads::CreateAsyncThreadedExecutor("host pool", 1, threads::kThreadPriority_Normal);
    bool greeted = false;
    pool->Execute([&] { mainLoop->Execute([&greeted] { greeted = true; }, 0); }, 0);
    pollfd wake{threads::GetCurrentThreadMessageFd(), POLLIN, 0};
    while (!greeted && poll(&wake, 1, 10000) == 1) threads::ProcessCurrentThreadMessages();
    pool->Shutdown();
    pool->Join();
    ioOut << (greeted ? "A pool worker's function ran on the main thread's loop.\n"
                      : "The main thread's loop was never woken.\n");
    return greeted;
}

// Console output: the commands write UTF-16 lines and flush each one; this sends every flushed
// line to the host's output as UTF-8.
class OutputBuffer : public std::basic_streambuf<unsigned short> {
public:
    explicit OutputBuffer(std::ostream& ioOut) : mOut(ioOut) {}
    ~OutputBuffer() override { sync(); }

protected:
    int_type overflow(int_type inUnit) override {
        if (!traits_type::eq_int_type(inUnit, traits_type::eof())) mPending.push_back(traits_type::to_char_type(inUnit));
        return traits_type::not_eof(inUnit);
    }
    int sync() override {
        mOut << Utf8(mPending) << std::flush;
        mPending.clear();
        return 0;
    }

private:
    std::ostream& mOut;
    UTF16String mPending;
};

// A command of the host's own, registered beside the built-ins.
class HelpCommand : public console::Command {
public:
    using Command::Command;
    void Execute(const UTF16String&, UTF16OutputStream& ioOut) override { console::ListCommands(ioOut); }
};

console::Command* NewHelpCommand(const UTF16String& inName, const UTF16String& inHelp) {
    return new HelpCommand(inName, inHelp);
}

bool IsBlank(const std::string& inLine) { return inLine.find_first_not_of(" \t") == std::string::npos; }

// The offset of the first byte of inLine that is not part of well-formed UTF-8 text, a NUL
// included: the library's conversion would cut the line there and run what came before.
std::optional<std::size_t> FirstNonText(std::string_view inLine) {
    for (std::size_t i = 0; i < inLine.size();) {
        const auto lead = static_cast<unsigned char>(inLine[i]);
        if (lead == 0) return i;
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead < 0xE0) {
            length = 2;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
        } else if (lead >= 0xF0 && lead < 0xF5) {
            length = 4;
        }
        if (length == 0 || i + length > inLine.size()) return i;
        std::uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<unsigned char>(inLine[i + k]);
            if ((trail & 0xC0) != 0x80) return i;
            codePoint = (codePoint << 6) | (trail & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text either.
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < kSmallest[length] || (codePoint >= 0xD800 && codePoint < 0xE000) || codePoint > 0x10FFFF)
            return i;
        i += length;
    }
    return std::nullopt;
}

// inText for an echo: control bytes as \xNN, so that the terminal shows them and obeys none.
std::string Escaped(std::string_view inText) {
    std::string shown;
    for (const char byte : inText) {
        const auto unit = static_cast<unsigned char>(byte);
        if (unit >= 0x20 && unit != 0x7F) {
            shown += byte;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", unit);
            shown += escape;
        }
    }
    return shown;
}

// Reads command lines (UTF-8, LF or CR LF) until the end of the input and runs each.
int RunConsole(const Streams& inStreams) {
    // The preferences folder, where the debug and trace settings are kept, is named after these.
    config::SetCompanyName(u"velmora"_u16);
    config::SetClientName(u"velmora-host"_u16);
    config::SetClientInternalVersion(u"1"_u16);
    console::Initialize();
    console::CommandRegistry::RegisterCommand(u"help"_u16, u"help - lists the installed commands."_u16,
                                              NewHelpCommand);

    OutputBuffer buffer(inStreams.mOut);
    UTF16OutputStream out(&buffer);
    for (std::string line; std::getline(inStreams.mIn, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const std::optional<std::size_t> offset = FirstNonText(line)) {
            char byte[5];
            std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(line[*offset]));
            inStreams.mErr << "error: line not run: byte " << byte << " at offset " << *offset
                           << " is not UTF-8 text\n";
            continue;
        }
        try {
            if (!console::ExecuteCommand(utility::UTF8to16(UTF8String(line.begin(), line.end())), out) &&
                !IsBlank(line))
                inStreams.mErr << "unknown command: " << Escaped(line) << " (\"help\" lists the commands)\n";
        } catch (...) {
            Report(inStreams.mErr);
        }
    }

    // The registry hands back the objects of the commands that ran; they are ours to delete.
    delete console::CommandRegistry::UnregisterCommand(u"help"_u16);
    console::Terminate();
    return 0;
}

// A path from the command line, whose bytes are the OS's.
UTF16String PathArgument(const char* inArgument) { return filesupport::FileHelper(std::string(inArgument)).Path(); }

}  // namespace

namespace velmora::example {

int RunHost(int argc, const char* const* argv, std::istream& ioIn, std::ostream& ioOut, std::ostream& ioErr) {
    const bool consoleMode = argc == 2 && std::string_view(argv[1]) == "--console";
    if (argc != 3 && !consoleMode) {
        ioErr << "usage: velmora-host <settings.prop.map> <output folder>\n"
                 "       velmora-host --console    (commands from standard input; \"help\" lists them)\n";
        return 2;
    }

    // What a host installs before it calls the library.
    ConsoleErrorManager errors(ioErr);
    config::ErrorManager::Set(&errors);
    std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
    xml::SetParserFactory(factory);

    int status = 1;
    try {
        if (consoleMode) {
            status = RunConsole({ioIn, ioOut, ioErr});
        } else {
            status = Run(File(PathArgument(argv[1])), filesupport::Dir(PathArgument(argv[2])), errors, ioOut);
            if (status == 0 && !GreetThroughTheMainLoop(ioOut)) status = 1;
        }
    } catch (...) {
        Report(ioErr);
    }

    // The trace settings are saved once more, then the log (if there is one) gets its footer.
    try {
        debug::ShutdownTraceManager();
    } catch (...) {
        Report(ioErr);
    }
    console::ConsoleLogFile::Terminate();

    // Uninstall in reverse: the factory is the library's to delete, the manager is ours.
    xml::ResetParserFactory();
    config::ErrorManager::Set(nullptr);
    return status;
}

}  // namespace velmora::example

// The tests run the host inside their own process, where the platform's fault seams reach it.
#ifndef VELMORA_HOST_WITHOUT_MAIN
int main(int argc, char** argv) { return velmora::example::RunHost(argc, argv, std::cin, std::cout, std::cerr); }
#endif
