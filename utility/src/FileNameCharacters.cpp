// The exported string of illegal file-name characters, in a unit of its own: it is built from
// the allocator while the program loads, so a program linking the static library takes that
// allocation only when it names the string.
#include "velmora/utility/FileUtils.h"

#include "utility/src/FileNameCharacters.h"

namespace velmora::utility::FileUtils {

const UTF16String kIllegalFileNameCharacters(impl::kIllegalFileNameUnits.begin(),
                                             impl::kIllegalFileNameUnits.end());

}  // namespace velmora::utility::FileUtils
