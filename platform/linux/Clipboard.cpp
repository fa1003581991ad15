// The clipboard slot. Without a host's clipboard there is none to reach: a desktop clipboard
// belongs to the host's windowing toolkit, not to a library without windows.
#include "platform/Clipboard.h"

#include <mutex>
#include <utility>

namespace velmora::platform {
namespace {

std::mutex gSlotMutex;
std::shared_ptr<utility::Clipboard> gInstalled;

std::shared_ptr<utility::Clipboard> Installed() {
    std::lock_guard<std::mutex> lock(gSlotMutex);
    return gInstalled;
}

}  // namespace

bool SetClipboardText(const UTF16String& inText) noexcept {
    try {
        // Called outside the slot's lock, so a slow or re-entrant clipboard blocks nobody else.
        const std::shared_ptr<utility::Clipboard> clipboard = Installed();
        return clipboard != nullptr && clipboard->SetText(inText);
    } catch (...) {
        return false;
    }
}

std::shared_ptr<utility::Clipboard> SetClipboard(std::shared_ptr<utility::Clipboard> inClipboard) {
    std::lock_guard<std::mutex> lock(gSlotMutex);
    std::swap(gInstalled, inClipboard);
    return inClipboard;
}

}  // namespace velmora::platform

namespace velmora::utility {

// Out of line so that the class's virtual table and type information live in the library, on
// the floor of the slot that holds it.
Clipboard::~Clipboard() = default;

}  // namespace velmora::utility
