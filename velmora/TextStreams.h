// velmora/TextStreams.h — the library's text streams: a UTF-16 output stream over any buffer
// and string streams over UTF16String and UTF8String.
#pragma once

#include "velmora/Export.h"
#include "velmora/TextFacets.h"
#include "velmora/UTFString.h"

#include <istream>
#include <locale>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

/// Each class is the standard stream of its kind over one unit type, with STLAllocator for the
/// string streams, so their text is a UTF16String or a UTF8String. Units are written and read
/// unchanged: UTF-16 and UTF-8 are the callers' conventions. Numbers use the standard formatted
/// input and output (classic separators unless the host has changed the global locale), and a
/// failed extraction follows the standard rules: the fail state is set, so check fail().
///
/// Every constructor imbues the process's global locale together with the text-unit facets of
/// velmora/TextFacets.h, without which the standard library cannot insert or extract a number
/// or a bool on these units; facets the locale already has for the unit type (a host's own)
/// are kept. The UTF-16 streams punctuate numbers as the locale's numpunct<wchar_t>, the UTF-8
/// ones as its numpunct<char>. imbue on the classes adds the missing facets again; a locale
/// imbued through a reference to a standard base lacks them, and number insertion then sets
/// badbit.
///
/// On a 16-bit stream, o << 'x' writes "120": the standard widens the char to a unit, which
/// then goes to the member insertion for unsigned short, a number. Write characters with put,
/// write or a string. The 8-bit streams write the character.
///
/// Like the standard streams, none of these is thread-safe.
namespace velmora {

/// Writes 16-bit units to a stream buffer that the caller owns; the buffer must outlive the
/// stream or be replaced first. Destroying the stream neither flushes nor destroys the buffer.
class VELMORA_API UTF16OutputStream : public std::basic_ostream<unsigned short> {
public:
    /// A stream without a buffer, in the bad state.
    UTF16OutputStream();
    /// A stream writing to inBuffer; a null buffer leaves it in the bad state.
    explicit UTF16OutputStream(std::basic_streambuf<unsigned short>* inBuffer);
    ~UTF16OutputStream() override;

    /// Imbues inLocale with the text-unit facets added; returns the previous locale.
    std::locale imbue(const std::locale& inLocale);
};

/// Reads its own copy of a UTF16String from the first unit.
class VELMORA_API iUTF16StringStream
    : public std::basic_istringstream<unsigned short, std::char_traits<unsigned short>,
                                      utility::SmallBlockAllocator::STLAllocator<unsigned short>> {
public:
    explicit iUTF16StringStream(const UTF16String& inText);
    /// Reads a copy of the units before the first NUL; inText must not be null.
    explicit iUTF16StringStream(const unsigned short* inText);
    ~iUTF16StringStream() override;

    /// Imbues inLocale with the text-unit facets added; returns the previous locale.
    std::locale imbue(const std::locale& inLocale);
};

/// Collects what is written in a UTF16String; str() gives it.
class VELMORA_API oUTF16StringStream
    : public std::basic_ostringstream<unsigned short, std::char_traits<unsigned short>,
                                      utility::SmallBlockAllocator::STLAllocator<unsigned short>> {
public:
    oUTF16StringStream();
    ~oUTF16StringStream() override;

    /// Imbues inLocale with the text-unit facets added; returns the previous locale.
    std::locale imbue(const std::locale& inLocale);
};

/// Reads its own copy of a UTF8String from the first byte.
class VELMORA_API iUTF8StringStream
    : public std::basic_istringstream<unsigned char, std::char_traits<unsigned char>,
                                      utility::SmallBlockAllocator::STLAllocator<unsigned char>> {
public:
    explicit iUTF8StringStream(const UTF8String& inText);
    /// Reads a copy of the bytes before the first NUL; inText must not be null.
    explicit iUTF8StringStream(const unsigned char* inText);
    ~iUTF8StringStream() override;

    /// Imbues inLocale with the text-unit facets added; returns the previous locale.
    std::locale imbue(const std::locale& inLocale);
};

/// Collects what is written in a UTF8String; str() gives it.
class VELMORA_API oUTF8StringStream
    : public std::basic_ostringstream<unsigned char, std::char_traits<unsigned char>,
                                      utility::SmallBlockAllocator::STLAllocator<unsigned char>> {
public:
    oUTF8StringStream();
    ~oUTF8StringStream() override;

    /// Imbues inLocale with the text-unit facets added; returns the previous locale.
    std::locale imbue(const std::locale& inLocale);
};

}  // namespace velmora

// The stream templates over both unit types live in the library and are exported from it.
// Library sources that use them include this header: a file that instantiated an inline member
// itself would make a hidden copy, and the linker would then hide the exported one.
extern template class std::basic_streambuf<unsigned short>;
extern template class std::basic_ios<unsigned short>;
extern template class std::basic_istream<unsigned short>;
extern template class std::basic_ostream<unsigned short>;
extern template class std::basic_iostream<unsigned short>;
extern template class std::basic_stringbuf<unsigned short, std::char_traits<unsigned short>,
                                           velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
extern template class std::basic_istringstream<unsigned short, std::char_traits<unsigned short>,
                                               velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
extern template class std::basic_ostringstream<unsigned short, std::char_traits<unsigned short>,
                                               velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;
extern template class std::basic_stringstream<unsigned short, std::char_traits<unsigned short>,
                                              velmora::utility::SmallBlockAllocator::STLAllocator<unsigned short>>;

extern template class std::basic_streambuf<unsigned char>;
extern template class std::basic_ios<unsigned char>;
extern template class std::basic_istream<unsigned char>;
extern template class std::basic_ostream<unsigned char>;
extern template class std::basic_iostream<unsigned char>;
extern template class std::basic_stringbuf<unsigned char, std::char_traits<unsigned char>,
                                           velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
extern template class std::basic_istringstream<unsigned char, std::char_traits<unsigned char>,
                                               velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
extern template class std::basic_ostringstream<unsigned char, std::char_traits<unsigned char>,
                                               velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
extern template class std::basic_stringstream<unsigned char, std::char_traits<unsigned char>,
                                              velmora::utility::SmallBlockAllocator::STLAllocator<unsigned char>>;
