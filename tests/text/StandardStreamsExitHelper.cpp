// A child for StandardStreamsTest: writes to UTF16Out without flushing and exits, so that only
// the library's unload can print the text.
#include "velmora/utility/StandardStreams.h"

#include <cstring>

int main(int argc, char** argv) {
    using velmora::utility::streams::UTF16Out;
    if (argc == 2 && std::strcmp(argv[1], "300") == 0) {
        for (int i = 0; i < 300; ++i) UTF16Out.put('a');
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "high") == 0) {
        UTF16Out.put('x').put(0xD83D);
        return 0;
    }
    return 2;
}
