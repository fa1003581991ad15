#include "velmora/xml/DocParser.h"

#include <gtest/gtest.h>

#include <memory>

namespace velmora::xml {
namespace {

struct Counts {
    int mHandlersDeleted = 0;
    int mFactoriesDeleted = 0;
    int mParsersMade = 0;
};

class CountingHandler : public AbstractParseHandler {
public:
    explicit CountingHandler(Counts& ioCounts) : mCounts(ioCounts) {}
    ~CountingHandler() override { ++mCounts.mHandlersDeleted; }

private:
    Counts& mCounts;
};

class FakeParser : public AbstractDocParser {
public:
    explicit FakeParser(std::unique_ptr<AbstractParseHandler>& ioHandler) : AbstractDocParser(ioHandler) {}
    XMLParseStatus ParseDocument(const UTF16String&) override { return kXMLParseStatus_Failed; }
    XMLParseStatus ParseBuffer(const UTF8String&) override { return kXMLParseStatus_Failed; }
    AbstractParseHandler* Handler() const { return mHandler.get(); }
};

class CountingFactory : public DocParserFactory {
public:
    explicit CountingFactory(Counts& ioCounts) : mCounts(ioCounts) {}
    ~CountingFactory() override { ++mCounts.mFactoriesDeleted; }
    std::unique_ptr<AbstractDocParser> GetParser(std::unique_ptr<AbstractParseHandler>& ioHandler) override {
        ++mCounts.mParsersMade;
        return std::make_unique<FakeParser>(ioHandler);
    }

private:
    Counts& mCounts;
};

// The slot is process-wide: every case leaves it empty.
class ParserFactoryTest : public ::testing::Test {
protected:
    void TearDown() override { ResetParserFactory(); }

    void Install(DocParserFactory* inFactory) {
        std::unique_ptr<DocParserFactory> factory(inFactory);
        SetParserFactory(factory);
        EXPECT_EQ(factory, nullptr);
    }

    Counts mCounts;
};

TEST_F(ParserFactoryTest, WithoutFactoryTheHandlerStaysWithTheCaller) {
    ASSERT_FALSE(Initialized());
    std::unique_ptr<AbstractParseHandler> handler = std::make_unique<CountingHandler>(mCounts);
    AbstractParseHandler* raw = handler.get();
    EXPECT_EQ(GetParser(handler), nullptr);
    EXPECT_EQ(handler.get(), raw);
    EXPECT_EQ(mCounts.mHandlersDeleted, 0);
}

TEST_F(ParserFactoryTest, InstalledFactoryMakesAParserThatOwnsTheHandler) {
    Install(new CountingFactory(mCounts));
    ASSERT_TRUE(Initialized());
    std::unique_ptr<AbstractParseHandler> handler = std::make_unique<CountingHandler>(mCounts);
    AbstractParseHandler* raw = handler.get();
    std::unique_ptr<AbstractDocParser> parser = GetParser(handler);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(handler, nullptr);
    EXPECT_EQ(static_cast<FakeParser&>(*parser).Handler(), raw);
    parser.reset();
    EXPECT_EQ(mCounts.mHandlersDeleted, 1);
}

TEST_F(ParserFactoryTest, ReplacingAFactoryDeletesTheOldOneOnce) {
    Counts second;
    Install(new CountingFactory(mCounts));
    Install(new CountingFactory(second));
    EXPECT_EQ(mCounts.mFactoriesDeleted, 1);
    EXPECT_EQ(second.mFactoriesDeleted, 0);
    ResetParserFactory();
    EXPECT_FALSE(Initialized());
    EXPECT_EQ(mCounts.mFactoriesDeleted, 1);
    EXPECT_EQ(second.mFactoriesDeleted, 1);
    ResetParserFactory();
    EXPECT_EQ(second.mFactoriesDeleted, 1);
}

TEST_F(ParserFactoryTest, InstallingTheSameFactoryAgainDeletesNothing) {
    auto* factory = new CountingFactory(mCounts);
    Install(factory);
    Install(factory);
    EXPECT_EQ(mCounts.mFactoriesDeleted, 0);
    EXPECT_TRUE(Initialized());
}

TEST_F(ParserFactoryTest, InstallingNothingUninstallsAndDeletes) {
    Install(new CountingFactory(mCounts));
    Install(nullptr);
    EXPECT_FALSE(Initialized());
    EXPECT_EQ(mCounts.mFactoriesDeleted, 1);
}

TEST(DocParserTest, CopyAndAssignmentMoveTheHandler) {
    Counts counts;
    std::unique_ptr<AbstractParseHandler> first = std::make_unique<CountingHandler>(counts);
    std::unique_ptr<AbstractParseHandler> second = std::make_unique<CountingHandler>(counts);
    AbstractParseHandler* firstRaw = first.get();
    AbstractParseHandler* secondRaw = second.get();

    FakeParser a(first);
    FakeParser b(a);
    EXPECT_EQ(a.Handler(), nullptr);
    EXPECT_EQ(b.Handler(), firstRaw);

    FakeParser c(second);
    c = b;  // c's own handler goes
    EXPECT_EQ(counts.mHandlersDeleted, 1);
    EXPECT_EQ(c.Handler(), firstRaw);
    EXPECT_EQ(b.Handler(), nullptr);
    EXPECT_NE(secondRaw, nullptr);

    FakeParser& self = c;
    c = self;
    EXPECT_EQ(c.Handler(), firstRaw);
    EXPECT_EQ(counts.mHandlersDeleted, 1);
}

TEST(DocParserTest, DefaultHandlerIgnoresEveryEvent) {
    AbstractParseHandler handler;
    handler.StartDocument();
    handler.StartElement(UTF16String(), AttributeMap{{UTF16String(1, 'a'), UTF16String(1, 'b')}});
    handler.Characters(UTF16String(3, 'x'));
    handler.EndElement(UTF16String());
    handler.EndDocument();
}

}  // namespace
}  // namespace velmora::xml
