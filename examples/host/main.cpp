// The example host: the main road through the library. It installs an error manager and the XML
// parser factory, loads a property list from a prop.map file, changes a value, saves the list
// both ways, loads each file back, compares it with the list it saved, and uninstalls again.
// With --console it runs console commands typed on its standard input instead.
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
#include <exception>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

namespace {

using namespace velmora;
using namespace velmora::literals;
using filesupport::File;

// A message key holds its default English text after the "="; a host with translations would
// look the key up instead.
std::string_view DefaultText(std::string_view inKey) { return inKey.substr(inKey.find('=') + 1); }

// A file or folder exception's text, with the path for its "@0".
std::string Described(const char* inKey, const std::string& inPath) {
    std::string text(DefaultText(inKey));
    if (const std::size_t at = text.find("@0"); at != std::string::npos) text.replace(at, 2, inPath);
    return text;
}

// Every error the library raises comes here. This host shows the text and returns, so the
// library goes on as each call documents; throwing instead would end the call.
class ConsoleErrorManager : public config::ErrorManager {
public:
    void HandleError(config::ErrorLevel, const char* inKey, unsigned long inDomain, long inCode, bool,
                     const config::ReplacementValue&, const config::ReplacementValue&,
                     const config::ReplacementValue&, const config::ReplacementValue&) const override {
        std::cerr << "error " << inDomain << "/" << inCode << ": " << DefaultText(inKey) << '\n';
        ++mCount;
    }

    int Count() const { return mCount; }

private:
    mutable int mCount = 0;
};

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

int Run(const File& inSettings, const filesupport::Dir& inOutput, const ConsoleErrorManager& inErrors) {
    proplist::PropList settings;
    proplist::utils::LoadPropList(inSettings.FullPath(), settings);
    if (inErrors.Count() != 0) return 1;
    std::cout << "Loaded " << inSettings.FullPathMultiByte() << ":\n" << DocumentOf(settings);

    std::int32_t launches = 0;
    settings.GetValue("launchCount"_u8, launches);
    settings.SetValue("launchCount"_u8, launches + 1);

    // By path the file is text with CR LF line ends, and a failure comes back as false; as a
    // File the bytes go unchanged (LF), and a failure throws. Either save replaces the old file
    // only once the new one is complete.
    const File byPath(inOutput, u"saved-by-path.prop.map"_u16);
    File asFile(inOutput, u"saved-as-file.prop.map"_u16);
    if (!proplist::utils::SavePropList(byPath.FullPath(), settings)) {
        std::cerr << "could not save " << byPath.FullPathMultiByte() << '\n';
        return 1;
    }
    proplist::utils::SavePropList(asFile, settings);

    const std::string saved = DocumentOf(settings);
    const std::string fromPath = ReloadedDocument(byPath, inErrors);
    const std::string fromFile = ReloadedDocument(asFile, inErrors);
    std::cout << "\nRe-loaded " << asFile.FullPathMultiByte() << " after counting one more launch:\n" << fromFile;
    const bool equal = fromPath == saved && fromFile == saved;
    std::cout << (equal ? "\nBoth saved files load back equal to the list that was saved.\n"
                        : "\nA saved file loads back different from the list that was saved.\n");
    return equal ? 0 : 1;
}

// A host with a loop of its own (GLib, Qt, epoll) waits on its thread's message descriptor too;
// here a pool worker hands a line back to the main thread through an adaptor of its loop.
bool GreetThroughTheMainLoop() {
    const auto mainLoop = threads::AdaptCurrentEventLoopAsExecutor();
    const auto pool = threads::CreateAsyncThreadedExecutor("host pool", 1, threads::kThreadPriority_Normal);
    bool greeted = false;
    pool->Execute([&] { mainLoop->Execute([&greeted] { greeted = true; }, 0); }, 0);
    pollfd wake{threads::GetCurrentThreadMessageFd(), POLLIN, 0};
    while (!greeted && poll(&wake, 1, 10000) == 1) threads::ProcessCurrentThreadMessages();
    pool->Shutdown();
    pool->Join();
    std::cout << (greeted ? "A pool worker's function ran on the main thread's loop.\n"
                          : "The main thread's loop was never woken.\n");
    return greeted;
}

// Console output: the commands write UTF-16 lines and flush each one; this sends every flushed
// line to standard output as UTF-8.
class StandardOutputBuffer : public std::basic_streambuf<unsigned short> {
public:
    ~StandardOutputBuffer() override { sync(); }

protected:
    int_type overflow(int_type inUnit) override {
        if (!traits_type::eq_int_type(inUnit, traits_type::eof())) mPending.push_back(traits_type::to_char_type(inUnit));
        return traits_type::not_eof(inUnit);
    }
    int sync() override {
        const UTF8String bytes = utility::UTF16to8(mPending);
        std::cout.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::cout.flush();
        mPending.clear();
        return 0;
    }

private:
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

// Reads command lines (UTF-8, LF or CR LF) until the end of the input and runs each.
int RunConsole() {
    // The preferences folder, where the debug and trace settings are kept, is named after these.
    config::SetCompanyName(u"velmora"_u16);
    config::SetClientName(u"velmora-host"_u16);
    config::SetClientInternalVersion(u"1"_u16);
    console::Initialize();
    console::CommandRegistry::RegisterCommand(u"help"_u16, u"help - lists the installed commands."_u16,
                                              NewHelpCommand);

    StandardOutputBuffer buffer;
    UTF16OutputStream out(&buffer);
    for (std::string line; std::getline(std::cin, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const UTF8String bytes(line.begin(), line.end());
        try {
            if (!console::ExecuteCommand(utility::UTF8to16(bytes), out) && !IsBlank(line))
                std::cerr << "unknown command: " << line << " (\"help\" lists the commands)\n";
        } catch (const filesupport::file_exception& e) {
            std::cerr << "error: " << Described(e.what(), e.GetFile().FullPathMultiByte()) << '\n';
        } catch (const filesupport::dir_exception& e) {
            std::cerr << "error: " << Described(e.what(), e.GetDir().FullPathMultiByte()) << '\n';
        } catch (const std::exception& e) {
            std::cerr << "error: " << e.what() << '\n';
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

int main(int argc, char** argv) {
    const bool consoleMode = argc == 2 && std::string_view(argv[1]) == "--console";
    if (argc != 3 && !consoleMode) {
        std::cerr << "usage: velmora-host <settings.prop.map> <output folder>\n"
                     "       velmora-host --console    (commands from standard input; \"help\" lists them)\n";
        return 2;
    }

    // What a host installs before it calls the library.
    ConsoleErrorManager errors;
    config::ErrorManager::Set(&errors);
    std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
    xml::SetParserFactory(factory);

    int status = 1;
    try {
        if (consoleMode) {
            status = RunConsole();
        } else {
            status = Run(File(PathArgument(argv[1])), filesupport::Dir(PathArgument(argv[2])), errors);
            if (status == 0 && !GreetThroughTheMainLoop()) status = 1;
        }
    } catch (const filesupport::file_exception& e) {
        std::cerr << "error: " << Described(e.what(), e.GetFile().FullPathMultiByte()) << '\n';
    } catch (const filesupport::byte_stream_exception&) {
        std::cerr << "error: could not write the file\n";
    }

    // The trace settings are saved once more, then the log (if there is one) gets its footer.
    try {
        debug::ShutdownTraceManager();
    } catch (const std::exception&) {
        std::cerr << "error: could not save the trace settings\n";
    }
    console::ConsoleLogFile::Terminate();

    // Uninstall in reverse: the factory is the library's to delete, the manager is ours.
    xml::ResetParserFactory();
    config::ErrorManager::Set(nullptr);
    return status;
}
