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
//   "prefab?:modules/Jump3" the same, but a prefab that does not load (or lacks
//                          the wanted component) leaves the reference empty with
//                          a log line instead of failing this file: for lists of
//                          content the game can go without
// A Ref<SomeComponent> takes the first such component on the object found.
// Errors throw PrefabError, which the loader reports with the file name and
// the JSON path of the field.

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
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

// A JSON number as T, or nullopt when T cannot hold it (converting an
// out-of-range value is undefined behaviour, so it is refused first).
template <class T>
std::optional<T> NumberAs(const nlohmann::json& j) {
    if (j.is_number_integer()) {
        if constexpr (std::is_integral_v<T>) {
            if (j.is_number_unsigned()) {
                auto v = j.get<uint64_t>();
                if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
                    return std::nullopt;
                }
                return static_cast<T>(v);
            }
            auto v = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0 || static_cast<uint64_t>(v) > std::numeric_limits<T>::max()) {
                    return std::nullopt;
                }
            } else {
                if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
                    return std::nullopt;
                }
            }
            return static_cast<T>(v);
        } else {
            return static_cast<T>(j.get<double>());
        }
    }
    if (!j.is_number()) {
        return std::nullopt;
    }
    double v = j.get<double>();
    if (!std::isfinite(v)) {
        return std::nullopt;
    }
    if constexpr (std::is_integral_v<T>) {
        // Whole numbers only, inside T's range (max + 1 is exact as a double).
        if (v != std::floor(v) || v < static_cast<double>(std::numeric_limits<T>::min()) ||
            v >= static_cast<double>(std::numeric_limits<T>::max()) + 1.0) {
            return std::nullopt;
        }
    } else {
        if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
            return std::nullopt;
        }
    }
    return static_cast<T>(v);
}

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (!j.is_number()) {
            ctx.Fail("expected a number, got " + JsonPreview(j));
        }
        std::optional<T> v = NumberAs<T>(j);
        if (!v) {
            ctx.Fail("number " + JsonPreview(j) + " does not fit this field");
        }
        out = *v;
    }
};

template <>
struct FieldIO<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean()) {
            out = j.get<bool>();
        } else if (j.is_number_integer()) {
            out = j.get<int64_t>() != 0;
        } else {
            ctx.Fail("expected true or false, got " + JsonPreview(j));
        }
    }
};

template <>
struct FieldIO<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.Fail("expected a string, got " + JsonPreview(j));
        }
        out = j.get<std::string>();
    }
};

template <class T>
struct FieldIO<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
        if (j.is_number_integer()) {
            std::optional<std::underlying_type_t<T>> n = NumberAs<std::underlying_type_t<T>>(j);
            if (!n) {
                ctx.Fail("enum value " + JsonPreview(j) + " is out of range");
            }
            out = static_cast<T>(*n);
            // A named enum maps unknown numbers to its first name; refuse those.
            if (nlohmann::json(out).template get<T>() != out) {
                ctx.Fail("unknown enum value " + JsonPreview(j));
            }
            return;
        }
        try {
            j.get_to(out);
        } catch (const nlohmann::json::exception& e) {
            ctx.Fail(std::string("bad enum value ") + JsonPreview(j) + ": " + e.what());
        }
        // NLOHMANN_JSON_SERIALIZE_ENUM maps unknown names to its first entry; refuse them.
        if (nlohmann::json(out) != j) {
            ctx.Fail(std::string("unknown enum value ") + JsonPreview(j));
        }
    }
};

template <int N>
inline void ReadFloats(const nlohmann::json& j, float* out, LoadContext& ctx, int minCount = N) {
    static const char* names[] = {"x", "y", "z", "w"};
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < minCount || static_cast<int>(j.size()) > N) {
            ctx.Fail("expected " + std::to_string(N) + " numbers, got " + JsonPreview(j));
        }
        for (size_t i = 0; i < j.size(); ++i) {
            std::optional<float> v = NumberAs<float>(j[i]);
            if (!v) {
                ctx.Fail("expected numbers, got " + JsonPreview(j));
            }
            out[i] = *v;
        }
    } else if (j.is_object()) {
        for (auto& [k, v] : j.items()) {
            int idx = -1;
            for (int i = 0; i < N; ++i) {
                if (k == names[i]) {
                    idx = i;
                }
            }
            std::optional<float> f = NumberAs<float>(v);
            if (idx < 0 || !f) {
                ctx.Fail("bad vector component '" + TextPreview(k, 40) + "'");
            }
            out[idx] = *f;
        }
    } else if (j.is_number() && N > 1) {
        std::optional<float> v = NumberAs<float>(j);
        if (!v) {
            ctx.Fail("number " + JsonPreview(j) + " does not fit this field");
        }
        for (int i = 0; i < N; ++i) {
            out[i] = *v;  // a single number fills every axis (uniform scale)
        }
    } else {
        ctx.Fail("expected a vector, got " + JsonPreview(j));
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
                ctx.Fail("bad colour " + JsonPreview(j));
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
            ctx.Fail("expected an array, got " + JsonPreview(j));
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
            ctx.Fail("expected a reference path (string), got " + JsonPreview(j));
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
#define ENG_STRUCT(Type, ...)                                                                 \
    template <>                                                                               \
    struct eng::FieldIO<Type> {                                                               \
        static void Read(const nlohmann::json& j, Type& v, ::eng::LoadContext& ctx) {         \
            if (!j.is_object()) {                                                             \
                ctx.Fail("expected an object for " #Type);                                    \
            }                                                                                 \
            for (auto& [k, val] : j.items()) {                                                \
                bool known = false;                                                           \
                ctx.Push(k);                                                                  \
                ENG_FOR_EACH(ENG_STRUCT_FIELD, Type, __VA_ARGS__)                             \
                if (!known) {                                                                 \
                    ctx.Fail("unknown field '" + ::eng::TextPreview(k, 40) + "' for " #Type); \
                }                                                                             \
                ctx.Pop();                                                                    \
            }                                                                                 \
        }                                                                                     \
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
