// velmora/utility/RefCountedObject.h — the intrusively counted base class and its
// boost::intrusive_ptr hooks.
#pragma once

#include "velmora/Export.h"

#include <atomic>

namespace velmora::utility {

/// Base of objects held through boost::intrusive_ptr. The count starts at 0; the release that
/// brings it back to 0 deletes the object through its virtual destructor, unless the object is
/// already being destroyed or mNoDelete is set. Pointers to one object may be copied and
/// released on any threads; everything else about the object is the derived class's business.
class VELMORA_API RefCountedObject {
public:
    RefCountedObject() noexcept = default;
    /// A copy is a new object: its count starts at 0 and its flags are clear.
    RefCountedObject(const RefCountedObject&) noexcept {}
    /// Leaves the count and the flags alone; they belong to this object, not to its value.
    RefCountedObject& operator=(const RefCountedObject&) noexcept { return *this; }
    virtual ~RefCountedObject();

protected:
    std::atomic<long> mRefCount{0};
    bool mDestroying = false;
    /// When set, reaching a count of 0 leaves the object alive. The library never sets it.
    bool mNoDelete = false;

    friend void intrusive_ptr_add_ref(RefCountedObject* inObject) noexcept;
    friend void intrusive_ptr_release(RefCountedObject* inObject) noexcept;
};

/// Adds one reference. Safe on any thread.
inline void intrusive_ptr_add_ref(RefCountedObject* inObject) noexcept {
    // A new reference is always made from an existing one, which keeps the object alive.
    inObject->mRefCount.fetch_add(1, std::memory_order_relaxed);
}

/// Drops one reference and deletes the object when it was the last. Safe on any thread.
inline void intrusive_ptr_release(RefCountedObject* inObject) noexcept {
    // acq_rel: every other holder's writes happen before the deleting thread's destructor.
    if (inObject->mRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    if (inObject->mDestroying || inObject->mNoDelete) return;
    inObject->mDestroying = true;
    delete inObject;
}

}  // namespace velmora::utility
