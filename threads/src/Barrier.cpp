// Barriers over boost::barrier.
#include "velmora/threads/Barrier.h"

#include "velmora/threads/TranslateThreadErrors.h"

#include "threads/src/HandOver.h"

#include <stdexcept>
#include <utility>

namespace velmora::threads {
namespace {

boost::barrier* NewBarrier(unsigned int inCount) {
    // Boost refuses a count of 0 with one of its own thread exceptions; callers expect the
    // standard one, unreported.
    if (inCount == 0) throw std::invalid_argument("count cannot be zero.");
    return TranslateThreadErrors([inCount] { return new boost::barrier(inCount); });
}

}  // namespace

Barrier::Barrier(unsigned int inCount) : mBarrier(NewBarrier(inCount)) {}

Barrier::Barrier(const std::string& inName, unsigned int inCount)
    : mName(inName), mBarrier(NewBarrier(inCount)) {}

Barrier::Barrier(Barrier& inOther)
    : mName(inOther.mName), mBarrier(std::exchange(inOther.mBarrier, nullptr)) {}

Barrier& Barrier::operator=(Barrier& inOther) {
    mName = inOther.mName;
    impl::HandOver(mBarrier, inOther.mBarrier);
    return *this;
}

Barrier::~Barrier() { delete mBarrier; }

bool Barrier::Wait() {
    return TranslateThreadErrors([this] { return mBarrier->wait(); });
}

}  // namespace velmora::threads
