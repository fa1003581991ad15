// The exported instantiations of the library's two string types.
#include "velmora/UTFString.h"

template class std::basic_string<unsigned short, std::char_traits<unsigned short>,
                                 velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
template class std::basic_string<unsigned char, std::char_traits<unsigned char>,
                                 velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
