// platform/MessageQueue.h — per-thread message queues, window classes and message windows: the
// stand-in for a thread's message loop and its hidden windows.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace velmora::platform {

/// A message window's handle; 0 is none. Handles are never reused, so a stale one only fails.
using WindowHandle = std::uint64_t;
/// A registered window class; 0 is none.
using WindowAtom = std::uint16_t;

inline constexpr std::uint32_t kMessageQuit = 0x0012;
inline constexpr std::uint32_t kMessageNcCreate = 0x0081;
inline constexpr std::uint32_t kMessageUser = 0x0400;

struct Message {
    WindowHandle mWindow = 0;  // 0 for a thread message
    std::uint32_t mMessage = 0;
    std::uintptr_t mWParam = 0;
    std::intptr_t mLParam = 0;
};

/// Handles one message of a window; runs on the window's thread and must not throw.
using WindowProcedure = std::intptr_t (*)(WindowHandle, std::uint32_t, std::uintptr_t, std::intptr_t);
/// Releases what a message carries when it cannot be delivered any more (its window or its
/// thread's queue is gone); runs on whichever thread finds that out and must not throw.
using DiscardHook = void (*)(std::uint32_t, std::uintptr_t, std::intptr_t);

struct WindowClass {
    std::u16string_view mName;
    WindowProcedure mProcedure = nullptr;
    DiscardHook mDiscard = nullptr;  // may be null
};

/// A thread's queue is made at its first use by that thread (creating a window, waiting,
/// pumping, asking for WakeFd) and lives until the thread ends; messages still undelivered then
/// go through their classes' discard hooks and the thread's windows die with it.
/// Sent messages are delivered before posted ones, each kind in the order it arrived. Every
/// function is safe on any thread; none throws.

/// Makes the calling thread's queue now, so that posts to the thread are taken from here on;
/// false when it cannot be made.
bool EnsureMessageQueue() noexcept;

/// Registers a class for the process; its atom, or 0 when the name is empty or taken, the
/// procedure is null, or memory runs out. Classes are never unregistered.
WindowAtom RegisterWindowClass(const WindowClass& inClass) noexcept;

/// A message window of class inAtom bound to the calling thread. Its procedure first receives
/// kMessageNcCreate, at once and on this thread; an answer of 0 refuses the window. 0 when the
/// class is unknown, the window is refused, or the queue cannot be made.
WindowHandle CreateMessageWindow(WindowAtom inAtom) noexcept;

/// Ends a window, from any thread; messages still waiting for it go through its class's discard
/// hook. False when it is not alive.
bool DestroyMessageWindow(WindowHandle inWindow) noexcept;

/// Delivers a message to a live window: on the window's own thread by calling its procedure at
/// once; from any other thread by queuing it among that thread's sent messages and waking the
/// thread. True when it was delivered or queued (the queue then owns what it carries); false
/// when the window or its thread is gone, or memory ran out.
bool SendNotify(WindowHandle inWindow, std::uint32_t inMessage, std::uintptr_t inWParam,
                std::intptr_t inLParam) noexcept;

/// Posts a thread message to the thread with kernel id inThreadId. False when that thread has
/// no queue, or memory ran out.
bool PostToThread(std::uint32_t inThreadId, std::uint32_t inMessage, std::uintptr_t inWParam,
                  std::intptr_t inLParam) noexcept;

/// On the calling thread's queue: delivers sent messages as they come and waits for a posted
/// one, which it takes into outMessage. False when that message is kMessageQuit, or when the queue
/// cannot be made.
bool GetQueuedMessage(Message& outMessage) noexcept;

/// Delivers the sent messages waiting now, then takes the oldest posted message, if any; true
/// when it took one. Never waits.
bool PeekQueuedMessage(Message& outMessage) noexcept;

/// Hands a posted message to its window's procedure and returns the answer; 0 for a thread
/// message or a window that is gone or belongs to another thread.
std::intptr_t DispatchQueuedMessage(const Message& inMessage) noexcept;

/// Delivers and dispatches everything waiting now without waiting for more. False when it took
/// a quit message (and stopped there).
bool PumpPendingMessages() noexcept;

/// Delivers and dispatches messages as they arrive until inDone answers true (asked before and
/// after each message) or inLimit has passed on a monotonic clock, or a quit message is taken.
/// inDone's last answer.
bool PumpMessagesUntil(const std::function<bool()>& inDone, std::chrono::milliseconds inLimit);

/// A file descriptor of the calling thread's queue that polls readable while messages wait in
/// it, for a loop of the host's own; the queue owns it. -1 when the queue cannot be made.
int WakeFd() noexcept;

}  // namespace velmora::platform
