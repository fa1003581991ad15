// The trace manager: the filter rule against the store file, re-entry, routing to the handlers,
// the volume operations, shutdown, the file-write switch and the line-end manipulator.
#include "velmora/debug/TraceManager.h"

#include "velmora/TextStreams.h"
#include "debug/src/TraceStore.h"
#include "tests/support/PrefDirFiles.h"
#include "tests/support/RecordingTraceHandler.h"

#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <string>
#include <vector>

namespace velmora::debug {
namespace {

using testing::RecordingTraceHandler;

// A saved line holds the name, a tab, 1 or 0 for enabled, a tab and the volume, and ends in CR LF:
// "A\t1\t5\r\n" is category A, enabled, at volume 5.
constexpr std::string_view kStore = "Trace Database.txt";

// The names keep the order GetTraceCategories gives them, and the tests compare that order too:
// they expect it by byte value, so "Master" comes before "a\tb".
std::vector<std::string> Categories() {
    std::list<UTF8String> names;
    GetTraceCategories(names);
    std::vector<std::string> result;
    for (const UTF8String& name : names) result.emplace_back(name.begin(), name.end());
    return result;
}

class TraceManagerTest : public testing::PrefDirFiles {
protected:
    // The hook and the write switch are set through free functions and outlive a test, so one left
    // set would change how the next test loads or saves.
    ~TraceManagerTest() override {
        impl::testing::SetTraceStoreLoadHook(nullptr);
        SetDisableFileWrites(false);
    }

    // Forgets the store without saving it and the cached master entry, as a new process would.
    static void StartOver() {
        // Shutdown saves the store, so writes go off first, or the old entries would overwrite the
        // test's file. Shutdown also leaves the master entry cached, hence the separate call that
        // forgets it.
        SetDisableFileWrites(true);
        ShutdownTraceManager();
        SetDisableFileWrites(false);
        impl::testing::ForgetMasterTraceEntry();
    }
};

// A message passes when both master and category are enabled and its volume is above neither's.
// The master is asked first: volume 11 against a master of 10 creates no category, while 6 creates
// A at the default 5 and is then refused by it.
TEST_F(TraceManagerTest, FilterRuleAndWhatTheStoreKeeps) {
    struct Case {
        const char* mName;
        bool mMasterOn;
        std::int32_t mMasterVolume;
        const char* mCategoryLine;  // the file's line for "A", or null for a new category
        std::int32_t mVolume;
        bool mPasses;
        // True when the call must add A to the file with the defaults, enabled and volume 5. This
        // is independent of mPasses: a refused message can still create its category.
        bool mCreatesA;
    };
    const Case cases[] = {
        {"AtCategoryVolume", true, 10, "A\t1\t5", 5, true, false},
        {"AboveCategoryVolume", true, 10, "A\t1\t5", 6, false, false},
        {"AboveMasterVolume", true, 10, "A\t1\t20", 11, false, false},
        {"EqualVolumes", true, 7, "A\t1\t7", 7, true, false},
        {"ZeroPassesZero", true, 0, "A\t1\t0", 0, true, false},
        {"NegativeMasterStopsZero", true, -1, "A\t1\t5", 0, false, false},
        {"NegativeMessage", true, 0, "A\t1\t0", -3, true, false},
        {"CategoryOff", true, 10, "A\t0\t5", 1, false, false},
        {"MasterOff", false, 10, "A\t1\t5", 0, false, false},
        {"NewCategoryAtDefault", true, 10, nullptr, 5, true, true},
        {"NewCategoryAboveDefault", true, 10, nullptr, 6, false, true},
        {"NewCategoryAboveMaster", true, 10, nullptr, 11, false, false},
        {"NewCategoryMasterOff", false, 10, nullptr, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        StartOver();
        const std::string master =
            std::string("Master\t") + (c.mMasterOn ? "1" : "0") + "\t" + std::to_string(c.mMasterVolume) + "\r\n";
        // A stands before Master, as in a saved file, so the comparison below holds whether or not
        // the store was written again.
        const std::string before = (c.mCategoryLine != nullptr ? std::string(c.mCategoryLine) + "\r\n" : "") + master;
        WritePref(kStore, before);

        EXPECT_EQ(TraceEnabled("A"_u8, c.mVolume, true), c.mPasses);
        EXPECT_EQ(ReadPref(kStore), c.mCreatesA ? "A\t1\t5\r\n" + master : before);
    }
}

TEST_F(TraceManagerTest, FirstUseWritesTheMasterAndTheNewCategory) {
    EXPECT_FALSE(PrefExists(kStore));
    EXPECT_TRUE(TraceEnabled("A"_u8, 5, true));
    // With no file to read, one question creates both entries with their defaults: 5 for the
    // category and 10 for the master.
    EXPECT_EQ(ReadPref(kStore), "A\t1\t5\r\nMaster\t1\t10\r\n");
    EXPECT_FALSE(TraceEnabled("A"_u8, 6, false));
    // 11 is above the master's 10, so B is refused before it becomes a category, and neither the
    // list nor the file gains it.
    EXPECT_FALSE(TraceEnabled("B"_u8, 11, true));
    EXPECT_EQ(Categories(), (std::vector<std::string>{"A", "Master"}));
    EXPECT_EQ(ReadPref(kStore), "A\t1\t5\r\nMaster\t1\t10\r\n");
}

TEST_F(TraceManagerTest, VolumeSettersKeepTheEnabledFlags) {
    WritePref(kStore, "A\t0\t5\r\nMaster\t0\t10\r\n");
    // Asking for the volume of an unknown category creates it: B gets a line of its own in the
    // file checked below.
    EXPECT_EQ(GetTraceVolume("B"_u8), 5);
    SetTraceVolume("A"_u8, 9);
    SetMasterTraceVolume(3);
    EXPECT_EQ(GetTraceVolume("A"_u8), 9);
    EXPECT_EQ(GetMasterTraceVolume(), 3);
    EXPECT_EQ(ReadPref(kStore), "A\t0\t9\r\nB\t1\t5\r\nMaster\t0\t3\r\n");

    // A negative master volume is kept as given, not raised to zero; it then stops messages of
    // volume 0 as well.
    SetMasterTraceVolume(-7);
    EXPECT_EQ(GetMasterTraceVolume(), -7);
    EXPECT_EQ(ReadPref(kStore), "A\t0\t9\r\nB\t1\t5\r\nMaster\t0\t-7\r\n");
}

TEST_F(TraceManagerTest, ShutdownSavesAndTheNextUseReloads) {
    SetTraceVolume("A"_u8, 2);
    ShutdownTraceManager();
    // There is no Master line because setting a category's volume does not read the master entry,
    // and an entry that was not read is not saved.
    EXPECT_EQ(ReadPref(kStore), "A\t1\t2\r\n");
    // A hand edit made while the store is out of memory is what the next use sees.
    WritePref(kStore, "A\t1\t2\r\nEdited\t0\t1\r\n");
    EXPECT_EQ(Categories(), (std::vector<std::string>{"A", "Edited"}));
    ShutdownTraceManager();
    // A second shutdown finds nothing loaded. It must not write an empty store over the file, or
    // the Edited line read next would be gone.
    ShutdownTraceManager();
    EXPECT_EQ(GetTraceVolume("Edited"_u8), 1);
}

TEST_F(TraceManagerTest, EveryChangeReachesTheNextAnswer) {
    WritePref(kStore, "A\t1\t5\r\nMaster\t1\t10\r\n");
    EXPECT_TRUE(TraceEnabled("A"_u8, 5, true));
    EXPECT_FALSE(TraceEnabled("A"_u8, 6, true));
    // Both answers above may by now come from published settings, so a setter has to renew what
    // the next question sees, without a reload between them.
    SetTraceVolume("A"_u8, 6);
    EXPECT_TRUE(TraceEnabled("A"_u8, 6, true));
    SetMasterTraceVolume(4);
    EXPECT_FALSE(TraceEnabled("A"_u8, 5, true));
    EXPECT_TRUE(TraceEnabled("A"_u8, 4, true));

    // Hand edits that the next load brings in; the master entry stays as cached.
    ShutdownTraceManager();
    WritePref(kStore, "A\t0\t9\r\nMaster\t1\t10\r\n");
    // The flag decides here: volume 1 is within A's 9 and the cached master's 4, but A was
    // reloaded as disabled.
    EXPECT_FALSE(TraceEnabled("A"_u8, 1, true));
    ShutdownTraceManager();
    WritePref(kStore, "A\t1\t2\r\n");
    EXPECT_TRUE(TraceEnabled("A"_u8, 2, true));
    EXPECT_FALSE(TraceEnabled("A"_u8, 3, true));
    ShutdownTraceManager();
    WritePref(kStore, "");
    // The empty file makes A a new category at volume 5. The question uses 4 because the master
    // still cached from above stands at 4 and would refuse 5.
    EXPECT_TRUE(TraceEnabled("A"_u8, 4, true));
    EXPECT_EQ(ReadPref(kStore), "A\t1\t5\r\n");
}

TEST_F(TraceManagerTest, SwitchKeepsTheFileWhileMemoryChanges) {
    WritePref(kStore, "A\t1\t5\r\n");
    SetDisableFileWrites(true);
    EXPECT_TRUE(GetDisableFileWrites());
    SetTraceVolume("A"_u8, 8);
    EXPECT_TRUE(TraceEnabled("New"_u8, 1, true));
    // The shutdown drops both changes: the 8 and the category New existed in memory, and the file
    // keeps its old line.
    ShutdownTraceManager();
    EXPECT_EQ(ReadPref(kStore), "A\t1\t5\r\n");

    SetTraceVolume("A"_u8, 8);
    // Turning writes on again saves nothing by itself. The 8 set just before reaches no file; the
    // next change, to 4, is what writes the store.
    SetDisableFileWrites(false);
    EXPECT_EQ(ReadPref(kStore), "A\t1\t5\r\n");
    SetTraceVolume("A"_u8, 4);
    // The master entry stays cached across the shutdown and is not written again.
    EXPECT_EQ(ReadPref(kStore), "A\t1\t4\r\n");
}

TEST_F(TraceManagerTest, NamesThatWouldBreakALineStayInMemoryOnly) {
    // A tab would add a field and a line end would split the entry, so such a name works in memory
    // but is left out when saving. Blanks and non-ASCII letters do no harm and are saved.
    EXPECT_EQ(GetTraceVolume("a\tb"_u8), 5);
    EXPECT_EQ(GetTraceVolume("c\r\nd"_u8), 5);
    EXPECT_EQ(GetTraceVolume(u8"Grüße mit Blanks"_u8), 5);
    EXPECT_EQ(Categories(), (std::vector<std::string>{"Grüße mit Blanks", "a\tb", "c\r\nd"}));
    EXPECT_EQ(ReadPref(kStore), "Grüße mit Blanks\t1\t5\r\n");
    StartOver();
    EXPECT_EQ(Categories(), (std::vector<std::string>{"Grüße mit Blanks"}));
}

TEST_F(TraceManagerTest, HandEditedLinesThatAreNoEntryCostOnlyThemselves) {
    struct Case {
        const char* mName;
        std::string mFile;
        std::string mSaved;
    };
    // A line needs two tabs to be an entry; others are dropped on load and so are missing from the
    // next save. A last line without CR LF still counts and gains its line end. The Nul case
    // passes a length because a leading NUL would otherwise end the text.
    const Case cases[] = {
        {"EmptyLine", "A\t1\t5\r\n\r\nY\t0\t3\r\n", "A\t1\t5\r\nSaved\t1\t2\r\nY\t0\t3\r\n"},
        {"NoTab", "# note\r\nY\t1\t3", "Saved\t1\t2\r\nY\t1\t3\r\n"},
        {"OneTab", "only\tone\r\nY\t1\t3", "Saved\t1\t2\r\nY\t1\t3\r\n"},
        {"Nul", std::string("\0\r\nY\t1\t3\r\n", 11), "Saved\t1\t2\r\nY\t1\t3\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        StartOver();
        WritePref(kStore, c.mFile);
        // One call tests both directions: it loads the edited file, then writes back what was
        // kept, with the new entry in name order.
        SetTraceVolume("Saved"_u8, 2);
        EXPECT_EQ(ReadPref(kStore), c.mSaved);
    }
}

// The load hook runs inside the first TraceEnabled, under the trace lock: what it calls re-enters
// the manager on the same thread.
std::vector<bool> gInnerAnswers;
// The hook's lambda captures nothing, so its results leave it through these globals.
std::int32_t gInnerMasterVolume = 0;

TEST_F(TraceManagerTest, ReenteringCallsAreRefusedWithoutDeadlock) {
    RecordingTraceHandler handler([] { gInnerAnswers.push_back(TraceEnabled("FromHandler"_u8, 1, true)); });
    impl::testing::SetTraceStoreLoadHook([] {
        gInnerAnswers.push_back(TraceEnabled("Inner"_u8, 1, true));
        gInnerMasterVolume = GetMasterTraceVolume();
        Trace("inside\r\n");
    });
    // 9 differs from the default volume, so the check on the inner volume can tell the entry being
    // read from the finished one.
    WritePref(kStore, "Master\t1\t9\r\n");

    EXPECT_TRUE(TraceEnabled("Outer"_u8, 1, true));
    // The first false is the hook's own question; the second is the handler's, asked while the
    // hook's Trace call was running inside the outer TraceEnabled.
    EXPECT_EQ(gInnerAnswers, (std::vector<bool>{false, false}));
    // The master entry was being read: the inner call saw it disabled, with the volume at load.
    EXPECT_EQ(gInnerMasterVolume, kDefaultMasterTraceVolume);
    EXPECT_EQ(handler.Texts(), (std::vector<std::string>{"inside\r\n"}));
    // The refused questions also created nothing: neither Inner nor FromHandler is a category.
    EXPECT_EQ(Categories(), (std::vector<std::string>{"Master", "Outer"}));
    EXPECT_EQ(GetMasterTraceVolume(), 9);

    // Outside any call of TraceEnabled, a handler may ask it freely.
    impl::testing::SetTraceStoreLoadHook(nullptr);
    Trace("outside");
    EXPECT_EQ(gInnerAnswers, (std::vector<bool>{false, false, true}));
}

TEST_F(TraceManagerTest, TraceGoesToTheInstalledHandlerOnly) {
    {
        // The recording handler installs itself and is removed at the end of its scope, so the
        // blocks here decide who receives a text.
        RecordingTraceHandler first;
        Trace("one\r\n");
        {
            RecordingTraceHandler second;
            EXPECT_EQ(GetMasterTraceHandler(), &second);
            Trace("two");
            Trace("");
            EXPECT_EQ(second.Texts(), (std::vector<std::string>{"two", ""}));
        }
        EXPECT_EQ(first.Texts(), (std::vector<std::string>{"one\r\n"}));
    }
    // Removed: the default handler is back, writing to a log file that does not exist.
    TraceHandler* const fallback = GetMasterTraceHandler();
    // There is a handler even when none is installed, and repeated calls return the same object.
    // Installing null means going back to it.
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(GetMasterTraceHandler(), fallback);
    Trace("nowhere");
    InstallMasterTraceHandler(nullptr);
    EXPECT_EQ(GetMasterTraceHandler(), fallback);
}

TEST_F(TraceManagerTest, AHandlerThatThrowsReachesTheCaller) {
    struct Throwing : TraceHandler {
        void HandleTrace(const UTF8String&) override { throw std::runtime_error("handler"); }
    } throwing;
    InstallMasterTraceHandler(&throwing);
    EXPECT_THROW(Trace("x"), std::runtime_error);
    // The handler is a local object, so it must be removed before the test returns, or the manager
    // would keep a pointer to a dead one.
    RemoveMasterTraceHandler();
}

TEST(EndlCRLFTest, EachStreamKindGetsCRLFAndIsFlushed) {
    std::ostringstream narrow;
    narrow << "a" << EndlCRLF;
    EXPECT_EQ(narrow.str(), "a\r\n");

    oUTF8StringStream utf8;
    utf8 << "b"_u8 << EndlCRLF;
    EXPECT_EQ(utf8.str(), "b\r\n"_u8);

    oUTF16StringStream utf16;
    utf16 << u"c"_u16 << EndlCRLF;
    EXPECT_EQ(utf16.str(), u"c\r\n"_u16);

    // The flush reaches a buffer that holds its text back until then.
    std::stringbuf target;
    // A buffer that passes its text on in sync() and nowhere else. It does not override
    // overflow(), so it can take 64 characters between flushes; the test needs three.
    struct Holding : std::streambuf {
        explicit Holding(std::stringbuf& inTarget) : mTarget(inTarget) { setp(mBuffer, mBuffer + sizeof mBuffer); }
        int sync() override {
            mTarget.sputn(pbase(), pptr() - pbase());
            // Resetting the put area empties it; without this the next flush would send the same
            // characters again.
            setp(mBuffer, mBuffer + sizeof mBuffer);
            return 0;
        }
        std::stringbuf& mTarget;
        char mBuffer[64];
    } holding(target);
    std::ostream held(&holding);
    held << "d";
    // The text is still held here, so its arrival after the manipulator can only come from the
    // flush.
    EXPECT_EQ(target.str(), "");
    held << EndlCRLF;
    EXPECT_EQ(target.str(), "d\r\n");
}

}  // namespace
}  // namespace velmora::debug
