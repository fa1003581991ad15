// console/src/FileSupportCommands.h — the console commands that show how the file layer sees the
// running machine: well-known folders, volumes, and what File and Dir report for a path.
#pragma once

#include "velmora/console/Command.h"

#include <string_view>

namespace velmora::commands::filesupport {

/// "filesupport.listdirs": the eleven well-known folders, one "<label> = \t\t<path>" line each.
/// Asking for the preferences folders creates them.
class ListDirs final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"filesupport.listdirs";
    static constexpr std::u16string_view kHelp = u"filesupport.listdirs - list the special directoriees.";

    using Command::Command;
    ~ListDirs() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "filesupport.listvols": one line per mounted volume.
class ListVols final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"filesupport.listvols";
    static constexpr std::u16string_view kHelp = u"filesupport.listvols - list the mounted volumes.";

    using Command::Command;
    ~ListVols() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "filesupport.file": what File reports for the path and for its folder. A file or folder that
/// does not exist goes through a cycle of create, times, copy, rename to "house" and back, and
/// delete, each step's outcome or exception written; the cycle removes only what it created.
class FileExists final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"filesupport.file";
    static constexpr std::u16string_view kHelp =
        u"filesupport.file <file path> - given a file name, echos the path and indicates if the file exists";

    using Command::Command;
    ~FileExists() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

/// "filesupport.dir": whether the folder and its parent exist, with their names.
class DirExists final : public console::Command {
public:
    static constexpr std::u16string_view kName = u"filesupport.dir";
    static constexpr std::u16string_view kHelp =
        u"filesupport.dir <file path> - given a path, echos the path and indicates if the directory exists";

    using Command::Command;
    ~DirExists() override;
    void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) override;
};

}  // namespace velmora::commands::filesupport
