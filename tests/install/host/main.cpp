// The smallest host: one call into the installed library.
#include <velmora/utility/UTFConversion.h>
int main() { return velmora::utility::UTF16to8(velmora::utility::AsciiToUTF16("host")).size() == 4 ? 0 : 1; }
