// The recursive mutex: creation and hand-over of its Boost mutex.
#include "velmora/threads/RecursiveMutex.h"

#include "velmora/threads/TranslateThreadErrors.h"

#include "threads/src/HandOver.h"

#include <utility>

namespace velmora::threads {

RecursiveMutex::RecursiveMutex() : mMutex(TranslateThreadErrors([] { return new boost::recursive_mutex; })) {}

RecursiveMutex::RecursiveMutex(const std::string&) : RecursiveMutex() {}

RecursiveMutex::RecursiveMutex(RecursiveMutex& inOther) noexcept
    : mMutex(std::exchange(inOther.mMutex, nullptr)) {}

RecursiveMutex& RecursiveMutex::operator=(RecursiveMutex& inOther) noexcept {
    impl::HandOver(mMutex, inOther.mMutex);
    return *this;
}

RecursiveMutex::~RecursiveMutex() { delete mMutex; }

}  // namespace velmora::threads
