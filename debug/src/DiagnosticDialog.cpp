// The opening both diagnostic dialogs share.
#include "debug/src/DiagnosticDialog.h"

#include "velmora/utility/StringUtils.h"
#include "config/src/ModuleInstance.h"
#include "debug/src/DialogText.h"
#include "platform/Module.h"

namespace velmora::debug::impl {
namespace {

// Gives a dialog that is just opening its icon and a title holding the client name, working only
// through the session it is handed.
constexpr int kDialogIconId = 14000;
constexpr std::uint32_t kIconStyle = 0x50000803;  // child, visible, real size, icon

}  // namespace

void OpenDiagnosticDialog(utility::DialogSession& ioSession) {
    const utility::DialogIcon* icon = platform::LoadIconResource(config::GetModuleInstance(), kDialogIconId);
    const std::intptr_t child =
        ioSession.CreateChild(u"STATIC"_u16, UTF16String(), kIconStyle, 7, 7, 20, 20, 0);
    ioSession.SetChildImage(child, icon);
    // The contract dialog's template carries its title with "@0" still in it; the name goes in
    // here.
    ioSession.SetTitle(utility::ReplaceInString(ioSession.GetTitle(), DialogClientName()));
}

}  // namespace velmora::debug::impl
