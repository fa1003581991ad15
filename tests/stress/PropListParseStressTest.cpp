/*
 * Round-trips property lists through XML on several threads that use one installed parser factory.
 * Each thread writes its own list to a document, waits until all are ready, then parses that
 * document repeatedly and compares the result written out again. The factory is installed before
 * the first thread starts and reset after the last is joined.
 */
#include "velmora/proplist/PropList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "velmora/proplist/PropListXMLHandler.h"
#include "velmora/xml/DocParser.h"
#include "velmora/xml/MSXMLParser.h"

#include "tests/support/PropMapDocuments.h"
#include "tests/support/StressScale.h"

namespace velmora::proplist {
namespace {

using namespace velmora::literals;

// Parsers from one installed factory read and write on many threads at once; each thread's
// lists must come out exactly as its document says, whatever the others do.
TEST(PropListParseStressTest, ParsersOnManyThreadsShareOnlyTheFactory) {
    std::unique_ptr<xml::DocParserFactory> factory = std::make_unique<xml::MSXMLParserFactory>();
    xml::SetParserFactory(factory);

    const int threadCount = velmora::testing::StressThreads();
    const int rounds = velmora::testing::StressCount(200);
    std::atomic<int> ready{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, threadCount, rounds, &ready, &failures] {
            PropList source;
            source.SetValue("thread"_u8, std::int32_t{t});
            // Values differ by thread, so mixed-up data shows: thread 2 has 2.25, -2.5 and a name
            // of three x's. Quarters and halves are exact in binary, so rounding cannot cause a
            // mismatch.
            source.SetValue("values"_u8, std::list<double>{t + 0.25, -t - 0.5});
            source.NewSubList("nested"_u8)->SetValue("name"_u8, UTF16String(static_cast<std::size_t>(t + 1), 'x'));
            const std::string document = velmora::testing::PropMapDocument(source);
            // Holds every thread until all documents are built, so that the parsing overlaps.
            ready.fetch_add(1);
            while (ready.load() < threadCount) std::this_thread::yield();
            for (int round = 0; round < rounds; ++round) {
                // Declared before the handler that fills it, so it is destroyed after handler and
                // parser.
                PropList target;
                std::unique_ptr<xml::AbstractParseHandler> handler = std::make_unique<PropListXMLHandler>(target);
                std::unique_ptr<xml::AbstractDocParser> parser = xml::GetParser(handler);
                const bool parsed = parser != nullptr &&
                                    parser->ParseBuffer(UTF8String(document.begin(), document.end())) ==
                                        xml::kXMLParseStatus_Success;
                // A failed parse counts once, without comparing the partly filled list.
                if (!parsed || velmora::testing::PropMapDocument(target) != document) failures.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    xml::ResetParserFactory();
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
}  // namespace velmora::proplist
