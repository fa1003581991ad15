/*
 * Checks named shared memory objects through their whole life: creating, opening, mapping,
 * closing, and the two files behind each name, the object and its lock. The fixture's helpers map
 * an object afresh, touch its first byte and unmap it, so what a test reads has gone through the
 * object itself and not through a view kept from before. Child processes play the holders that end
 * without closing, or that share an open made before the fork. Most checks compare the error code
 * with what is left on disk, because an object must last as long as somebody holds it and no
 * longer.
 */
#include "platform/SharedMemory.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/SharedMemoryNames.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

namespace velmora::platform::shm {
namespace {

using fs::Error;

class SharedMemoryObjectTest : public velmora::testing::SharedMemoryNames {
protected:
    static bool Exists(const std::string& inPath) {
        std::error_code error;  // a name too long for the file system is not there
        return std::filesystem::exists(inPath, error);
    }

    // The first byte of inObject's view, through a fresh mapping.
    static unsigned char FirstByte(const SharedMemoryObject& inObject, std::size_t* outLength = nullptr) {
        View view;
        EXPECT_TRUE(Map(inObject, false, view).Ok());
        // EXPECT_TRUE only records a failure and goes on, so a failed mapping has to be caught
        // here before the read. The caller then gets 0 and its length stays as it was.
        if (view.mAddress == nullptr) return 0;
        const unsigned char byte = *static_cast<unsigned char*>(view.mAddress);
        if (outLength != nullptr) *outLength = view.mLength;
        Unmap(view);
        return byte;
    }

    static void SetFirstByte(const SharedMemoryObject& inObject, unsigned char inByte) {
        View view;
        // In a helper, ASSERT_TRUE returns from the helper alone: the calling test goes on, but
        // the write through a null address is avoided.
        ASSERT_TRUE(Map(inObject, true, view).Ok());
        *static_cast<unsigned char*>(view.mAddress) = inByte;
        Unmap(view);
    }
};

TEST_F(SharedMemoryObjectTest, TheObjectGoesWithItsLastHolder) {
    const std::string name = UniqueName("x");
    SharedMemoryObject first;
    SharedMemoryObject second;
    ASSERT_TRUE(Create(name, 100, first).Ok());
    SetFirstByte(first, 7);
    ASSERT_TRUE(Open(name, second).Ok());
    std::size_t length = 0;
    EXPECT_EQ(FirstByte(second, &length), 7);
    // The view has the size asked for at creation, 100, not that size rounded up to whole pages.
    EXPECT_EQ(length, 100u);

    SharedMemoryObject third;
    // Two holders are alive here, so the name is taken. The refused object must stay closed, since
    // it is used again below.
    EXPECT_EQ(Create(name, 100, third).mError, Error::kAlreadyExists);
    EXPECT_FALSE(third.IsOpen());

    // The creator has no special standing: its close leaves the object and its contents to the
    // second holder, and only the second close removes both files.
    first.Close();
    EXPECT_TRUE(Exists(ObjectPath(name)));
    EXPECT_EQ(FirstByte(second), 7);
    second.Close();
    EXPECT_FALSE(Exists(ObjectPath(name)));
    EXPECT_FALSE(Exists(LockPath(name)));
    EXPECT_EQ(Open(name, third).mError, Error::kFileNotFound);
}

TEST_F(SharedMemoryObjectTest, CreateOrOpenCreatesOnlyWhatNobodyHolds) {
    const std::string name = UniqueName("either");
    SharedMemoryObject first;
    bool created = false;
    ASSERT_TRUE(CreateOrOpen(name, 100, first, created).Ok());
    EXPECT_TRUE(created);
    SetFirstByte(first, 9);

    SharedMemoryObject second;
    ASSERT_TRUE(CreateOrOpen(name, 10, second, created).Ok());
    EXPECT_FALSE(created);
    std::size_t length = 0;
    EXPECT_EQ(FirstByte(second, &length), 9);
    EXPECT_EQ(length, 100u);  // the creator's size

    SharedMemoryObject refused;
    // Set to the opposite of what a failing call might write, so that the check below can tell
    // untouched from written.
    created = true;
    EXPECT_EQ(CreateOrOpen(UniqueName("zero"), 0, refused, created).mError, Error::kInvalidParameter);
    EXPECT_FALSE(refused.IsOpen());
    EXPECT_TRUE(created);  // untouched on failure
    first.Close();
    second.Close();
    EXPECT_FALSE(Exists(ObjectPath(name)));

    // The child's result is its exit code: 0 only if the call succeeded and also made the object,
    // since && binds tighter than the conditional.
    velmora::testing::ChildProcess child([&] {
        SharedMemoryObject object;
        bool made = false;
        return CreateOrOpen(name, 64, object, made).Ok() && made ? 0 : 1;  // ends holding it
    });
    ASSERT_EQ(child.Wait(), 0);
    SharedMemoryObject fresh;
    ASSERT_TRUE(CreateOrOpen(name, 32, fresh, created).Ok());
    EXPECT_TRUE(created) << "a block nobody holds any more is replaced, not opened";
}

TEST_F(SharedMemoryObjectTest, EscapedNamesNeverMeet) {
    const std::string base = UniqueName("");
    // The names are picked to collide under careless escaping. "a/b" becomes "a%2Fb", which is the
    // second name as it stands, so the percent sign must itself be escaped: the second name
    // becomes "a%252Fb".
    const std::string names[] = {base + "a/b", base + "a%2Fb", base + "a\\b", base + "a%5Cb", base + "a%b"};
    // All five stay open together. If two names shared a path, the later Create would fail, or the
    // two objects would show the same first byte.
    SharedMemoryObject objects[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(Create(names[i], 16, objects[i]).Ok());
        SetFirstByte(objects[i], static_cast<unsigned char>(i + 1));
    }
    EXPECT_EQ(ObjectPath(base + "a/b"), "/dev/shm/velmora." + base + "a%2Fb");
    EXPECT_EQ(ObjectPath(base + "a%2Fb"), "/dev/shm/velmora." + base + "a%252Fb");
    EXPECT_EQ(ObjectPath(base + "a\\b"), "/dev/shm/velmora." + base + "a%5Cb");
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(Exists(ObjectPath(names[i])));
        EXPECT_EQ(FirstByte(objects[i]), i + 1);
    }
}

TEST_F(SharedMemoryObjectTest, RefusedNamesAndSizes) {
    // The lock file's name ("velmora-lock." and the escaped name) must fit NAME_MAX, 255.
    std::string longest = UniqueName("");
    // The prefix "velmora-lock." takes 13 of the 255 characters, which leaves 242 for the name.
    // The padding letter needs no escape, so it counts once.
    longest.resize(255 - 13, 'n');
    struct Case {
        const char* mLabel;
        std::string mName;
        std::uint64_t mSize;
        Error mExpected;
    };
    // One more letter makes 256 and is refused. Each percent sign escapes to three characters, so
    // 81 of them take 243, already over 242. The NUL case passes its length, 3, because the string
    // would otherwise end at "a". A size of 2 to the power 63 is one more than a signed 64-bit
    // offset can hold.
    const Case cases[] = {
        {"LongestName", longest, 1, Error::kNone},
        {"OneLonger", longest + "n", 1, Error::kFilenameTooLong},
        {"EscapesCountThrice", UniqueName(std::string(81, '%')), 1, Error::kFilenameTooLong},
        {"Nul", UniqueName(std::string("a\0b", 3)), 1, Error::kInvalidName},
        {"SizeZero", UniqueName("zero"), 0, Error::kInvalidParameter},
        {"BeyondTheOffsetRange", UniqueName("huge"), std::uint64_t{1} << 63, Error::kInvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        SharedMemoryObject object;
        EXPECT_EQ(Create(c.mName, c.mSize, object).mError, c.mExpected);
        EXPECT_EQ(object.IsOpen(), c.mExpected == Error::kNone);
        // Only the first case is open here; in the others Close gets an object that was never
        // opened. Either way neither file may remain.
        object.Close();
        EXPECT_FALSE(Exists(ObjectPath(c.mName)));
        EXPECT_FALSE(Exists(LockPath(c.mName)));
    }
}

TEST_F(SharedMemoryObjectTest, AnObjectLeftByAnEndedHolderIsReplaced) {
    const std::string name = UniqueName("stale");
    velmora::testing::ChildProcess child([&] {
        SharedMemoryObject object;
        View view;
        if (!Create(name, 64, object).Ok() || !Map(object, true, view).Ok()) return 1;
        // A fill other than zero makes leftovers visible: the new object must read 0 below, so it
        // can't have taken over the old pages.
        std::memset(view.mAddress, 0xAB, view.mLength);
        return 0;  // ends holding it
    });
    ASSERT_EQ(child.Wait(), 0);
    // Without a file left behind by the child, the Create below would be an ordinary first
    // creation and show nothing about replacing.
    ASSERT_TRUE(Exists(ObjectPath(name)));

    SharedMemoryObject fresh;
    ASSERT_TRUE(Create(name, 32, fresh).Ok());
    std::size_t length = 0;
    EXPECT_EQ(FirstByte(fresh, &length), 0);
    EXPECT_EQ(length, 32u);
}

TEST_F(SharedMemoryObjectTest, OpeningAnObjectNobodyHoldsRemovesIt) {
    const std::string name = UniqueName("stale");
    velmora::testing::ChildProcess child([&] {
        SharedMemoryObject object;
        return Create(name, 64, object).Ok() ? 0 : 1;
    });
    ASSERT_EQ(child.Wait(), 0);

    SharedMemoryObject object;
    // Open has nothing to replace the leftover with, so it reports the name as missing and clears
    // both files away on the way out.
    EXPECT_EQ(Open(name, object).mError, Error::kFileNotFound);
    EXPECT_FALSE(Exists(ObjectPath(name)));
    EXPECT_FALSE(Exists(LockPath(name)));
}

TEST_F(SharedMemoryObjectTest, AForkedChildHoldsWhatItsParentHeld) {
    const std::string name = UniqueName("shared");
    SharedMemoryObject parent;
    ASSERT_TRUE(Create(name, 64, parent).Ok());
    // The fork has to come after Create, or the child would inherit nothing.
    velmora::testing::ChildProcess child([] {
        ::pause();  // holds the inherited open until it is killed
        return 0;
    });
    ASSERT_TRUE(child.Started());
    parent.Close();
    SharedMemoryObject again;
    EXPECT_TRUE(Open(name, again).Ok()) << "the child's inherited open still holds it";
    again.Close();

    ::kill(child.Pid(), SIGKILL);
    // The kill is only a request; waiting for the child makes sure that its inherited open is gone
    // before the name is tried again.
    child.Wait();
    EXPECT_EQ(Open(name, again).mError, Error::kFileNotFound);
}

TEST_F(SharedMemoryObjectTest, AClosedObjectMapsNothing) {
    SharedMemoryObject closed;
    View view;
    EXPECT_EQ(Map(closed, false, view).mError, Error::kInvalidHandle);
    EXPECT_EQ(view.mAddress, nullptr);
}

}  // namespace
}  // namespace velmora::platform::shm
