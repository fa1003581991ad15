// The host's entry to the dialog service of the platform layer.
#include "velmora/utility/DialogService.h"

#include "platform/Dialog.h"

#include <utility>

namespace velmora::utility {

std::shared_ptr<DialogPresenter> SetDialogPresenter(std::shared_ptr<DialogPresenter> inPresenter) {
    return platform::SetDialogPresenter(std::move(inPresenter));
}

std::optional<ScreenInfo> SetScreenInfo(std::optional<ScreenInfo> inScreen) {
    return platform::SetScreenInfo(std::move(inScreen));
}

}  // namespace velmora::utility
