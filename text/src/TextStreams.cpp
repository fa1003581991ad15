// The library's text streams and the exported stream templates over their unit types.
#include "velmora/TextStreams.h"

#include "text/src/TextFacetsImpl.h"

// Instantiated before anything in this file uses them: an inline member that was instantiated
// implicitly first would stay hidden, and hosts built without optimisation call them.
template class std::basic_streambuf<unsigned short>;
template class std::basic_ios<unsigned short>;
template class std::basic_istream<unsigned short>;
template class std::basic_ostream<unsigned short>;
template class std::basic_iostream<unsigned short>;
// The allocator is part of the type, so these are different classes from the string streams over
// std::allocator, and str() takes and returns strings with this same allocator.
template class std::basic_stringbuf<unsigned short, std::char_traits<unsigned short>,
                                    velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
template class std::basic_istringstream<unsigned short, std::char_traits<unsigned short>,
                                        velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
template class std::basic_ostringstream<unsigned short, std::char_traits<unsigned short>,
                                        velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
template class std::basic_stringstream<unsigned short, std::char_traits<unsigned short>,
                                       velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;

template class std::basic_streambuf<unsigned char>;
template class std::basic_ios<unsigned char>;
template class std::basic_istream<unsigned char>;
template class std::basic_ostream<unsigned char>;
template class std::basic_iostream<unsigned char>;
template class std::basic_stringbuf<unsigned char, std::char_traits<unsigned char>,
                                    velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
template class std::basic_istringstream<unsigned char, std::char_traits<unsigned char>,
                                        velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
template class std::basic_ostringstream<unsigned char, std::char_traits<unsigned char>,
                                        velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
template class std::basic_stringstream<unsigned char, std::char_traits<unsigned char>,
                                       velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;

namespace velmora {

using utility::impl::AddUnitFacets;

// The base constructors cache the plain global locale, whose lookups for these units find
// nothing; each constructor then imbues the same locale with the unit facets added.

UTF16OutputStream::UTF16OutputStream() : std::basic_ostream<unsigned short>(nullptr) {
    // Without a buffer the stream starts with badbit set, and output fails until rdbuf() attaches
    // one and clears the state. A buffer attached that way does not receive this locale.
    std::basic_ostream<unsigned short>::imbue(AddUnitFacets(std::locale()));
}

UTF16OutputStream::UTF16OutputStream(std::basic_streambuf<unsigned short>* inBuffer)
    : std::basic_ostream<unsigned short>(inBuffer) {
    // Also passes the locale on to inBuffer unless it is null. SetStreamBuffer builds a stream
    // over null just so that copyfmt() can take this locale, unit facets included, from it.
    std::basic_ostream<unsigned short>::imbue(AddUnitFacets(std::locale()));
}

// Neither flushes nor deletes the buffer. The standard streams rely on this: the stream goes
// first, then its buffer writes what is pending.
UTF16OutputStream::~UTF16OutputStream() = default;

// Hides the base function rather than overriding it: a call through a reference to the base stream
// skips AddUnitFacets, and a locale without these facets cannot format numbers.
std::locale UTF16OutputStream::imbue(const std::locale& inLocale) {
    return std::basic_ostream<unsigned short>::imbue(AddUnitFacets(inLocale));
}

iUTF16StringStream::iUTF16StringStream(const UTF16String& inText) : basic_istringstream(inText) {
    basic_istringstream::imbue(AddUnitFacets(std::locale()));
}

iUTF16StringStream::iUTF16StringStream(const unsigned short* inText) : iUTF16StringStream(UTF16String(inText)) {}

iUTF16StringStream::~iUTF16StringStream() = default;

std::locale iUTF16StringStream::imbue(const std::locale& inLocale) {
    // The locale returned already carries unit facets. Passing it back later restores the old
    // separators, since the punctuation is made again from its wide facet.
    return basic_istringstream::imbue(AddUnitFacets(inLocale));
}

// Takes the global locale of this moment; later changes to it do not reach the stream. With a wide
// decimal comma and dots between groups of three, 1234.5 is written as 1.234,5.
oUTF16StringStream::oUTF16StringStream() { basic_ostringstream::imbue(AddUnitFacets(std::locale())); }

oUTF16StringStream::~oUTF16StringStream() = default;

std::locale oUTF16StringStream::imbue(const std::locale& inLocale) {
    return basic_ostringstream::imbue(AddUnitFacets(inLocale));
}

// Bytes from 0x80 up have no character class in the added ctype, so reading a word does not split
// a character such as C3 A0 at its second byte.
iUTF8StringStream::iUTF8StringStream(const UTF8String& inText) : basic_istringstream(inText) {
    basic_istringstream::imbue(AddUnitFacets(std::locale()));
}

iUTF8StringStream::iUTF8StringStream(const unsigned char* inText) : iUTF8StringStream(UTF8String(inText)) {}

iUTF8StringStream::~iUTF8StringStream() = default;

std::locale iUTF8StringStream::imbue(const std::locale& inLocale) {
    return basic_istringstream::imbue(AddUnitFacets(inLocale));
}

// A thousands separator such as U+202F does not fit one byte, so 1234567 is written here without
// grouping, while a UTF-16 stream groups it.
oUTF8StringStream::oUTF8StringStream() { basic_ostringstream::imbue(AddUnitFacets(std::locale())); }

oUTF8StringStream::~oUTF8StringStream() = default;

std::locale oUTF8StringStream::imbue(const std::locale& inLocale) {
    return basic_ostringstream::imbue(AddUnitFacets(inLocale));
}

}  // namespace velmora
