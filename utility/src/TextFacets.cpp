// The facets for 16-bit and 8-bit text units and the locale that carries them.
#include "velmora/TextFacets.h"

#include "utility/src/TextFacetsImpl.h"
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

template <class Unit>
std::numpunct<Unit>* NewPunctuation(const std::locale& inBase) {
    const auto& wide = std::use_facet<std::numpunct<wchar_t>>(inBase);
    const wchar_t decimalPoint = wide.decimal_point();
    const wchar_t thousandsSep = wide.thousands_sep();
    const bool decimalFits = FitsOneUnit<Unit>(decimalPoint);
    const Unit decimal = decimalFits ? static_cast<Unit>(decimalPoint) : Unit('.');
    // Without a separator the stream can write, grouping would be ambiguous: leave it out.
    if (!FitsOneUnit<Unit>(thousandsSep) || (!decimalFits && thousandsSep == L'.'))
        return new std::numpunct<Unit>(decimal, Unit(','), std::string());
    return new std::numpunct<Unit>(decimal, static_cast<Unit>(thousandsSep), wide.grouping());
}

template <class Unit>
std::locale AddFacetsOf(const std::locale& inBase) {
    std::locale result(inBase, new std::ctype<Unit>);
    result = std::locale(result, NewPunctuation<Unit>(inBase));
    result = std::locale(result, new std::num_get<Unit>);
    return std::locale(result, new std::num_put<Unit>);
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
