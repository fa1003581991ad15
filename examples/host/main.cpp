// The example host: installs an error manager and the XML parser factory, loads a property list
// from a prop.map file, changes a value, saves the list to a new file and loads that back.
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "velmora/UTFString.h"
#include "velmora/config/Errors.h"
#include "velmora/filesupport/File.h"
#include "velmora/proplist/PropList.h"
#include "velmora/proplist/PropListUtils.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/MSXMLParser.h"

namespace {

using namespace velmora;
using namespace velmora::literals;

// Every error the library raises comes here. This host shows the default English text of the
// message key (after "=") and lets the library go on; throwing instead would end the call.
class ConsoleErrorManager : public config::ErrorManager {
public:
    void HandleError(config::ErrorLevel, const char* inKey, unsigned long inDomain, long inCode, bool,
                     const config::ReplacementValue&, const config::ReplacementValue&,
                     const config::ReplacementValue&, const config::ReplacementValue&) const override {
        const std::string_view key = inKey;
        std::cerr << "error " << inDomain << "/" << inCode << ": " << key.substr(key.find('=') + 1) << '\n';
        ++mCount;
    }

    int Count() const { return mCount; }

private:
    mutable int mCount = 0;
};

// A path from the command line, whose bytes are the OS's.
UTF16String PathArgument(const char* inArgument) {
    return filesupport::File(filesupport::FileHelper(std::string(inArgument))).FullPath();
}

std::string DocumentOf(const proplist::PropList& inList) {
    UTF8String document;
    proplist::utils::WritePropList(document, inList);
    return std::string(document.begin(), document.end());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: velmora-host <settings.prop.map> <saved.prop.map>\n";
        return 2;
    }

    // The services a host installs before it calls the library.
    ConsoleErrorManager errors;
    config::ErrorManager::Set(&errors);
    std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
    xml::SetParserFactory(factory);

    int status = 1;
    proplist::PropList settings;
    proplist::utils::LoadPropList(PathArgument(argv[1]), settings);
    if (errors.Count() == 0) {
        std::cout << "Loaded " << argv[1] << ":\n" << DocumentOf(settings);

        std::int32_t launches = 0;
        settings.GetValue("launchCount"_u8, launches);
        settings.SetValue("launchCount"_u8, launches + 1);

        if (!proplist::utils::SavePropList(PathArgument(argv[2]), settings)) {
            std::cerr << "could not save " << argv[2] << '\n';
        } else {
            proplist::PropList reloaded;
            proplist::utils::LoadPropList(PathArgument(argv[2]), reloaded);
            std::cout << "\nRe-loaded " << argv[2] << " after counting one more launch:\n"
                      << DocumentOf(reloaded);
            const bool equal = errors.Count() == 0 && DocumentOf(reloaded) == DocumentOf(settings);
            std::cout << (equal ? "\nThe re-loaded list equals the saved one.\n"
                                : "\nThe re-loaded list differs.\n");
            status = equal ? 0 : 1;
        }
    }

    // Uninstall in reverse: the factory is the library's to delete, the manager is ours.
    xml::ResetParserFactory();
    config::ErrorManager::Set(nullptr);
    return status;
}
