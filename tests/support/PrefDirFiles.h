// tests/support/PrefDirFiles.h — a fixture for tests of the files the library keeps in the
// preferences folder of the test case's scratch folder.
#pragma once

#include "velmora/config/ClientIdentity.h"
#include "velmora/utility/UTFConversion.h"
#include "tests/support/TempDir.h"

#include <string>
#include <string_view>

namespace velmora::testing {

/// TempDir with the preferences folder (Dir::PrefDir under this case's XDG_CONFIG_HOME, for
/// the client identity as it is now) at hand.
class PrefDirFiles : public TempDir {
protected:
    /// The path of inName in the preferences folder, relative to Root().
    static std::string PrefPath(std::string_view inName) {
        std::string path = "config";
        for (const UTF16String* level :
             {&config::GetCompanyName(), &config::GetClientName(), &config::GetClientInternalVersion()}) {
            const UTF8String bytes = utility::UTF16to8(*level);
            path += '/';
            path.append(bytes.begin(), bytes.end());
        }
        return path + '/' + std::string(inName);
    }

    /// Creates or replaces the file inName with exactly inBytes, making the folder first.
    void WritePref(std::string_view inName, std::string_view inBytes) const {
        Touch(PrefPath(inName));
        Write(PrefPath(inName), inBytes);
    }
    std::string ReadPref(std::string_view inName) const { return Read(PrefPath(inName)); }
    bool PrefExists(std::string_view inName) const { return Exists(PrefPath(inName)); }
};

}  // namespace velmora::testing
