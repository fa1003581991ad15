// The intrusively counted base class.
#include "velmora/utility/RefCountedObject.h"

namespace velmora::utility {

// Out of line so that the class's virtual table and type information live in the library.
RefCountedObject::~RefCountedObject() = default;

}  // namespace velmora::utility
