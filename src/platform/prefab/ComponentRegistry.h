#pragma once
// The component registry: which component types a prefab may name, and which
// of their fields it may set. Each component registers once, in its .cpp:
//
//   ENG_REGISTER_COMPONENT(AllyStatus, speed, isJumping, model)
//
// Fields must be public members (inherited ones too). Unknown types and
// unknown fields are load errors. Registration runs at static-init time; the
// build links every library whole so no registration is dropped.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/prefab/FieldIO.h"

namespace eng {

struct FieldDesc {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
};

struct ComponentType {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldDesc> fields;
    const FieldDesc* Field(const std::string& fieldName) const;
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    template <class T>
    static bool Register(const char* name, std::vector<FieldDesc> fields) {
        ComponentType type;
        type.name = name;
        type.create = [] {
            auto c = std::make_unique<T>();
            c->SetHooks(T::kHooks());
            return std::unique_ptr<Component>(std::move(c));
        };
        type.fields = std::move(fields);
        Instance().Add(std::move(type));
        return true;
    }

    const ComponentType* Find(const std::string& name) const;
    std::vector<std::string> Names() const;

  private:
    void Add(ComponentType type);
    std::unordered_map<std::string, ComponentType> types_;
};

template <class T, class C, class M>
FieldDesc MakeField(const char* name, M C::*member) {
    return FieldDesc{name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                         FieldIO<M>::Read(j, static_cast<T&>(c).*member, ctx);
                     }};
}

}  // namespace eng

#define ENG_REGISTRY_CONCAT2(a, b) a##b
#define ENG_REGISTRY_CONCAT(a, b) ENG_REGISTRY_CONCAT2(a, b)
#define ENG_REGISTER_FIELD(Type, f) ::eng::MakeField<Type>(#f, &Type::f),

#define ENG_REGISTER_COMPONENT(Type, ...)                                            \
    namespace {                                                                      \
    [[maybe_unused]] const bool ENG_REGISTRY_CONCAT(kRegistered_, __LINE__) =        \
        ::eng::ComponentRegistry::Register<Type>(                                    \
            Type::kTypeName,                                                         \
            std::vector<::eng::FieldDesc>{                                           \
                ENG_FOR_EACH(ENG_REGISTER_FIELD, Type __VA_OPT__(, ) __VA_ARGS__)}); \
    }
