// velmora/TextFacets.h — character classification and number punctuation for the 16-bit and
// 8-bit text units of the library's streams.
#pragma once

#include "velmora/Export.h"

#include <cstddef>
#include <locale>
#include <string>

/// The standard library classifies and punctuates only char and wchar_t. These facets give
/// streams of unsigned short (UTF-16) and unsigned char (UTF-8) units what their number
/// insertion and extraction need; the library's text streams carry them in every locale they are
/// imbued with (velmora/TextStreams.h). Facets are immutable: safe on any thread once built.
namespace velmora::utility {

/// Classification of text units: a unit below 0x80 is classified as the classic locale
/// classifies that ASCII character, every other unit has no class. Case changes only touch
/// ASCII letters; widening zero-extends a char's byte; narrowing keeps ASCII and gives the
/// default for every other unit.
template <class Unit>
class VELMORA_API UnitCtype : public std::locale::facet, public std::ctype_base {
public:
    using char_type = Unit;

    bool is(mask inMask, Unit inUnit) const { return do_is(inMask, inUnit); }
    const Unit* is(const Unit* inBegin, const Unit* inEnd, mask* outMasks) const { return do_is(inBegin, inEnd, outMasks); }
    const Unit* scan_is(mask inMask, const Unit* inBegin, const Unit* inEnd) const { return do_scan_is(inMask, inBegin, inEnd); }
    const Unit* scan_not(mask inMask, const Unit* inBegin, const Unit* inEnd) const { return do_scan_not(inMask, inBegin, inEnd); }
    Unit toupper(Unit inUnit) const { return do_toupper(inUnit); }
    const Unit* toupper(Unit* ioBegin, const Unit* inEnd) const { return do_toupper(ioBegin, inEnd); }
    Unit tolower(Unit inUnit) const { return do_tolower(inUnit); }
    const Unit* tolower(Unit* ioBegin, const Unit* inEnd) const { return do_tolower(ioBegin, inEnd); }
    Unit widen(char inChar) const { return do_widen(inChar); }
    const char* widen(const char* inBegin, const char* inEnd, Unit* outUnits) const { return do_widen(inBegin, inEnd, outUnits); }
    char narrow(Unit inUnit, char inDefault) const { return do_narrow(inUnit, inDefault); }
    const Unit* narrow(const Unit* inBegin, const Unit* inEnd, char inDefault, char* outChars) const {
        return do_narrow(inBegin, inEnd, inDefault, outChars);
    }

protected:
    explicit UnitCtype(std::size_t inRefs);
    ~UnitCtype() override;

    virtual bool do_is(mask inMask, Unit inUnit) const;
    virtual const Unit* do_is(const Unit* inBegin, const Unit* inEnd, mask* outMasks) const;
    virtual const Unit* do_scan_is(mask inMask, const Unit* inBegin, const Unit* inEnd) const;
    virtual const Unit* do_scan_not(mask inMask, const Unit* inBegin, const Unit* inEnd) const;
    virtual Unit do_toupper(Unit inUnit) const;
    virtual const Unit* do_toupper(Unit* ioBegin, const Unit* inEnd) const;
    virtual Unit do_tolower(Unit inUnit) const;
    virtual const Unit* do_tolower(Unit* ioBegin, const Unit* inEnd) const;
    virtual Unit do_widen(char inChar) const;
    virtual const char* do_widen(const char* inBegin, const char* inEnd, Unit* outUnits) const;
    virtual char do_narrow(Unit inUnit, char inDefault) const;
    virtual const Unit* do_narrow(const Unit* inBegin, const Unit* inEnd, char inDefault, char* outChars) const;
};

/// Number punctuation of text units: a decimal point, a thousands separator and its grouping
/// (as std::numpunct::grouping encodes it), and "true" and "false".
template <class Unit>
class VELMORA_API UnitNumpunct : public std::locale::facet {
public:
    using char_type = Unit;
    using string_type = std::basic_string<Unit>;

    Unit decimal_point() const { return do_decimal_point(); }
    Unit thousands_sep() const { return do_thousands_sep(); }
    std::string grouping() const { return do_grouping(); }
    string_type truename() const { return do_truename(); }
    string_type falsename() const { return do_falsename(); }

protected:
    UnitNumpunct(Unit inDecimalPoint, Unit inThousandsSep, std::string inGrouping, std::size_t inRefs);
    ~UnitNumpunct() override;

    virtual Unit do_decimal_point() const;
    virtual Unit do_thousands_sep() const;
    virtual std::string do_grouping() const;
    virtual string_type do_truename() const;
    virtual string_type do_falsename() const;

private:
    Unit mDecimalPoint;
    Unit mThousandsSep;
    std::string mGrouping;
};

extern template class UnitCtype<unsigned short>;
extern template class UnitCtype<unsigned char>;
extern template class UnitNumpunct<unsigned short>;
extern template class UnitNumpunct<unsigned char>;

}  // namespace velmora::utility

// The standard names the streams look their facets up by. The standard library leaves these
// specialisations to the implementation; libstdc++ has none, so the library supplies them.
namespace std {

/// Classification of UTF-16 units; see velmora::utility::UnitCtype.
template <>
class VELMORA_API ctype<unsigned short> : public velmora::utility::UnitCtype<unsigned short> {
public:
    static locale::id id;
    explicit ctype(size_t inRefs = 0);

protected:
    ~ctype() override;
};

/// Classification of UTF-8 bytes; see velmora::utility::UnitCtype.
template <>
class VELMORA_API ctype<unsigned char> : public velmora::utility::UnitCtype<unsigned char> {
public:
    static locale::id id;
    explicit ctype(size_t inRefs = 0);

protected:
    ~ctype() override;
};

/// Number punctuation of UTF-16 units.
template <>
class VELMORA_API numpunct<unsigned short> : public velmora::utility::UnitNumpunct<unsigned short> {
public:
    static locale::id id;
    /// The classic punctuation: ".", ",", no grouping.
    explicit numpunct(size_t inRefs = 0);
    numpunct(unsigned short inDecimalPoint, unsigned short inThousandsSep, string inGrouping, size_t inRefs = 0);

protected:
    ~numpunct() override;
};

/// Number punctuation of UTF-8 bytes; both separators are single ASCII bytes.
template <>
class VELMORA_API numpunct<unsigned char> : public velmora::utility::UnitNumpunct<unsigned char> {
public:
    static locale::id id;
    /// The classic punctuation: ".", ",", no grouping.
    explicit numpunct(size_t inRefs = 0);
    numpunct(unsigned char inDecimalPoint, unsigned char inThousandsSep, string inGrouping, size_t inRefs = 0);

protected:
    ~numpunct() override;
};

// Number formatting and parsing are the standard templates over these facets, built once in
// the library.
extern template class num_get<unsigned short>;
extern template class num_put<unsigned short>;
extern template class num_get<unsigned char>;
extern template class num_put<unsigned char>;

}  // namespace std
