#pragma once
// Reading component fields from prefab JSON.
//
// FieldIO<T>::Read(json, value, ctx) fills one field. Built in: bool, numbers,
// strings, enums (as numbers, or names where NLOHMANN_JSON_SERIALIZE_ENUM
// gives them), Vec2/Vec3/Vec4 (arrays, or {"x":..}), Color ("#RRGGBB(AA)" or an
// array), Quat (Euler degrees), std::vector<T>, Ref<T> (a path, see below) and
// structs declared with ENG_STRUCT. Other modules add specialisations for their
// asset types (materials, meshes, sprites...).
//
// References are paths resolved after the whole file is built:
//   "Model/Gun"            an object inside the file, from the root (or, in a
//                          scene file, starting with a root's name)
//   ""                     the root itself
//   "prefab:prefabs/Bullet" the root of another prefab (a template)
// A Ref<SomeComponent> takes the first such component on the object found.
// Errors throw PrefabError, which the loader reports with the file name and
// the JSON path of the field.

#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

struct PrefabError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// What a field reader may need while a file loads.
class LoadContext {
  public:
    // Registers a reference to resolve once the tree is complete.
    // `pick` turns the object at the path into the target (or null when the
    // object lacks the wanted component; the message names `wanted`).
    void DeferRef(RefBase* ref, std::string path, std::string wanted,
                  std::function<Object*(GameObject&)> pick);

    const std::string& file() const { return file_; }
    // JSON pointer of the value being read, for messages.
    std::string pointer() const;
    void Push(const std::string& token) { stack_.push_back(token); }
    void Pop() { stack_.pop_back(); }
    [[noreturn]] void Fail(const std::string& message) const;

    struct Pending {
        RefBase* ref;
        std::string path;
        std::string wanted;
        std::function<Object*(GameObject&)> pick;
        std::string pointer;
    };
    std::vector<Pending>& pending() { return pending_; }

    explicit LoadContext(std::string file) : file_(std::move(file)) {}

    // The first object the load created, so a failed load can remove it.
    Ref<GameObject> root;

  private:
    std::string file_;
    std::vector<std::string> stack_;
    std::vector<Pending> pending_;
};

template <class T, class Enable = void>
struct FieldIO {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        try {
            j.get_to(out);
        } catch (const nlohmann::json::exception& e) {
            ctx.Fail(e.what());
        }
    }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Fail("expected a number, got " + j.dump());
        }
        out = j.get<T>();
    }
};

template <>
struct FieldIO<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean()) {
            out = j.get<bool>();
        } else if (j.is_number_integer()) {
            out = j.get<int>() != 0;
        } else {
            ctx.Fail("expected true or false, got " + j.dump());
        }
    }
};

template <>
struct FieldIO<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.Fail("expected a string, got " + j.dump());
        }
        out = j.get<std::string>();
    }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            out = static_cast<T>(j.get<int>());
            return;
        }
        try {
            j.get_to(out);
        } catch (const nlohmann::json::exception& e) {
            ctx.Fail(std::string("bad enum value ") + j.dump() + ": " + e.what());
        }
        // NLOHMANN_JSON_SERIALIZE_ENUM maps unknown names to its first entry; refuse them.
        if (nlohmann::json(out) != j) {
            ctx.Fail(std::string("unknown enum value ") + j.dump());
        }
    }
};

template <int N>
inline void ReadFloats(const nlohmann::json& j, float* out, LoadContext& ctx, int minCount = N) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N) {
            ctx.Fail("expected " + std::to_string(N) + " numbers, got " + j.dump());
        }
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) {
                ctx.Fail("expected numbers, got " + j.dump());
            }
            out[i] = j[i].get<float>();
        }
    } else if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            int idx = -1;
            for (int i = 0; i < N; ++i) {
                if (k == names[i]) {
                    idx = i;
                }
            }
            if (idx < 0 || !v.is_number()) {
                ctx.Fail("bad vector component '" + k + "'");
            }
            out[idx] = v.template get<float>();
        }
    } else if (j.is_number() && N > 1) {
        for (int i = 0; i < N; ++i) {
            out[i] = j.get<float>();  // a single number fills every axis (uniform scale)
        }
    } else {
        ctx.Fail("expected a vector, got " + j.dump());
    }
}

template <>
struct FieldIO<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& v, LoadContext& ctx) {
        ReadFloats<2>(j, &v.x, ctx);
    }
};
template <>
struct FieldIO<Vec3> {
    static void Read(const nlohmann::json& j, Vec3& v, LoadContext& ctx) {
        ReadFloats<3>(j, &v.x, ctx);
    }
};
// Vec4 doubles as Color: "#RRGGBB", "#RRGGBBAA" or 3-4 numbers (alpha defaults to 1).
template <>
struct FieldIO<Vec4> {
    static void Read(const nlohmann::json& j, Vec4& v, LoadContext& ctx) {
        if (j.is_string()) {
            Color bad(-1.0f);
            Color c = ColorFromHex(j.get<std::string>(), bad);
            if (c == bad) {
                ctx.Fail("bad colour " + j.dump());
            }
            v = c;
            return;
        }
        v.w = 1.0f;
        ReadFloats<4>(j, &v.x, ctx, 3);
    }
};
template <>
struct FieldIO<Quat> {
    static void Read(const nlohmann::json& j, Quat& q, LoadContext& ctx) {
        Vec3 e(0.0f);
        ReadFloats<3>(j, &e.x, ctx);
        q = Euler(e);
    }
};

template <class T>
struct FieldIO<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Fail("expected an array, got " + j.dump());
        }
        // Sized first: deferred references keep pointers to the elements.
        out.clear();
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(std::to_string(i));
            FieldIO<T>::Read(j[i], out[i], ctx);
            ctx.Pop();
        }
    }
};

namespace detail {
inline Object* PickGameObject(GameObject& go) {
    return &go;
}
template <class T>
std::string TypeLabel() {
    if constexpr (requires { T::kTypeName; }) {
        return T::kTypeName;
    } else {
        return "component of the wanted type";
    }
}
template <class T>
Object* PickComponent(GameObject& go) {
    return static_cast<Object*>(go.GetComponent<T>());
}
}  // namespace detail

template <class T>
struct FieldIO<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) {
            ctx.Fail("expected a reference path (string), got " + j.dump());
        }
        out = nullptr;
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Object>) {
            ctx.DeferRef(&out, j.get<std::string>(), "object", &detail::PickGameObject);
        } else {
            ctx.DeferRef(&out, j.get<std::string>(), detail::TypeLabel<T>(),
                         &detail::PickComponent<T>);
        }
    }
};

}  // namespace eng

// ENG_STRUCT(Type, field...): lets a plain struct be a field, read as a JSON object.
#define ENG_STRUCT(Type, ...)                                                         \
    template <>                                                                       \
    struct eng::FieldIO<Type> {                                                       \
        static void Read(const nlohmann::json& j, Type& v, ::eng::LoadContext& ctx) { \
            if (!j.is_object()) {                                                     \
                ctx.Fail("expected an object for " #Type);                            \
            }                                                                         \
            for (auto& [k, val] : j.items()) {                                        \
                bool known = false;                                                   \
                ctx.Push(k);                                                          \
                ENG_FOR_EACH(ENG_STRUCT_FIELD, Type, __VA_ARGS__)                     \
                if (!known) {                                                         \
                    ctx.Fail("unknown field '" + k + "' for " #Type);                 \
                }                                                                     \
                ctx.Pop();                                                            \
            }                                                                         \
        }                                                                             \
    };

#define ENG_STRUCT_FIELD(Type, f)                           \
    if (!known && k == #f) {                                \
        known = true;                                       \
        ::eng::FieldIO<decltype(v.f)>::Read(val, v.f, ctx); \
    }

// Variadic for-each over macro arguments (up to 256).
#define ENG_PARENS ()
#define ENG_EXPAND(...) ENG_EXPAND4(ENG_EXPAND4(ENG_EXPAND4(ENG_EXPAND4(__VA_ARGS__))))
#define ENG_EXPAND4(...) ENG_EXPAND3(ENG_EXPAND3(ENG_EXPAND3(ENG_EXPAND3(__VA_ARGS__))))
#define ENG_EXPAND3(...) ENG_EXPAND2(ENG_EXPAND2(ENG_EXPAND2(ENG_EXPAND2(__VA_ARGS__))))
#define ENG_EXPAND2(...) ENG_EXPAND1(ENG_EXPAND1(ENG_EXPAND1(ENG_EXPAND1(__VA_ARGS__))))
#define ENG_EXPAND1(...) __VA_ARGS__
#define ENG_FOR_EACH(macro, T, ...) \
    __VA_OPT__(ENG_EXPAND(ENG_FOR_EACH_HELPER(macro, T, __VA_ARGS__)))
#define ENG_FOR_EACH_HELPER(macro, T, a1, ...) \
    macro(T, a1) __VA_OPT__(ENG_FOR_EACH_AGAIN ENG_PARENS(macro, T, __VA_ARGS__))
#define ENG_FOR_EACH_AGAIN() ENG_FOR_EACH_HELPER
