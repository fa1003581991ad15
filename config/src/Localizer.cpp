// The localiser slot.
#include "velmora/config/Localizer.h"

#include <stdexcept>

namespace velmora::config {

constinit std::atomic<Localizer*> Localizer::S_localizerP{nullptr};

Localizer::~Localizer() = default;

void Localizer::Set(Localizer* inLocalizer) noexcept { S_localizerP.store(inLocalizer); }

Localizer* Localizer::Get() {
    Localizer* localizer = S_localizerP.load();
    if (localizer == nullptr)
        throw std::logic_error("velmora::config::Localizer not initialized. Check velmora/config/Localizer.");
    return localizer;
}

bool Localizer::Initialized() noexcept { return S_localizerP.load() != nullptr; }

}  // namespace velmora::config
