// Fuzzes the path rules: normalising is idempotent and leaves no doubled separator, the parts
// of a file name fit together, and a folder is rebuilt from its parent and its name.
#include "velmora/filesupport/Dir.h"
#include "velmora/filesupport/File.h"
#include "velmora/filesupport/PathRules.h"

#include "fuzz/FuzzCheck.h"

#include <cstddef>
#include <cstdint>

namespace {

using velmora::UTF16String;
using velmora::fuzz::Check;

// Bytes become units from a small alphabet, so that separators, dots and names meet often.
UTF16String UnitsOf(const std::uint8_t* inData, std::size_t inSize) {
    static constexpr unsigned short kAlphabet[] = {'/', '/',  '/', '.',    '.',    'a',
                                                   'B', '\\', ' ', 0xDCE9, 0xFF21, 0};
    UTF16String units;
    for (std::size_t i = 0; i < inSize; ++i) units.push_back(kAlphabet[inData[i] % std::size(kAlphabet)]);
    return units;
}

bool EndsWith(const UTF16String& inText, const UTF16String& inEnd) {
    return inText.size() >= inEnd.size() &&
           inText.compare(inText.size() - inEnd.size(), inEnd.size(), inEnd) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* inData, std::size_t inSize) {
    if (inSize > velmora::fuzz::kMaxInput) return 0;
    using namespace velmora::filesupport;
    const UTF16String raw = UnitsOf(inData, inSize);

    UTF16String normal = raw;
    NormalizePath(normal);
    Check(normal.size() <= raw.size());
    Check(normal.find(UTF16String(2, '/')) == UTF16String::npos);
    UTF16String again = normal;
    NormalizePath(again);
    Check(again == normal);

    const File file(raw);
    Check(file.FullPath() == normal);
    const UTF16String name = file.GetName();
    Check(EndsWith(normal, name));
    Check(file.GetTitle() + file.GetExtension(false) == name);
    Check(file.GetExtension(true).size() == file.GetExtension(false).size());

    const Dir dir(raw);
    const UTF16String path = dir.FullPath();
    Check(dir.IsTopLevelDir() == dir.Parent().FullPath().empty());
    if (path.empty() || path.back() != '/' || path.size() == 1)
        Check(Dir(dir.Parent(), dir.GetName()) == dir);
    return 0;
}
