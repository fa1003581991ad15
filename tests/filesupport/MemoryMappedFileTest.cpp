/*
 * Exercises named shared memory blocks through their whole life: creating, opening by name,
 * mapping, releasing and failing. Several mappings of one name, in this process or in a child, see
 * the same bytes, and the block goes away with its last holder. Failed opens consult the error
 * manager's purge hook before a long is thrown, and a failed Init leaves only the requested flags.
 * Names come from the fixture, which also gives the path of the object file behind each one.
 */
#include "velmora/filesupport/MemoryMappedFile.h"

#include "velmora/config/Errors.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/MappingProbe.h"
#include "tests/support/RecordingErrorManager.h"
#include "tests/support/SharedMemoryNames.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {
namespace {

using M = MemoryMappedFile;

// Creates the block or opens the one already there, so Created() is what tells the two apart.
constexpr std::uint32_t kCreateMapWrite = M::kCreate | M::kMapInInit | M::kWritable;

using Mapping = velmora::testing::MappingProbe;

// The long that inOperation throws, or -1 when it throws none.
template <class Operation>
long ThrownNumber(Operation&& inOperation) {
    try {
        inOperation();
    } catch (long number) {
        return number;
    }
    return -1;
}

class MemoryMappedFileTest : public velmora::testing::SharedMemoryNames {
protected:
    velmora::testing::RecordingErrorManager mManager;
};

TEST_F(MemoryMappedFileTest, ObjectsOfOneNameShareBytesAndOnlyTheFirstCreated) {
    const std::string name = UniqueName("m");
    Mapping first;
    Mapping second;
    first.Init(name, 4096, kCreateMapWrite);
    second.Init(name, 4096, kCreateMapWrite);
    EXPECT_TRUE(first.Created());
    EXPECT_FALSE(second.Created());
    EXPECT_NE(first.Bytes(), second.Bytes());  // two views of one block

    first.Bytes()[0] = 'a';
    second.Bytes()[4095] = 'z';
    EXPECT_EQ(second.Bytes()[0], 'a');
    EXPECT_EQ(first.Bytes()[4095], 'z');
    EXPECT_EQ(second.Size(), 4096u);
    std::string stored;
    second.GetName(stored);
    EXPECT_EQ(stored, name);
}

TEST_F(MemoryMappedFileTest, AForkedChildSharesTheBytes) {
    const std::string name = UniqueName("m");
    Mapping parent;
    parent.Init(name, 4096, kCreateMapWrite);
    parent.Bytes()[0] = 'P';
    // The child opens the block by name instead of using the inherited mapping. It reports by exit
    // code, because a failed expectation in the child would not reach the parent's test result.
    velmora::testing::ChildProcess child([&] {
        Mapping own;
        own.Init(name, 4096, kCreateMapWrite);
        if (own.Created()) return 1;
        if (own.Bytes()[0] != 'P') return 2;
        own.Bytes()[1] = 'C';
        return 0;
    });
    EXPECT_EQ(child.Wait(), 0) << "1: created, 2: the parent's byte is not there";
    EXPECT_EQ(parent.Bytes()[1], 'C');
}

TEST_F(MemoryMappedFileTest, TheBlockLivesWhileAnyHolderHasItAndIsFreshAfterwards) {
    const std::string name = UniqueName("m");
    {
        Mapping creator;
        Mapping opener;
        creator.Init(name, 4096, kCreateMapWrite);
        creator.Bytes()[10] = 0x5A;
        opener.Init(name, 4096, M::kMapInInit);
        // The creator has no special role: after it lets go, the block lives on through the opener
        // and can still be found by name.
        creator.Reset();
        EXPECT_EQ(opener.Bytes()[10], 0x5A);
        Mapping late;  // opens by name while only the opener holds it
        late.Init(name, 4096, M::kMapInInit);
        EXPECT_EQ(late.Bytes()[10], 0x5A);
        // Leaves the late mapping as the last holder, and the end of the scope releases that one
        // too.
        opener.Reset();
    }
    EXPECT_FALSE(std::filesystem::exists(ObjectFile(name)));
    Mapping next;
    next.Init(name, 4096, kCreateMapWrite);
    EXPECT_TRUE(next.Created());
    EXPECT_EQ(next.Bytes()[10], 0);
}

TEST_F(MemoryMappedFileTest, AHolderKilledOutrightLeavesNothingLive) {
    const std::string name = UniqueName("m");
    // The child sends one byte once the block is filled, so the parent kills it only while it
    // holds the block.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    velmora::testing::ChildProcess child([&] {
        ::close(ready[0]);
        Mapping doomed;
        doomed.Init(name, 4096, kCreateMapWrite);
        std::memset(doomed.Bytes(), 0xEE, 4096);
        if (::write(ready[1], "r", 1) != 1) return 1;
        // Waits without end so that the mapping's destructor does not run; only the kill ends this
        // process.
        for (;;) ::pause();
    });
    ::close(ready[1]);
    char signal = 0;
    // The parent has closed its own write end, so if the child dies early this read returns 0
    // instead of hanging.
    const bool holding = ::read(ready[0], &signal, 1) == 1;
    ::close(ready[0]);
    ASSERT_TRUE(holding);
    ASSERT_EQ(::kill(child.Pid(), SIGKILL), 0);
    EXPECT_EQ(child.Wait(), -1);
    ASSERT_TRUE(std::filesystem::exists(ObjectFile(name))) << "the killed holder's object stays on disk";

    Mapping opener;
    // The object file is still there but has no live holder, so opening without kCreate fails as
    // for an unknown name. Creating takes the name over, with zeros in place of the 0xEE bytes.
    EXPECT_EQ(ThrownNumber([&] { opener.Init(name, 4096, M::kMapInInit); }), 9002);
    Mapping creator;
    creator.Init(name, 4096, kCreateMapWrite);
    EXPECT_TRUE(creator.Created());
    EXPECT_EQ(std::vector<unsigned char>(creator.Bytes(), creator.Bytes() + 4096),
              std::vector<unsigned char>(4096));
}

TEST_F(MemoryMappedFileTest, AnUnknownNameFailsOnceThePurgeHookDeclines) {
    int answers = 2;
    // Answers true at 2 and at 1, then false at 0, which gives the three calls expected below.
    mManager.SetPurgeMemoryHook([&](unsigned int) { return answers-- > 0; });
    Mapping mapping;
    // Too large for the hook's unsigned int: it must be told UINT_MAX, not the 5 that cutting off
    // the high bits would leave.
    const unsigned long long size = (1ull << 32) + 5;
    EXPECT_EQ(ThrownNumber([&] { mapping.Init(UniqueName("unknown"), size, M::kWritable | M::kMapInInit); }),
              9002);
    EXPECT_EQ(mManager.PurgeMemoryCalls(), (std::vector<unsigned int>{UINT_MAX, UINT_MAX, UINT_MAX}));
    EXPECT_EQ(mapping.Flags(), M::kWritable | M::kMapInInit);  // reset: no state bits
    EXPECT_EQ(mapping.Size(), size);
    // The name and size are kept, so asking for the address tries to open the block again and
    // fails the same way.
    EXPECT_EQ(ThrownNumber([&] { mapping.GetAddress(); }), 9002);
}

TEST_F(MemoryMappedFileTest, FailuresThrowTheNumberAsItStandsThen) {
    const long saved = M::kErrorMappedFileException;
    // The number is a changeable static read at the moment of the throw. It is put back before the
    // checks, because other tests expect 9002.
    M::kErrorMappedFileException = 4711;
    Mapping mapping;
    const long thrown = ThrownNumber([&] { mapping.Init(UniqueName("unknown"), 16, 0); });
    M::kErrorMappedFileException = saved;
    EXPECT_EQ(thrown, 4711);
    EXPECT_EQ(mManager.PurgeMemoryCalls(), (std::vector<unsigned int>{16}));
}

TEST_F(MemoryMappedFileTest, WithoutAnErrorManagerTheLogicErrorPassesAfterAReset) {
    config::ErrorManager* const installed = config::ErrorManager::S_managerP.load();
    // With no manager to ask, the call ends in a logic_error rather than the long. The fixture's
    // manager is installed again before the checks.
    config::ErrorManager::Set(nullptr);
    Mapping mapping;
    EXPECT_THROW(mapping.Init(UniqueName("unknown"), 16, M::kWritable), std::logic_error);
    config::ErrorManager::Set(installed);
    EXPECT_EQ(mapping.Flags(), M::kWritable);
}

TEST_F(MemoryMappedFileTest, TheViewIsWritableOnlyWhenAskedAndMapped) {
    struct Case {
        const char* mLabel;
        std::uint32_t mFlags;
        bool mWritable;
    };
    const Case cases[] = {
        {"ReadOnly", M::kCreate, false},
        {"Writable", M::kCreate | M::kWritable, true},
        {"WritableOpenOnce", M::kCreate | M::kWritableOpenOnce, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mLabel);
        Mapping mapping;
        mapping.Init(UniqueName(c.mLabel), 64, c.mFlags);
        // None of the rows sets kMapInInit, so Init leaves the block unmapped and GetAddress does
        // the mapping.
        EXPECT_FALSE(mapping.MappedMemoryIsWritable());  // nothing mapped yet
        EXPECT_NE(mapping.GetAddress(), nullptr);
        EXPECT_EQ(mapping.MappedMemoryIsWritable(), c.mWritable);
        EXPECT_EQ((mapping.Flags() & M::kWritableMapping) != 0, c.mWritable);
    }
}

TEST_F(MemoryMappedFileTest, UnmappingKeepsTheBlockAndResettingKeepsOnlyTheRequest) {
    const std::string name = UniqueName("m");
    // Holds the block throughout, so that the other mapping can release it without the bytes being
    // lost.
    Mapping keeper;
    keeper.Init(name, 64, kCreateMapWrite);
    keeper.Bytes()[0] = 'k';
    Mapping mapping;
    mapping.Init(name, 64, M::kMapInInit | M::kWritable);
    for (void (MemoryMappedFile::*release)() : {&M::UnmapMemory, &M::CloseFileHandleIfPossible}) {
        (mapping.*release)();
        EXPECT_FALSE(mapping.MappedMemoryIsWritable());
        // Reading the byte maps the block again, which is why the view is writable again only
        // after this line.
        EXPECT_EQ(mapping.Bytes()[0], 'k');
        EXPECT_TRUE(mapping.MappedMemoryIsWritable());
    }
    // Reset forgets the writable state; GetAddress opens the block again, for reading only.
    mapping.Reset();
    EXPECT_EQ(mapping.Flags(), M::kMapInInit | M::kWritable);
    EXPECT_EQ(mapping.Bytes()[0], 'k');
    EXPECT_FALSE(mapping.MappedMemoryIsWritable());
}

TEST_F(MemoryMappedFileTest, SizeZeroCreatesNothingButOpensABlockThatExists) {
    const std::string name = UniqueName("m");
    Mapping mapping;
    // A new block needs a size, so zero fails here even with kCreate. Once a block exists, zero
    // opens it at its full length, as byte 127 shows, and the same object can be used again after
    // its failure.
    EXPECT_EQ(ThrownNumber([&] { mapping.Init(name, 0, M::kCreate | M::kMapInInit); }), 9002);
    Mapping holder;
    holder.Init(name, 128, kCreateMapWrite);
    holder.Bytes()[127] = 'h';
    mapping.Init(name, 0, M::kCreate | M::kMapInInit);
    EXPECT_FALSE(mapping.Created());
    EXPECT_EQ(mapping.Bytes()[127], 'h');
}

TEST_F(MemoryMappedFileTest, ANewInitReleasesTheBlockHeldBefore) {
    const std::string first = UniqueName("first");
    Mapping mapping;
    mapping.Init(first, 64, kCreateMapWrite);
    // The first block had no other holder, so giving it up for the second removes its object file.
    mapping.Init(UniqueName("second"), 64, kCreateMapWrite);
    EXPECT_FALSE(std::filesystem::exists(ObjectFile(first)));
    EXPECT_TRUE(mapping.Created());
}

}  // namespace
}  // namespace velmora
