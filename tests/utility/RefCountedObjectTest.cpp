#include "velmora/utility/RefCountedObject.h"

#include <boost/intrusive_ptr.hpp>
#include <gtest/gtest.h>

namespace velmora::utility {
namespace {

// Counts its destructions and exposes the base's state.
class Counted : public RefCountedObject {
public:
    explicit Counted(int* inDestroyed) : mDestroyed(inDestroyed) {}
    ~Counted() override { ++*mDestroyed; }
    long Count() const { return mRefCount.load(); }
    bool Destroying() const { return mDestroying; }
    bool NoDelete() const { return mNoDelete; }
    void KeepAlive() { mNoDelete = true; }

private:
    int* mDestroyed;
};

TEST(RefCountedObjectTest, LastReleaseDeletesExactlyOnce) {
    int destroyed = 0;
    {
        boost::intrusive_ptr<Counted> first(new Counted(&destroyed));
        EXPECT_EQ(first->Count(), 1);
        boost::intrusive_ptr<Counted> second = first;
        EXPECT_EQ(first->Count(), 2);
        first.reset();
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(second->Count(), 1);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountedObjectTest, NoDeleteKeepsTheObjectAliveAtCountZero) {
    int destroyed = 0;
    auto* object = new Counted(&destroyed);
    object->KeepAlive();
    { boost::intrusive_ptr<Counted> held(object); }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->Count(), 0);
    EXPECT_FALSE(object->Destroying());
    delete object;
}

TEST(RefCountedObjectTest, CopyStartsAtZeroWithClearFlags) {
    int destroyed = 0;
    boost::intrusive_ptr<Counted> held(new Counted(&destroyed));
    const Counted copyOfHeld(*held);
    EXPECT_EQ(copyOfHeld.Count(), 0);

    Counted kept(&destroyed);
    kept.KeepAlive();
    const Counted copyOfKept(kept);
    EXPECT_FALSE(copyOfKept.NoDelete());
    EXPECT_FALSE(copyOfKept.Destroying());
}

TEST(RefCountedObjectTest, AssignmentLeavesCountAndFlagsAlone) {
    int destroyed = 0;
    boost::intrusive_ptr<Counted> target(new Counted(&destroyed));
    Counted source(&destroyed);
    source.KeepAlive();
    *target = source;
    EXPECT_EQ(target->Count(), 1);
    EXPECT_FALSE(target->NoDelete());
    target.reset();
    EXPECT_EQ(destroyed, 1);  // still deleted by its last release
}

}  // namespace
}  // namespace velmora::utility
