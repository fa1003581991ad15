// The facets for 16-bit and 8-bit text units and the locale that carries them.
#include "velmora/TextFacets.h"

#include "text/src/TextFacetsImpl.h"
// The stream templates' explicit instantiation declarations: without them this file would make
// hidden copies of their inline members, and the linker would hide the exported ones.
#include "velmora/TextStreams.h"

#include <optional>
#include <utility>

// Instantiated before anything in this file uses them: an inline member that was instantiated
// implicitly first would stay hidden, and hosts built without optimisation call them.
template class std::num_get<unsigned short>;
template class std::num_put<unsigned short>;
template class std::num_get<unsigned char>;
template class std::num_put<unsigned char>;

namespace velmora::utility {
namespace {

constexpr unsigned kASCIILimit = 0x80;

template <class Unit>
std::ctype_base::mask Classify(Unit inUnit) {
    return inUnit < kASCIILimit ? std::ctype<char>::classic_table()[inUnit] : std::ctype_base::mask();
}

// Whether a character of the wide locale can stand as one unit in text of Unit: any BMP
// character but a surrogate in UTF-16, only ASCII in UTF-8.
template <class Unit>
bool FitsOneUnit(wchar_t inChar) {
    const auto value = static_cast<unsigned long>(inChar);
    if constexpr (sizeof(Unit) == 1)
        return value < kASCIILimit;
    else
        return value <= 0xFFFF && (value < 0xD800 || value > 0xDFFF);
}

// The punctuation this file makes, told apart from a host's: a locale built from a stream's
// locale with other separators gets punctuation that follows them, a host's own is kept.
template <class Unit>
class DerivedPunctuation final : public std::numpunct<Unit> {
public:
    using std::numpunct<Unit>::numpunct;
};

struct Separators {
    wchar_t mDecimalPoint;
    wchar_t mThousandsSep;
    std::string mGrouping;
};

// UTF-16 text takes the wide punctuation, UTF-8 text the narrow one. The run time narrows a
// separator of several bytes to a one-byte stand-in (a blank for U+202F); where the wide
// separator shows that, the wide one is taken, which does not fit.
template <class Unit>
Separators SeparatorsOf(const std::locale& inBase) {
    const auto& wide = std::use_facet<std::numpunct<wchar_t>>(inBase);
    if constexpr (sizeof(Unit) == 2) {
        return {wide.decimal_point(), wide.thousands_sep(), wide.grouping()};
    } else {
        const auto& narrow = std::use_facet<std::numpunct<char>>(inBase);
        const auto own = [](char inNarrow, wchar_t inWide) {
            return FitsOneUnit<Unit>(inWide) ? static_cast<wchar_t>(static_cast<unsigned char>(inNarrow))
                                             : inWide;
        };
        return {own(narrow.decimal_point(), wide.decimal_point()),
                own(narrow.thousands_sep(), wide.thousands_sep()), narrow.grouping()};
    }
}

template <class Unit>
std::numpunct<Unit>* NewPunctuation(const std::locale& inBase) {
    Separators separators = SeparatorsOf<Unit>(inBase);
    const bool decimalFits = FitsOneUnit<Unit>(separators.mDecimalPoint);
    const Unit decimal = decimalFits ? static_cast<Unit>(separators.mDecimalPoint) : Unit('.');
    // Without a separator the stream can write, grouping would be ambiguous: leave it out.
    if (!FitsOneUnit<Unit>(separators.mThousandsSep) || (!decimalFits && separators.mThousandsSep == L'.'))
        return new DerivedPunctuation<Unit>(decimal, Unit(','), std::string());
    return new DerivedPunctuation<Unit>(decimal, static_cast<Unit>(separators.mThousandsSep),
                                        std::move(separators.mGrouping));
}

template <class Facet>
bool Holds(const std::locale& inLocale) {
    return std::has_facet<Facet>(inLocale);
}

template <class Unit>
bool HoldsHostPunctuation(const std::locale& inLocale) {
    return Holds<std::numpunct<Unit>>(inLocale) &&
           dynamic_cast<const DerivedPunctuation<Unit>*>(&std::use_facet<std::numpunct<Unit>>(inLocale)) ==
               nullptr;
}

// Facets the base already has for Unit are the host's choice and stay.
template <class Unit>
std::locale AddFacetsOf(const std::locale& inBase) {
    std::locale result = inBase;
    if (!Holds<std::ctype<Unit>>(result)) result = std::locale(result, new std::ctype<Unit>);
    if (!HoldsHostPunctuation<Unit>(result)) result = std::locale(result, NewPunctuation<Unit>(inBase));
    if (!Holds<std::num_get<Unit>>(result)) result = std::locale(result, new std::num_get<Unit>);
    if (!Holds<std::num_put<Unit>>(result)) result = std::locale(result, new std::num_put<Unit>);
    return result;
}

}  // namespace

template <class Unit>
UnitCtype<Unit>::UnitCtype(std::size_t inRefs) : std::locale::facet(inRefs) {}

template <class Unit>
UnitCtype<Unit>::~UnitCtype() = default;

template <class Unit>
bool UnitCtype<Unit>::do_is(mask inMask, Unit inUnit) const {
    return (Classify(inUnit) & inMask) != 0;
}

template <class Unit>
const Unit* UnitCtype<Unit>::do_is(const Unit* inBegin, const Unit* inEnd, mask* outMasks) const {
    for (; inBegin != inEnd; ++inBegin, ++outMasks) *outMasks = Classify(*inBegin);
    return inEnd;
}

template <class Unit>
const Unit* UnitCtype<Unit>::do_scan_is(mask inMask, const Unit* inBegin, const Unit* inEnd) const {
    while (inBegin != inEnd && !do_is(inMask, *inBegin)) ++inBegin;
    return inBegin;
}

template <class Unit>
const Unit* UnitCtype<Unit>::do_scan_not(mask inMask, const Unit* inBegin, const Unit* inEnd) const {
    while (inBegin != inEnd && do_is(inMask, *inBegin)) ++inBegin;
    return inBegin;
}

template <class Unit>
Unit UnitCtype<Unit>::do_toupper(Unit inUnit) const {
    return inUnit >= 'a' && inUnit <= 'z' ? static_cast<Unit>(inUnit - 'a' + 'A') : inUnit;
}

template <class Unit>
const Unit* UnitCtype<Unit>::do_toupper(Unit* ioBegin, const Unit* inEnd) const {
    for (; ioBegin != inEnd; ++ioBegin) *ioBegin = do_toupper(*ioBegin);
    return inEnd;
}

template <class Unit>
Unit UnitCtype<Unit>::do_tolower(Unit inUnit) const {
    return inUnit >= 'A' && inUnit <= 'Z' ? static_cast<Unit>(inUnit - 'A' + 'a') : inUnit;
}

template <class Unit>
const Unit* UnitCtype<Unit>::do_tolower(Unit* ioBegin, const Unit* inEnd) const {
    for (; ioBegin != inEnd; ++ioBegin) *ioBegin = do_tolower(*ioBegin);
    return inEnd;
}

template <class Unit>
Unit UnitCtype<Unit>::do_widen(char inChar) const {
    return static_cast<unsigned char>(inChar);
}

template <class Unit>
const char* UnitCtype<Unit>::do_widen(const char* inBegin, const char* inEnd, Unit* outUnits) const {
    for (; inBegin != inEnd; ++inBegin, ++outUnits) *outUnits = static_cast<unsigned char>(*inBegin);
    return inEnd;
}

template <class Unit>
char UnitCtype<Unit>::do_narrow(Unit inUnit, char inDefault) const {
    return inUnit < kASCIILimit ? static_cast<char>(inUnit) : inDefault;
}

template <class Unit>
const Unit* UnitCtype<Unit>::do_narrow(const Unit* inBegin, const Unit* inEnd, char inDefault, char* outChars) const {
    for (; inBegin != inEnd; ++inBegin, ++outChars) *outChars = do_narrow(*inBegin, inDefault);
    return inEnd;
}

template <class Unit>
UnitNumpunct<Unit>::UnitNumpunct(Unit inDecimalPoint, Unit inThousandsSep, std::string inGrouping, std::size_t inRefs)
    : std::locale::facet(inRefs), mDecimalPoint(inDecimalPoint), mThousandsSep(inThousandsSep),
      mGrouping(std::move(inGrouping)) {}

template <class Unit>
UnitNumpunct<Unit>::~UnitNumpunct() = default;

template <class Unit>
Unit UnitNumpunct<Unit>::do_decimal_point() const {
    return mDecimalPoint;
}

template <class Unit>
Unit UnitNumpunct<Unit>::do_thousands_sep() const {
    return mThousandsSep;
}

template <class Unit>
std::string UnitNumpunct<Unit>::do_grouping() const {
    return mGrouping;
}

template <class Unit>
typename UnitNumpunct<Unit>::string_type UnitNumpunct<Unit>::do_truename() const {
    return string_type{'t', 'r', 'u', 'e'};
}

template <class Unit>
typename UnitNumpunct<Unit>::string_type UnitNumpunct<Unit>::do_falsename() const {
    return string_type{'f', 'a', 'l', 's', 'e'};
}

template class UnitCtype<unsigned short>;
template class UnitCtype<unsigned char>;
template class UnitNumpunct<unsigned short>;
template class UnitNumpunct<unsigned char>;

namespace impl {

std::locale AddUnitFacets(const std::locale& inBase) {
    // Streams are built often, over the global locale and, for display strings, the native one
    // in turn: two entries per thread keep the facets, and the number caches that hang off them,
    // from being built every time. The most recent one comes first.
    struct Cache {
        std::locale mBase;
        std::locale mAugmented;
    };
    thread_local std::optional<Cache> sCache[2];
    if (!sCache[0] || !(sCache[0]->mBase == inBase)) {
        std::swap(sCache[0], sCache[1]);
        if (!sCache[0] || !(sCache[0]->mBase == inBase)) {
            std::locale augmented = AddFacetsOf<unsigned char>(AddFacetsOf<unsigned short>(inBase));
            sCache[0].emplace(Cache{inBase, std::move(augmented)});
        }
    }
    return sCache[0]->mAugmented;
}

}  // namespace impl
}  // namespace velmora::utility

namespace std {

locale::id ctype<unsigned short>::id;
locale::id ctype<unsigned char>::id;
locale::id numpunct<unsigned short>::id;
locale::id numpunct<unsigned char>::id;

ctype<unsigned short>::ctype(size_t inRefs) : UnitCtype(inRefs) {}
ctype<unsigned short>::~ctype() = default;
ctype<unsigned char>::ctype(size_t inRefs) : UnitCtype(inRefs) {}
ctype<unsigned char>::~ctype() = default;

numpunct<unsigned short>::numpunct(size_t inRefs) : UnitNumpunct('.', ',', string(), inRefs) {}
numpunct<unsigned short>::numpunct(unsigned short inDecimalPoint, unsigned short inThousandsSep, string inGrouping,
                                   size_t inRefs)
    : UnitNumpunct(inDecimalPoint, inThousandsSep, std::move(inGrouping), inRefs) {}
numpunct<unsigned short>::~numpunct() = default;

numpunct<unsigned char>::numpunct(size_t inRefs) : UnitNumpunct('.', ',', string(), inRefs) {}
numpunct<unsigned char>::numpunct(unsigned char inDecimalPoint, unsigned char inThousandsSep, string inGrouping,
                                  size_t inRefs)
    : UnitNumpunct(inDecimalPoint, inThousandsSep, std::move(inGrouping), inRefs) {}
numpunct<unsigned char>::~numpunct() = default;

}  // namespace std
