#include "velmora/proplist/PropList.h"

#include "velmora/proplist/PropListXMLHandler.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/MSXMLParser.h"
#include "tests/support/PropMapDocuments.h"
#include "tests/support/StressScale.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

namespace velmora::proplist {
namespace {

using namespace velmora::literals;

// Parsers from one installed factory read and write on many threads at once; each thread's
// lists must come out exactly as its document says, whatever the others do.
TEST(PropListParseStressTest, ParsersOnManyThreadsShareOnlyTheFactory) {
    std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
    xml::SetParserFactory(factory);

    const int rounds = velmora::testing::StressCount(400);
    std::atomic<int> failures{0};
    velmora::testing::RunThreads(velmora::testing::StressThreads(), [&](int inThread) {
        PropList source;
        source.SetValue("thread"_u8, std::int32_t{inThread});
        source.SetValue("values"_u8, std::list<double>{inThread + 0.25, -inThread - 0.5});
        source.NewSubList("nested"_u8)
            ->SetValue("name"_u8, UTF16String(static_cast<std::size_t>(inThread + 1), 'x'));
        const std::string document = velmora::testing::PropMapDocument(source);
        for (int round = 0; round < rounds; ++round) {
            PropList target;
            std::unique_ptr<xml::AbstractParseHandler> handler = std::make_unique<PropListXMLHandler>(target);
            std::unique_ptr<xml::AbstractDocParser> parser = xml::GetParser(handler);
            const bool parsed = parser != nullptr &&
                                parser->ParseBuffer(UTF8String(document.begin(), document.end())) ==
                                    xml::kXMLParseStatus_Success;
            if (!parsed || velmora::testing::PropMapDocument(target) != document) failures.fetch_add(1);
        }
    });
    xml::ResetParserFactory();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace velmora::proplist
