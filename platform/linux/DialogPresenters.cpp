// The presenters for a process without a user interface: one line on stderr, or a prompt on the
// controlling terminal for a developer who asks for it.
#include "platform/linux/DialogPresenters.h"

#include "velmora/utility/UTFConversion.h"
#include "platform/Dialog.h"
#include "platform/linux/Syscalls.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace velmora::platform {
namespace {

constexpr std::uint32_t kButtonTypeMask = 0x0F;
constexpr std::uint32_t kDefaultPushButton = 0x01;

bool IsOfClass(const utility::DialogItem& inItem, std::uint16_t inAtom) {
    return inItem.mClass.mIsOrdinal && inItem.mClass.mOrdinal == inAtom;
}

bool IsDefaultButton(const utility::DialogItem& inItem) {
    return IsOfClass(inItem, kButtonClassAtom) && (inItem.mStyle & kButtonTypeMask) == kDefaultPushButton;
}

// The text as UTF-8 on one line: each run of line breaks becomes a space, and breaks at either
// end go.
std::string OneLine(const UTF16String& inText) {
    const UTF8String bytes = utility::UTF16to8(inText);
    std::string line;
    bool pendingBreak = false;
    for (const unsigned char byte : bytes) {
        if (byte == '\r' || byte == '\n') {
            pendingBreak = !line.empty();
            continue;
        }
        if (pendingBreak) line += ' ';
        pendingBreak = false;
        line += static_cast<char>(byte);
    }
    return line;
}

std::string ItemText(const utility::DialogItem& inItem) {
    return inItem.mText.mIsOrdinal ? std::string() : OneLine(inItem.mText.mName);
}

void WriteAll(int inFd, std::string_view inText) {
    std::size_t done = 0;
    impl::TransferAll(inText.size(), done, [&](std::size_t inDone, std::size_t inLeft) {
        return ::write(inFd, inText.data() + inDone, inLeft);
    });
}

// Presses the dialog's default button, as Enter would. A dialog with several default buttons
// (the assert dialog offers Copy and Debug) or none has no answer without a user: it is not shown,
// so a process nobody watches never answers Debug.
int PressDefaultButton(utility::DialogSession& ioSession) {
    const utility::DialogItem* only = nullptr;
    for (const utility::DialogItem& item : ioSession.Description().mItems) {
        if (!IsDefaultButton(item)) continue;
        if (only != nullptr) return -1;
        only = &item;
    }
    if (only == nullptr) return -1;
    ioSession.Click(only->mId, utility::kDialogModifierNone);
    return ioSession.Ended() ? 0 : -1;
}

// "title | static text | ... | [button] ...", one line, never waiting for anyone.
class HeadlessPresenter final : public utility::DialogPresenter {
public:
    int RunModal(utility::DialogSession& ioSession) override {
        std::string line = OneLine(ioSession.GetTitle());
        std::string buttons;
        for (const utility::DialogItem& item : ioSession.Description().mItems) {
            if (IsOfClass(item, kStaticClassAtom)) {
                line += " | ";
                line += ItemText(item);
            } else if (IsOfClass(item, kButtonClassAtom)) {
                buttons += buttons.empty() ? " | [" : " [";
                buttons += ItemText(item);
                buttons += ']';
            }
        }
        line += buttons;
        line += '\n';
        WriteAll(STDERR_FILENO, line);
        return PressDefaultButton(ioSession);
    }
};

std::mutex gTerminalMutex;
std::string gTerminalPath = "/dev/tty";

std::string TerminalPath() {
    std::lock_guard<std::mutex> lock(gTerminalMutex);
    return gTerminalPath;
}

// Shows the dialog on the terminal and reads the answer: a button's number, or nothing for the
// default button; "^" in front holds Ctrl. Ends as not shown when the terminal cannot be opened
// or is closed.
class TerminalPresenter final : public utility::DialogPresenter {
public:
    int RunModal(utility::DialogSession& ioSession) override {
        const int fd = impl::OpenRetrying(TerminalPath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC, 0);
        if (fd < 0) return -1;
        const int result = Converse(fd, ioSession);
        ::close(fd);
        return result;
    }

private:
    static int Converse(int inFd, utility::DialogSession& ioSession) {
        std::vector<const utility::DialogItem*> buttons;
        std::string text = OneLine(ioSession.GetTitle()) + "\n";
        for (const utility::DialogItem& item : ioSession.Description().mItems) {
            if (IsOfClass(item, kStaticClassAtom)) {
                text += "  " + ItemText(item) + "\n";
            } else if (IsOfClass(item, kButtonClassAtom)) {
                buttons.push_back(&item);
                text += "  " + std::to_string(buttons.size()) + ") " + ItemText(item) +
                        (IsDefaultButton(item) ? " (default)\n" : "\n");
            }
        }
        WriteAll(inFd, text);
        while (!ioSession.Ended()) {
            WriteAll(inFd, "Button (Enter for the default, ^ before it to hold Ctrl): ");
            std::string answer;
            if (!ReadLine(inFd, answer)) return -1;
            std::uint32_t modifiers = utility::kDialogModifierNone;
            std::string_view choice = answer;
            if (!choice.empty() && choice.front() == '^') {
                modifiers = utility::kDialogModifierControl;
                choice.remove_prefix(1);
            }
            if (choice.empty()) {
                for (const utility::DialogItem* button : buttons) {
                    if (!IsDefaultButton(*button)) continue;
                    ioSession.Click(button->mId, modifiers);
                    break;
                }
                continue;
            }
            const unsigned long number = std::strtoul(std::string(choice).c_str(), nullptr, 10);
            if (number >= 1 && number <= buttons.size()) ioSession.Click(buttons[number - 1]->mId, modifiers);
        }
        return 0;
    }

    // One line without its end; false at the end of input or on an error.
    static bool ReadLine(int inFd, std::string& outLine) {
        for (;;) {
            char byte = 0;
            const ssize_t got = impl::RetryOnInterrupt([&] { return ::read(inFd, &byte, 1); });
            if (got <= 0) return false;
            if (byte == '\n') return true;
            if (byte != '\r') outLine += byte;
        }
    }
};

class DefaultPresenter final : public utility::DialogPresenter {
public:
    int RunModal(utility::DialogSession& ioSession) override {
        const char* mode = std::getenv("VELMORA_DIALOGS");
        const std::string_view choice = mode != nullptr ? mode : "";
        if (choice == "fail") return -1;
        if (choice == "tty") return TerminalPresenter().RunModal(ioSession);
        // A misspelt value must not pass unnoticed as the default.
        if (!choice.empty())
            WriteAll(STDERR_FILENO, "VELMORA_DIALOGS=" + std::string(choice) +
                                        " is not one of fail, tty: the dialog is shown on stderr\n");
        return HeadlessPresenter().RunModal(ioSession);
    }
};

}  // namespace

namespace impl {
std::shared_ptr<utility::DialogPresenter> DefaultDialogPresenter() {
    static const std::shared_ptr<utility::DialogPresenter> presenter = std::make_shared<DefaultPresenter>();
    return presenter;
}
}  // namespace impl

namespace testing {
void SetDialogTerminalPath(const char* inPath) {
    std::lock_guard<std::mutex> lock(gTerminalMutex);
    gTerminalPath = inPath != nullptr ? inPath : "/dev/tty";
}
}  // namespace testing

}  // namespace velmora::platform

namespace velmora::utility {

// Out of line so that the class's virtual table and type information live in the library, on
// the floor of the presenters that derive from it.
DialogPresenter::~DialogPresenter() = default;

}  // namespace velmora::utility
