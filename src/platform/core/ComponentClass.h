#pragma once
// ComponentClass: the identity of one concrete component class.
//
// ENG_COMPONENT(Type) makes exactly one per class (detail::ClassOf<Type>), and
// every component records its class when it joins an object, so a lookup by
// type compares addresses instead of running dynamic_cast or comparing names.
// `Id()` is dense (1, 2, 3... in order of first use), so per-class answers can
// live in plain vectors. Main thread only.

#include <cstdint>
#include <typeinfo>

namespace eng {

struct ComponentClass {
    constexpr ComponentClass(const char* typeName, const std::type_info& info)
        : name(typeName), cls(&info) {}
    ComponentClass(const ComponentClass&) = delete;
    ComponentClass& operator=(const ComponentClass&) = delete;

    // Assigned on first use, never 0.
    uint32_t Id() const;

    const char* name;
    const std::type_info* cls;  // to spot a subclass that lacks its own ENG_COMPONENT
    mutable uint32_t id = 0;
};

namespace detail {
template <class T>
const ComponentClass& ClassOf() {
    static constinit ComponentClass info{T::kTypeName, typeid(T)};
    return info;
}
}  // namespace detail

}  // namespace eng
