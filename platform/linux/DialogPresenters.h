// platform/linux/DialogPresenters.h — the presenter used while a host installs none.
#pragma once

#include "velmora/utility/DialogService.h"

#include <memory>

namespace velmora::platform::impl {

/// The default presenter: by VELMORA_DIALOGS at each dialog, "fail" shows nothing, "tty" asks on
/// the terminal; unset or empty writes one line to stderr and presses the dialog's only default
/// button (a dialog with none or several is not shown), and any other value does the same after
/// a line on stderr that refuses it.
std::shared_ptr<utility::DialogPresenter> DefaultDialogPresenter();

}  // namespace velmora::platform::impl
