// The smallest host: one call into the installed library.
#include <velmora/utility/UTFConversion.h>
// The library's headers were compiled with it, so the package must pass it on.
#if BOOST_THREAD_VERSION != 2
#error "BOOST_THREAD_VERSION=2 did not reach the host"
#endif
int main() { return velmora::utility::UTF16to8(velmora::utility::AsciiToUTF16("host")).size() == 4 ? 0 : 1; }
