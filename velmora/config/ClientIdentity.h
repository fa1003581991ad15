// velmora/config/ClientIdentity.h — the names of the host application and its maker.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

/// Five process-wide texts that the host sets at start-up, before the preferences folder, the
/// log file or a dialog is first used: the company name, client name and internal version are
/// the folder levels of Dir::PrefDir, the client name fills dialog titles and names the log
/// file. The client version and build number are for the host alone. Each getter returns a
/// reference that stays valid and shows the text of the latest setter; each setter stores a
/// copy. The values are built at their first use, so static initialisers may read them. Set
/// them before other threads read them: there is no lock.
namespace velmora::config {

/// "No Client Name" until set.
VELMORA_API const UTF16String& GetClientName();
/// "No Client Version" until set.
VELMORA_API const UTF16String& GetClientVersion();
/// "No Client Internal Version" until set.
VELMORA_API const UTF16String& GetClientInternalVersion();
/// "No Client Internal Version" until set: the internal version's default, not a text of its own.
VELMORA_API const UTF16String& GetClientBuildNumber();
/// "No Company Name" until set.
VELMORA_API const UTF16String& GetCompanyName();

VELMORA_API void SetClientName(const UTF16String& inName);
VELMORA_API void SetClientVersion(const UTF16String& inVersion);
VELMORA_API void SetClientInternalVersion(const UTF16String& inVersion);
VELMORA_API void SetClientBuildNumber(const UTF16String& inBuildNumber);
VELMORA_API void SetCompanyName(const UTF16String& inName);

}  // namespace velmora::config
