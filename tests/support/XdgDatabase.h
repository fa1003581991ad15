// tests/support/XdgDatabase.h — a freedesktop MIME database of the test's own, in its scratch
// folder, with the environment pointed at it for one scope.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::testing {

/// While it lives, XDG_DATA_HOME, XDG_DATA_DIRS, XDG_CONFIG_HOME, XDG_CONFIG_DIRS,
/// XDG_CURRENT_DESKTOP and PATH name folders below inRoot (data-home/, data/, config-home/,
/// config/, bin/), so a lookup never reads the machine's own database or programs; the old
/// values come back when it ends.
class XdgDatabase {
public:
    explicit XdgDatabase(const std::filesystem::path& inRoot) : mRoot(inRoot) {
        for (const char* folder : {"data-home", "data", "config-home", "config", "bin"})
            std::filesystem::create_directories(mRoot / folder);
        Set("XDG_DATA_HOME", (mRoot / "data-home").string());
        Set("XDG_DATA_DIRS", (mRoot / "data").string());
        Set("XDG_CONFIG_HOME", (mRoot / "config-home").string());
        Set("XDG_CONFIG_DIRS", (mRoot / "config").string());
        Set("XDG_CURRENT_DESKTOP", "");
        Set("PATH", (mRoot / "bin").string());
    }

    ~XdgDatabase() {
        for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

    XdgDatabase(const XdgDatabase&) = delete;
    XdgDatabase& operator=(const XdgDatabase&) = delete;

    const std::filesystem::path& Root() const { return mRoot; }

    /// Sets a variable for this scope (restored with the others).
    void Set(const std::string& inName, const std::string& inValue) {
        const char* old = std::getenv(inName.c_str());
        mSaved.emplace_back(inName, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        setenv(inName.c_str(), inValue.c_str(), 1);
    }

    /// Writes inText to inRelative below the root, making its folders.
    void Write(const std::string& inRelative, const std::string& inText) const {
        const std::filesystem::path path = mRoot / inRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << inText;
        EXPECT_TRUE(out.good()) << "cannot write " << path;
    }

    /// An executable file at inRelative below the root.
    void Program(const std::string& inRelative) const {
        Write(inRelative, "#!/bin/sh\n");
        std::filesystem::permissions(mRoot / inRelative, std::filesystem::perms::owner_all);
    }

    /// A desktop file of the given id in data/applications (or another data folder).
    void Application(const std::string& inId, const std::string& inExec,
                     const std::string& inDataFolder = "data") const {
        Write(inDataFolder + "/applications/" + inId,
              "[Desktop Entry]\nType=Application\nName=" + inId + "\nExec=" + inExec + "\n");
    }

private:
    std::filesystem::path mRoot;
    std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

}  // namespace velmora::testing
