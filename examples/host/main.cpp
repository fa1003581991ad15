// A small host: links the shared library and works with its strings across the boundary.
#include <iostream>
#include <string>

#include "velmora/UTFString.h"

int main() {
    using namespace velmora::literals;

    velmora::UTF8String greeting = "velmora host: "_u8;
    for (int i = 0; i < 3; ++i) greeting += "strings grow across the library boundary. "_u8;

    velmora::UTF16String wide = u"Gr\u00FC\u00DFe"_u16;
    wide.append(1000, u'!');

    std::cout << std::string(greeting.begin(), greeting.end()) << '\n'
              << "UTF-16 string of " << wide.size() << " units built and freed through the library\n";
    return 0;
}
