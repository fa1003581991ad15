// tests/support/ThrownType.h — which exception an operation throws, by name, for table tests
// that must tell a class from its subclasses.
#pragma once

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

namespace velmora::testing {

/// The readable name of inType ("velmora::filesupport::dir_exception").
inline std::string TypeName(const std::type_info& inType) {
    int status = 0;
    const std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(inType.name(), nullptr, nullptr, &status), std::free);
    return status == 0 ? std::string(name.get()) : std::string(inType.name());
}

template <class Exception>
std::string TypeName() {
    return TypeName(typeid(Exception));
}

/// The dynamic type of the std::exception that inOperation throws, "" when it throws none.
template <class Operation>
std::string ThrownType(Operation&& inOperation) {
    try {
        inOperation();
    } catch (const std::exception& e) {
        return TypeName(typeid(e));
    }
    return "";
}

}  // namespace velmora::testing
