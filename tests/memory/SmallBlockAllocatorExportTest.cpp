// The allocator and the strings as a host sees them: linked against the shared library only.
#include "velmora/utility/SmallBlockAllocator.h"

#include "velmora/UTFString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace velmora {
namespace {

namespace sba = utility::SmallBlockAllocator;

TEST(SmallBlockAllocatorExportTest, HostAllocatesAndDisposesThroughTheLibrary) {
    // At least one size for each route: 0 and 24 go to small classes, 8192 to the largest, 4128
    // and 66080 to the chunk managers, 100000 to no manager.
    for (unsigned int size : {0u, 24u, 4128u, 8192u, 66080u, 100000u}) {
        SCOPED_TRACE(size);
        const unsigned int actual = sba::GetActualAllocationSize(size);
        EXPECT_GE(actual, size);
        void* block = sba::Allocate(size);
        ASSERT_NE(block, nullptr);
        // Writes every byte reported as usable, so a request for 0 bytes has 4 written.
        std::memset(block, 0x3C, actual);
        sba::Dispose(block, size);
    }
    sba::Metrics::Snapshot snapshot;
    EXPECT_FALSE(sba::Metrics::GetSnapshot(snapshot));
}

TEST(SmallBlockAllocatorExportTest, HostGrowsAndFreesBothStringTypes) {
    UTF16String wide = u"host"_u16;
    UTF8String narrow = "host"_u8;
    for (int round = 0; round < 12; ++round) {
        wide += wide;
        narrow += narrow;
    }
    // Twelve doublings of 4 characters give 4 * 4096 = 16384, so each string outgrows many size
    // classes on the way.
    EXPECT_EQ(wide.size(), 4u << 12);
    EXPECT_EQ(narrow.size(), 4u << 12);
    EXPECT_EQ(wide.substr(4, 4), u"host"_u16);
    wide.resize(3);
    wide.shrink_to_fit();
    narrow.clear();
    narrow.shrink_to_fit();
    EXPECT_EQ(wide, u"hos"_u16);
}

TEST(SmallBlockAllocatorExportTest, HostDerivesFromTheExportedImpl) {
    // Deriving here makes the host's link need the exported base, and deleting through
    // unique_ptr<Impl> reaches ~Derived only while the base destructor is virtual.
    struct Derived : Impl {
        explicit Derived(bool& inDestroyed) : mDestroyed(inDestroyed) {}
        ~Derived() override { mDestroyed = true; }
        bool& mDestroyed;
    };
    bool destroyed = false;
    std::unique_ptr<Impl> impl = std::make_unique<Derived>(destroyed);
    impl.reset();
    EXPECT_TRUE(destroyed);
}

}  // namespace
}  // namespace velmora
