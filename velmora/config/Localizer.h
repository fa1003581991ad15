// velmora/config/Localizer.h — the host-installed service that turns message keys into text.
#pragma once

#include "velmora/Export.h"
#include "velmora/UTFString.h"

#include <boost/noncopyable.hpp>

#include <atomic>

namespace velmora::config {

/// Translates the library's message keys for display. A host derives from it, installs one
/// instance with Set, and uninstalls it (Set(nullptr)) before destroying it; the library owns
/// none. Without one, the library's dialogs show the default text after the key's "=".
class VELMORA_API Localizer : private boost::noncopyable {
public:
    Localizer() = default;
    /// Leaves the installed pointer as it is, even when it is this one.
    virtual ~Localizer();

    /// The display text of the whole key inKey ("$$$/.../Name=Default text"), placeholders such
    /// as "@0" left for the caller to fill. Dialogs call it on their own threads, so it must be
    /// callable from any thread.
    virtual UTF16String Localize(const char* inKey) = 0;

    /// Installs inLocalizer (null uninstalls); takes no ownership. Meant for start-up and
    /// shutdown, while no dialog is up.
    static void Set(Localizer* inLocalizer) noexcept;
    /// The installed localiser; throws std::logic_error when none is installed.
    static Localizer* Get();
    /// Whether a localiser is installed.
    static bool Initialized() noexcept;

    /// The installed localiser; null at load.
    static std::atomic<Localizer*> S_localizerP;
};

}  // namespace velmora::config
