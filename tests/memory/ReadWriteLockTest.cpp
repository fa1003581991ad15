#include "velmora/threads/ReadWriteLock.h"

#include "tests/support/ReadWriteLockProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace velmora::threads {
namespace {

using Probe = impl::ReadWriteLockAccess;

struct Published {
    int mValue;
};

class GuardedPointerTest : public ::testing::Test {
protected:
    ReadWriteLock& Lock() { return Probe::LockOf(mPointer); }

    Published mFirst{1};
    Published mSecond{2};
    GuardedPointer<Published*> mPointer{&mFirst};
};

TEST(ReadWriteLockTest, TryReadEntersAFreeOrReadLockAndIsRefusedWhileAWriterIsAnnounced) {
    ReadWriteLock lock;
    ScopedReadLock first(lock);
    EXPECT_TRUE(first.Lock(true));
    EXPECT_EQ(Probe::State(lock), 1);

    ScopedReadLock second(lock);
    EXPECT_TRUE(second.Lock(true));
    EXPECT_EQ(Probe::State(lock), 2);
    second.Unlock();
    first.Unlock();
    EXPECT_EQ(Probe::State(lock), 0);

    Probe::Announce(lock, 1);
    ScopedReadLock refused(lock);
    EXPECT_FALSE(refused.Lock(true));
    EXPECT_EQ(Probe::State(lock), 0x10000);
    Probe::Announce(lock, -1);
    EXPECT_TRUE(refused.Lock(true));
    refused.Unlock();
}

TEST(ReadWriteLockTest, TryWriteWithReadersInsideChangesNothing) {
    ReadWriteLock lock;
    ScopedReadLock reader(lock);
    ASSERT_TRUE(reader.Lock(true));

    ScopedWriteLock writer(lock, false);
    EXPECT_FALSE(writer.Lock(true));
    EXPECT_EQ(Probe::State(lock), 1);
    EXPECT_EQ(Probe::WaitingWriters(lock), 0);
    EXPECT_TRUE(Probe::WriterMutexFree(lock));
    reader.Unlock();

    EXPECT_TRUE(writer.Lock(true));
    EXPECT_EQ(Probe::State(lock), 0x10000);
    writer.Unlock();
    EXPECT_EQ(Probe::State(lock), 0);
}

TEST(ReadWriteLockTest, TryWriteIsRefusedWhileAnotherWriterIsInside) {
    ReadWriteLock lock;
    ScopedWriteLock inside(lock, true);
    ScopedWriteLock second(lock, false);
    EXPECT_FALSE(second.Lock(true));
    EXPECT_EQ(Probe::State(lock), 0x10000);
}

TEST(ReadWriteLockTest, WriteGuardInTheWrongStateRaisesLockError) {
    ReadWriteLock lock;
    ScopedWriteLock writer(lock, false);
    EXPECT_THROW(writer.Unlock(), boost::lock_error);
    EXPECT_EQ(Probe::State(lock), 0);

    ASSERT_TRUE(writer.Lock(false));
    EXPECT_THROW(writer.Lock(false), boost::lock_error);
    EXPECT_EQ(Probe::State(lock), 0x10000);
    writer.Unlock();
    EXPECT_EQ(Probe::State(lock), 0);
}

TEST(ReadWriteLockTest, WriteGuardLeavesOnDestruction) {
    ReadWriteLock lock;
    { ScopedWriteLock writer(lock, true); }
    EXPECT_EQ(Probe::State(lock), 0);
    EXPECT_TRUE(Probe::WriterMutexFree(lock));
    {
        // Locked but not recorded by an owner: the destructor still frees the writer mutex.
        ScopedWriteLock writer(lock, false);
        ASSERT_TRUE(writer.Lock(false));
        writer.Unlock();
        ASSERT_TRUE(writer.Lock(false));
    }
    EXPECT_TRUE(Probe::WriterMutexFree(lock));
    Probe::Announce(lock, -1);
}

TEST(ReadWriteLockTest, BlockingReadWaitsForTheWriterInsideThenEntersDespiteAnnouncedWriters) {
    ReadWriteLock lock;
    std::atomic<bool> entered{false};
    ScopedWriteLock writer(lock, false);
    ASSERT_TRUE(writer.Lock(false));

    std::thread reader([&] {
        ScopedReadLock read(lock);
        read.Lock(false);
        entered = true;
        read.Unlock();
    });
    EXPECT_FALSE(entered.load());
    Probe::Announce(lock, 1);  // another writer, announced but not yet inside
    writer.Unlock();
    reader.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(Probe::State(lock), 0x10000);
    Probe::Announce(lock, -1);
}

TEST_F(GuardedPointerTest, ReadAccessSeesThePublishedValue) {
    GuardedPointer<Published*>::ReadAccess access(mPointer);
    ASSERT_NE(access.Get(), nullptr);
    EXPECT_EQ(access.Get()->mValue, 1);
    EXPECT_EQ(Probe::State(Lock()), 1);
}

TEST_F(GuardedPointerTest, RefusedReadAccessYieldsNullAndLeavesTheLockAlone) {
    Probe::Announce(Lock(), 1);
    {
        GuardedPointer<Published*>::ReadAccess access(mPointer);
        EXPECT_EQ(access.Get(), nullptr);
        EXPECT_EQ(Probe::State(Lock()), 0x10000);
    }
    EXPECT_EQ(Probe::State(Lock()), 0x10000);
    Probe::Announce(Lock(), -1);
}

TEST_F(GuardedPointerTest, ReadAccessOnAPublishedNullHoldsTheReadSide) {
    mPointer.Set(nullptr);
    {
        GuardedPointer<Published*>::ReadAccess access(mPointer);
        EXPECT_EQ(access.Get(), nullptr);
        EXPECT_EQ(Probe::State(Lock()), 1);
    }
    EXPECT_EQ(Probe::State(Lock()), 0);
    GuardedPointer<Published*>::ReadAccess holdsNothing(mPointer, false);
    EXPECT_EQ(holdsNothing.Get(), nullptr);
    EXPECT_EQ(Probe::State(Lock()), 0);
}

TEST_F(GuardedPointerTest, SetWithoutReadersNeverWaits) {
    mPointer.Set(&mSecond);
    EXPECT_EQ(Probe::WaitingWriters(Lock()), 0);
    EXPECT_EQ(Probe::State(Lock()), 0);
    GuardedPointer<Published*>::ReadAccess access(mPointer);
    EXPECT_EQ(access.Get(), &mSecond);
}

TEST_F(GuardedPointerTest, SetReturnsOnlyAfterTheLastReaderLeft) {
    ScopedReadLock first(Lock());
    ScopedReadLock second(Lock());
    ASSERT_TRUE(first.Lock(true));
    ASSERT_TRUE(second.Lock(true));

    std::atomic<bool> returned{false};
    std::thread writer([&] {
        mPointer.Set(&mSecond);
        returned = true;
    });
    Probe::AwaitWaitingWriter(Lock());
    {
        GuardedPointer<Published*>::ReadAccess late(mPointer);  // announced: new readers are refused
        EXPECT_EQ(late.Get(), nullptr);
    }
    first.Unlock();
    EXPECT_FALSE(returned.load());
    EXPECT_EQ(Probe::Readers(Lock()), 1);
    second.Unlock();
    writer.join();
    EXPECT_TRUE(returned.load());
    EXPECT_EQ(Probe::State(Lock()), 0);
    EXPECT_EQ(Probe::WaitingWriters(Lock()), 0);
    GuardedPointer<Published*>::ReadAccess access(mPointer);
    EXPECT_EQ(access.Get(), &mSecond);
}

TEST_F(GuardedPointerTest, ConcurrentSetsAreBothAnnouncedAndRefuseReadersUntilBothLeft) {
    ScopedReadLock reader(Lock());
    ASSERT_TRUE(reader.Lock(true));
    std::thread firstWriter([&] { mPointer.Set(&mSecond); });
    std::thread secondWriter([&] { mPointer.Set(&mFirst); });
    Probe::AwaitAnnouncedWriters(Lock(), 2);
    Probe::AwaitWaitingWriter(Lock());
    {
        GuardedPointer<Published*>::ReadAccess refused(mPointer);
        EXPECT_EQ(refused.Get(), nullptr);
    }
    reader.Unlock();
    firstWriter.join();
    secondWriter.join();
    EXPECT_EQ(Probe::State(Lock()), 0);
    GuardedPointer<Published*>::ReadAccess access(mPointer);
    EXPECT_NE(access.Get(), nullptr);
}

TEST_F(GuardedPointerTest, ScopedWithdrawRepublishesWhenAnExceptionLeavesItsScope) {
    try {
        GuardedPointer<Published*>::ScopedWithdraw withdraw(mPointer, &mFirst);
        GuardedPointer<Published*>::ReadAccess inside(mPointer);
        EXPECT_EQ(inside.Get(), nullptr);
        EXPECT_EQ(Probe::State(Lock()), 1);
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    GuardedPointer<Published*>::ReadAccess after(mPointer);
    EXPECT_EQ(after.Get(), &mFirst);
}

TEST_F(GuardedPointerTest, WriteAccessReplacesOnlyWhileItHoldsTheWriteSide) {
    {
        GuardedPointer<Published*>::WriteAccess write(mPointer, true);
        EXPECT_EQ(Probe::State(Lock()), 0x10000);
        write.Set(&mSecond);
        EXPECT_EQ(write.Exchange(&mFirst), &mSecond);
        EXPECT_EQ(write.Exchange(&mSecond), &mFirst);
    }
    EXPECT_EQ(Probe::State(Lock()), 0);
    GuardedPointer<Published*>::WriteAccess idle(mPointer, false);
    EXPECT_THROW(idle.Set(&mFirst), boost::lock_error);
    EXPECT_THROW(idle.Exchange(&mFirst), boost::lock_error);
    GuardedPointer<Published*>::ReadAccess access(mPointer);
    EXPECT_EQ(access.Get(), &mSecond);
}

}  // namespace
}  // namespace velmora::threads
