// velmora/console/Command.h — the base of every console command and the factory that makes one.
#pragma once

#include "velmora/Export.h"
#include "velmora/TextStreams.h"
#include "velmora/UTFString.h"

namespace velmora::console {

/// One named text command. The registry creates it through its factory at the command's first
/// run, keeps it for every later run (so it may keep state between runs) and hands it back to
/// whoever unregisters the command; it is destroyed through the virtual destructor. Runs on the
/// thread that calls ExecuteCommand; not thread-safe.
class VELMORA_API Command {
public:
    /// Keeps copies of the command's name, as registered, and of its help text.
    Command(const UTF16String& inName, const UTF16String& inHelp);
    virtual ~Command();

    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    /// Runs the command on inArguments (the rest of the line, trimmed of blanks and tabs) and
    /// writes its answer to ioOut as lines ending in CR LF. Exceptions pass to the caller of
    /// ExecuteCommand.
    virtual void Execute(const UTF16String& inArguments, UTF16OutputStream& ioOut) = 0;

protected:
    const UTF16String& Name() const noexcept { return mName; }
    const UTF16String& Help() const noexcept { return mHelp; }

private:
    UTF16String mName;
    UTF16String mHelp;
};

/// Creates one command with new, passing inName and inHelp on to the Command constructor; may
/// return null, in which case the registry asks again at the next run.
using CommandFactory = Command* (*)(const UTF16String& inName, const UTF16String& inHelp);

}  // namespace velmora::console
