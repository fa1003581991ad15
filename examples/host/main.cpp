// The example host: the main road through the library. It installs an error manager and the XML
// parser factory, loads a property list from a prop.map file, changes a value, saves the list
// both ways, loads each file back, compares it with the list it saved, and uninstalls again.
#include "velmora/UTFString.h"
#include "velmora/config/Errors.h"
#include "velmora/filesupport/ByteStream.h"
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/FileExceptions.h"
#include "velmora/proplist/PropList.h"
#include "velmora/proplist/PropListUtils.h"
#include "velmora/threads/AsyncExecutor.h"
#include "velmora/threads/EventLoop.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/MSXMLParser.h"

#include <poll.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

namespace {

using namespace velmora;
using namespace velmora::literals;
using filesupport::File;

// A message key holds its default English text after the "="; a host with translations would
// look the key up instead.
std::string_view DefaultText(std::string_view inKey) { return inKey.substr(inKey.find('=') + 1); }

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

// A path from the command line, whose bytes are the OS's.
UTF16String PathArgument(const char* inArgument) { return filesupport::FileHelper(std::string(inArgument)).Path(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: velmora-host <settings.prop.map> <output folder>\n";
        return 2;
    }

    // What a host installs before it calls the library.
    ConsoleErrorManager errors;
    config::ErrorManager::Set(&errors);
    std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
    xml::SetParserFactory(factory);

    int status = 1;
    try {
        status = Run(File(PathArgument(argv[1])), filesupport::Dir(PathArgument(argv[2])), errors);
        if (status == 0 && !GreetThroughTheMainLoop()) status = 1;
    } catch (const filesupport::file_exception& e) {
        // The key's "@0" stands for the file.
        std::string text(DefaultText(e.what()));
        if (const std::size_t at = text.find("@0"); at != std::string::npos)
            text.replace(at, 2, e.GetFile().FullPathMultiByte());
        std::cerr << "error: " << text << '\n';
    } catch (const filesupport::byte_stream_exception&) {
        std::cerr << "error: could not write the file\n";
    }

    // Uninstall in reverse: the factory is the library's to delete, the manager is ours.
    xml::ResetParserFactory();
    config::ErrorManager::Set(nullptr);
    return status;
}
