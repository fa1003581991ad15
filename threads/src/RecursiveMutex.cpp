// The recursive mutex: creation and hand-over of its Boost mutex.
#include "velmora/threads/RecursiveMutex.h"

#include "velmora/threads/TranslateThreadErrors.h"

namespace velmora::threads {

RecursiveMutex::RecursiveMutex() : mMutex(TranslateThreadErrors([] { return new boost::recursive_mutex; })) {}

RecursiveMutex::RecursiveMutex(const std::string&) : RecursiveMutex() {}

RecursiveMutex::RecursiveMutex(RecursiveMutex& inOther) noexcept : mMutex(inOther.mMutex) {
    inOther.mMutex = nullptr;
}

RecursiveMutex& RecursiveMutex::operator=(RecursiveMutex& inOther) noexcept {
    if (this != &inOther) {
        boost::recursive_mutex* const taken = inOther.mMutex;
        inOther.mMutex = nullptr;
        delete mMutex;
        mMutex = taken;
    }
    return *this;
}

RecursiveMutex::~RecursiveMutex() { delete mMutex; }

}  // namespace velmora::threads
