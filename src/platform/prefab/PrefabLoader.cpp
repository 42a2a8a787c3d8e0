/*
 * Turns prefab and scene JSON into object trees. Each load has its own LoadContext, which tracks
 * the JSON path for messages and queues references; BuildNode creates the objects top down, and
 * ResolveRefs fills the queued references once the tree is whole. A prefab named inside a file is
 * loaded through Prefabs::Get into the engine's templates scene and cached, so loads can nest, and
 * a set of names in progress stops cycles. Errors travel as PrefabError up to the public loaders,
 * which remove what was built and report failure. Scene files are built among the templates and
 * copied to the live scene only when complete.
 */
#include "platform/prefab/PrefabLoader.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/prefab/ComponentRegistry.h"
#include "platform/storage/DataFiles.h"
#include "platform/storage/Resources.h"

namespace eng {

using nlohmann::json;

// Stores the address of the field, so the field must not move before ResolveRefs runs. The JSON
// path is saved now because the stack has been unwound by then, and a late error still has to name
// the field.
void LoadContext::DeferRef(RefBase* ref, std::string path, std::string wanted,
                           std::function<Object*(GameObject&)> pick) {
    pending_.push_back({ref, std::move(path), std::move(wanted), std::move(pick), pointer()});
}

// Joins the open tokens from the outside in: "children", "0", "name" gives /children/0/name. An
// empty stack means the whole document and gives "/".
std::string LoadContext::pointer() const {
    std::string p;
    for (const auto& s : stack_) {
        p += "/" + TextPreview(s, 40);
    }
    return p.empty() ? "/" : p;
}

// The path goes into the message here, before the exception unwinds the scopes and pops their
// tokens.
void LoadContext::Fail(const std::string& message) const {
    throw PrefabError(file_ + ": " + pointer() + ": " + message);
}

namespace {

constexpr const char* kPrefabScheme = "prefab:";
// A reference that may stay empty: a prefab that does not load is logged, not fatal.
constexpr const char* kOptionalPrefabScheme = "prefab?:";

// Keeps one token on the path for the life of a block, so that continue, return and a thrown error
// all pop it. Declare it before the reads whose errors should carry the token.
struct Scope {
    LoadContext& ctx;
    Scope(LoadContext& c, const std::string& token) : ctx(c) { ctx.Push(token); }
    ~Scope() { ctx.Pop(); }
};

// Names of prefabs whose load has begun and not ended. Prefabs::Get uses it to refuse a prefab
// that is reached again from within its own load.
std::unordered_set<std::string>& LoadingNow() {
    static std::unordered_set<std::string> names;
    return names;
}

// Loaded templates by the name they were asked for. An entry does not keep its template alive: its
// Ref can read as null later, so Get tests it before use.
std::unordered_map<std::string, Ref<GameObject>>& Cache() {
    static std::unordered_map<std::string, Ref<GameObject>> cache;
    return cache;
}

// Accepts a layer index from 0 to 31 or a layer name, and returns the index. 31 passes and 32
// fails; a name is unknown when the lookup gives a negative number.
int ReadLayer(const json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
        int l = j.get<int>();
        if (l < 0 || l > 31) {
            ctx.Fail("layer " + std::to_string(l) + " is outside 0..31");
        }
        return l;
    }
    if (j.is_string()) {
        int l = Layers::NameToLayer(j.get<std::string>());
        if (l < 0) {
            ctx.Fail("no layer named " + JsonPreview(j));
        }
        return l;
    }
    ctx.Fail("layer must be a number or a layer name");
}

// Creates the component detached, fills it from the JSON keys and attaches it last. If a field
// fails, the unique_ptr frees the half-filled component and the object never receives it;
// references already queued for it are dropped with the failed load. Attaching moves only the
// pointer, so queued field addresses stay valid.
void ReadComponent(const json& cj, GameObject& go, LoadContext& ctx) {
    if (!cj.is_object()) {
        ctx.Fail("a component must be an object");
    }
    // "component" names the type instead of "type" when the component has a
    // field called type.
    const std::string typeKey = cj.contains("component") ? "component" : "type";
    auto typeIt = cj.find(typeKey);
    if (typeIt == cj.end() || !typeIt->is_string()) {
        ctx.Fail(typeKey == "type" ? "a component needs a \"type\""
                                   : "\"component\" must be a component type name");
    }
    std::string typeName = typeIt->get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) {
        Scope s(ctx, typeKey);
        ctx.Fail("unknown component type '" + TextPreview(typeName, 40) + "'");
    }
    std::unique_ptr<Component> c = type->create();
    for (auto& [key, value] : cj.items()) {
        if (key == typeKey) {
            continue;
        }
        Scope s(ctx, key);
        // Handled before the field lookup because it is state of the component itself and works
        // for types that register no such field.
        if (key == "enabled") {
            bool enabled = true;
            FieldIO<bool>::Read(value, enabled, ctx);
            c->SetEnabled(enabled);
            continue;
        }
        const FieldDesc* field = type->Field(key);
        if (!field) {
            ctx.Fail("unknown field '" + TextPreview(key, 40) + "' for " + typeName);
        }
        field->read(*c, value, ctx);
    }
    go.AddComponentInstance(std::move(c));
}

GameObject* BuildNode(const json& node, Transform* parent, LoadContext& ctx, Scene& into);

// Objects between `t` and its root, both counted.
int DepthOf(const Transform* t) {
    // A null parent gives 0, which is how BuildNode counts for a prefab's own root.
    int depth = 0;
    for (; t; t = t->parent()) {
        ++depth;
    }
    return depth;
}

// Levels of the tree under `root`, itself counted.
int HeightOf(const Transform& root) {
    int height = 0;
    // Walks with an explicit stack. Each entry carries its level, so visiting order does not
    // matter: a root with a child and a grandchild gives 3.
    std::vector<std::pair<const Transform*, int>> open{{&root, 1}};
    while (!open.empty()) {
        auto [t, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        for (const Transform* c : t->children()) {
            open.push_back({c, level + 1});
        }
    }
    return height;
}

// The limit itself is allowed; one level more fails. Callers check before creating objects, which
// also bounds the recursion of BuildNode through nested "children".
void CheckDepth(int depth, LoadContext& ctx) {
    if (depth > PrefabLoader::kMaxObjectDepth) {
        ctx.Fail("objects nested deeper than " + std::to_string(PrefabLoader::kMaxObjectDepth) +
                 " levels");
    }
}

// One key of a node (or of an override, which takes the same keys) applied to
// `go`; false for a key nodes do not have.
bool ApplyNodeKey(const std::string& key, const json& value, GameObject& go, LoadContext& ctx,
                  Scene& into, bool& activeOut) {
    Transform& t = go.transform();
    if (key == "name") {
        FieldIO<std::string>::Read(value, go.name, ctx);
    } else if (key == "tag") {
        std::string tag = go.tag();
        FieldIO<std::string>::Read(value, tag, ctx);
        go.SetTag(std::move(tag));
    } else if (key == "layer") {
        go.SetLayer(ReadLayer(value, ctx));
    } else if (key == "active") {
        // Only noted here. The caller applies it after the other keys, so the object switches once
        // its components and children are in place.
        FieldIO<bool>::Read(value, activeOut, ctx);
    } else if (key == "position") {
        // Starts from zero, not from the current position, so axes left out of the object form
        // become 0: {"y": 2} gives (0, 2, 0), in an override too.
        Vec3 p(0.0f);
        FieldIO<Vec3>::Read(value, p, ctx);
        t.SetLocalPosition(p);
    } else if (key == "rotation") {
        Quat q;
        FieldIO<Quat>::Read(value, q, ctx);
        t.SetLocalRotation(q);
    } else if (key == "scale") {
        // Axes left out stay 1, so {"x": 2} gives (2, 1, 1), while the plain number 2 gives (2, 2,
        // 2).
        Vec3 sc(1.0f);
        FieldIO<Vec3>::Read(value, sc, ctx);
        t.SetLocalScale(sc);
    } else if (key == "components") {
        if (!value.is_array()) {
            ctx.Fail("\"components\" must be an array");
        }
        // Adds to the components already there. On a prefab copy or in an override, nothing is
        // replaced; changing an existing component takes "component" with "fields".
        for (size_t i = 0; i < value.size(); ++i) {
            Scope si(ctx, std::to_string(i));
            ReadComponent(value[i], go, ctx);
        }
    } else if (key == "children") {
        if (!value.is_array()) {
            ctx.Fail("\"children\" must be an array");
        }
        // Children are appended in array order below this object, next to any that came with a
        // prefab copy.
        for (size_t i = 0; i < value.size(); ++i) {
            Scope si(ctx, std::to_string(i));
            BuildNode(value[i], &t, ctx, into);
        }
    } else {
        return false;
    }
    return true;
}

// The component an override names: the index-th of that type on `go`.
Component& OverriddenComponent(const json& entry, GameObject& go, const std::string& path,
                               LoadContext& ctx) {
    // The const operator[] requires the key to exist; ApplyOverride calls this only after finding
    // "component" in the entry.
    const json& typeJson = entry["component"];
    std::string typeName;
    {
        Scope s(ctx, "component");
        FieldIO<std::string>::Read(typeJson, typeName, ctx);
        if (!ComponentRegistry::Instance().Find(typeName)) {
            ctx.Fail("unknown component type '" + TextPreview(typeName, 40) + "'");
        }
    }
    // Without "index" the first match is taken. Negative and fractional numbers are refused before
    // the conversion to size_t.
    size_t index = 0;
    if (auto it = entry.find("index"); it != entry.end()) {
        Scope s(ctx, "index");
        if (!it->is_number_unsigned()) {
            ctx.Fail("\"index\" must be a number from 0");
        }
        index = it->get<size_t>();
    }
    // Collects all matches instead of stopping at the wanted one, because the error message gives
    // their count. With two matches, index 1 picks the second and index 2 fails.
    std::vector<Component*> matches;
    for (const auto& c : go.components()) {
        if (c->TypeName() == typeName) {
            matches.push_back(c.get());
        }
    }
    if (index >= matches.size()) {
        Scope s(ctx, matches.empty() ? "component" : "index");
        std::string where = path.empty() ? "the root" : "'" + TextPreview(path, 60) + "'";
        if (matches.empty()) {
            ctx.Fail(where + " has no " + typeName);
        }
        ctx.Fail(where + " has " + std::to_string(matches.size()) + " " + typeName + ", no index " +
                 std::to_string(index));
    }
    return *matches[index];
}

// Changes one object inside a prefab copy: finds it by path from the copy's root, sets fields of
// an existing component, then applies ordinary node keys. Component fields go first, so "index"
// does not count components that the same entry adds, though it does count those added by earlier
// entries.
void ApplyOverride(const json& entry, GameObject& copy, LoadContext& ctx, Scene& into) {
    if (!entry.is_object()) {
        ctx.Fail("an override must be an object");
    }
    auto pathIt = entry.find("path");
    if (pathIt == entry.end()) {
        ctx.Fail("an override needs a \"path\" (\"\" for the root)");
    }
    std::string path;
    GameObject* target = &copy;
    {
        Scope s(ctx, "path");
        FieldIO<std::string>::Read(*pathIt, path, ctx);
        if (!path.empty()) {
            Transform* t = copy.transform().Find(path);
            if (!t) {
                ctx.Fail("no object at path '" + TextPreview(path, 60) + "' in the copy");
            }
            target = &t->gameObject();
        }
    }
    bool hasComponent = entry.contains("component");
    bool hasFields = entry.contains("fields");
    if (hasComponent != hasFields) {
        ctx.Fail(hasComponent ? "\"component\" needs \"fields\" to override"
                              : "\"fields\" needs the \"component\" they belong to");
    }
    if (hasComponent) {
        Component& c = OverriddenComponent(entry, *target, path, ctx);
        // Cannot be null: the component was matched on a type name that OverriddenComponent had
        // already found in the registry.
        const ComponentType* type = ComponentRegistry::Instance().Find(c.TypeName());
        Scope sf(ctx, "fields");
        const json& fields = entry["fields"];
        if (!fields.is_object()) {
            ctx.Fail("\"fields\" must be an object of field names and values");
        }
        for (auto& [key, value] : fields.items()) {
            Scope s(ctx, key);
            if (key == "enabled") {
                bool enabled = c.enabled();
                FieldIO<bool>::Read(value, enabled, ctx);
                c.SetEnabled(enabled);
                continue;
            }
            const FieldDesc* field = type->Field(key);
            if (!field) {
                ctx.Fail("unknown field '" + TextPreview(key, 40) + "' for " + type->name);
            }
            field->read(c, value, ctx);
        }
    }
    // Starts from the current state, so an entry without "active" leaves it as it was.
    bool active = target->activeSelf();
    for (auto& [key, value] : entry.items()) {
        if (key == "path" || key == "component" || key == "index" || key == "fields") {
            continue;
        }
        Scope s(ctx, key);
        if (!ApplyNodeKey(key, value, *target, ctx, into, active)) {
            ctx.Fail("unknown key '" + TextPreview(key, 40) + "' in an override");
        }
    }
    target->SetActive(active);
}

void ApplyNodeFields(const json& node, GameObject& go, LoadContext& ctx, Scene& into,
                     bool& activeOut) {
    // nlohmann::json keeps object keys sorted, so keys apply alphabetically and not in file order:
    // "children" are built before "components" are attached. The two skipped keys belong to
    // BuildNode.
    for (auto& [key, value] : node.items()) {
        if (key == "prefab" || key == "overrides") {
            continue;
        }
        Scope s(ctx, key);
        if (!ApplyNodeKey(key, value, go, ctx, into, activeOut)) {
            ctx.Fail("unknown key '" + TextPreview(key, 40) + "'");
        }
    }
}

// Builds one node and, through ApplyNodeKey, everything below it. The object is either a copy of a
// prefab or a new one; the node's own keys come next and the overrides last, so an override can
// also reach components and children that the node itself added.
GameObject* BuildNode(const json& node, Transform* parent, LoadContext& ctx, Scene& into) {
    if (!node.is_object()) {
        ctx.Fail("an object node must be a JSON object");
    }
    GameObject* go = nullptr;
    auto p = node.find("prefab");
    if (p != node.end()) {
        Scope s(ctx, "prefab");
        if (!p->is_string()) {
            ctx.Fail("\"prefab\" must be a prefab name");
        }
        // May load another file, with its own LoadContext, before returning. The result is the
        // shared template, so it is copied below and never edited here.
        GameObject* source = Prefabs::Get(p->get<std::string>());
        if (!source) {
            ctx.Fail("prefab '" + TextPreview(p->get<std::string>(), 60) + "' could not be loaded");
        }
        // The prefab's full height counts, since its descendants come with the copy and do not
        // pass through BuildNode here. A parent at depth 3 and a prefab 2 levels tall make 5.
        CheckDepth(DepthOf(parent) + HeightOf(source->transform()), ctx);
        go = into.Instantiate(*source, parent);
        // Set before the node's keys are read, so a "name" in the node still wins.
        go->name = source->name;
    } else {
        // A prefab's root counts 0 + 1 = 1. In a scene file the container takes level 1, so its
        // roots are at 2.
        CheckDepth(DepthOf(parent) + 1, ctx);
        go = into.CreateObject("GameObject", parent);
    }
    // Nested calls find it set, so it stays the outermost object, from which LoadJson can remove a
    // partial tree.
    if (!ctx.root) {
        ctx.root = go;
    }
    bool active = go->activeSelf();
    ApplyNodeFields(node, *go, ctx, into, active);
    go->SetActive(active);
    if (auto o = node.find("overrides"); o != node.end()) {
        Scope s(ctx, "overrides");
        if (p == node.end()) {
            ctx.Fail("\"overrides\" needs a \"prefab\" to override");
        }
        if (!o->is_array()) {
            ctx.Fail("\"overrides\" must be an array");
        }
        for (size_t i = 0; i < o->size(); ++i) {
            Scope si(ctx, std::to_string(i));
            ApplyOverride((*o)[i], *go, ctx, into);
        }
    }
    return go;
}

// Resolves every deferred reference against `base` (the root, or a scene's container).
void ResolveRefs(LoadContext& ctx, GameObject& base, bool baseIsContainer) {
    // Prefabs::Get may start further loads in this loop, but each queues into its own LoadContext,
    // so this list does not grow while it is walked.
    for (auto& p : ctx.pending()) {
        GameObject* target = nullptr;
        // rfind from position 0 matches only at the start of the path. Here both a failed load and
        // a missing component end in a null reference and a warning, and the load goes on.
        if (p.path.rfind(kOptionalPrefabScheme, 0) == 0) {
            std::string name = p.path.substr(std::string(kOptionalPrefabScheme).size());
            target = Prefabs::Get(name);
            Object* picked = target ? p.pick(*target) : nullptr;
            if (!picked) {
                Log::Warn("{}: {}: prefab '{}' {}; the reference stays empty", ctx.file(),
                          p.pointer, TextPreview(name, 60),
                          target ? "has no " + p.wanted : std::string("could not be loaded"));
            }
            p.ref->Rebind(picked);
            continue;
        }
        if (p.path.rfind(kPrefabScheme, 0) == 0) {
            std::string name = p.path.substr(std::string(kPrefabScheme).size());
            // The reference is bound to the template itself or a component on it, not to a copy.
            target = Prefabs::Get(name);
            if (!target) {
                throw PrefabError(ctx.file() + ": " + p.pointer + ": prefab '" + name +
                                  "' could not be loaded");
            }
        } else if (p.path.empty() || p.path == ".") {
            // The container only holds the roots while a scene loads and is destroyed afterwards,
            // so it cannot be a target.
            if (baseIsContainer) {
                throw PrefabError(ctx.file() + ": " + p.pointer +
                                  ": a scene reference needs a path starting with a root's name");
            }
            target = &base;
        } else {
            // One leading slash is dropped, so "/Model/Gun" and "Model/Gun" find the same object.
            std::string path = p.path[0] == '/' ? p.path.substr(1) : p.path;
            Transform* t = base.transform().Find(path);
            if (!t) {
                throw PrefabError(ctx.file() + ": " + p.pointer + ": no object at path '" + p.path +
                                  "'");
            }
            target = &t->gameObject();
        }
        Object* picked = p.pick(*target);
        if (!picked) {
            throw PrefabError(ctx.file() + ": " + p.pointer + ": object '" + p.path + "' has no " +
                              p.wanted);
        }
        p.ref->Rebind(picked);
    }
    ctx.pending().clear();
}

}  // namespace

// References wait until BuildNode returns because a path may name an object that comes later in
// the file. Field readers must report errors as PrefabError, the only type caught here.
PrefabResult PrefabLoader::LoadJson(const json& doc, const std::string& fileName, Scene& into) {
    LoadContext ctx(fileName);
    GameObject* root = nullptr;
    try {
        root = BuildNode(doc, nullptr, ctx, into);
        ResolveRefs(ctx, *root, false);
    } catch (const PrefabError& e) {
        // Null when the failure came before any object existed. Otherwise it is the root, and
        // everything else built hangs below it.
        if (GameObject* partial = ctx.root.get()) {
            into.DestroyImmediate(partial);
        }
        Log::Error("prefab load failed: {}", e.what());
        return PrefabResult{nullptr, e.what()};
    }
    return PrefabResult{root, {}};
}

PrefabResult PrefabLoader::LoadText(const std::string& text, const std::string& fileName,
                                    Scene& into) {
    std::string parseError;
    json doc = ParseJson(text, &parseError);
    if (doc.is_discarded()) {
        // Follows the form of LoadContext::Fail, with "/" for the whole document, so parse errors
        // and field errors read alike.
        std::string msg = fileName + ": /: not valid JSON: " + parseError;
        Log::Error("prefab load failed: {}", msg);
        return PrefabResult{nullptr, msg};
    }
    return LoadJson(doc, fileName, into);
}

PrefabResult PrefabLoader::LoadFile(const std::string& path, Scene& into) {
    auto text = ReadWholeFile(path);
    if (!text) {
        std::string msg = path + ": cannot be read";
        Log::Error("prefab load failed: {}", msg);
        return PrefabResult{nullptr, msg};
    }
    return LoadText(*text, path, into);
}

namespace Prefabs {

// Returns the shared template for a name, loading it on first use, or null after logging. Failures
// are not cached, so a later call tries again.
GameObject* Get(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        if (GameObject* go = it->second.get()) {
            return go;
        }
        cache.erase(it);  // the engine that held it is gone
    }
    // If A refers to B and B to A, loading A starts B, which asks for A while A is still in the
    // set and gets null. B then fails when its reference is required, or keeps it empty when it is
    // optional.
    if (LoadingNow().count(name)) {
        Log::Error("prefab '{}' contains itself", name);
        return nullptr;
    }
    std::string path = Resources::Resolve(name, {".json"});
    if (path.empty()) {
        Log::Error("prefab '{}' not found under {}", name, Resources::AssetsDir());
        return nullptr;
    }
    LoadingNow().insert(name);
    PrefabResult r = PrefabLoader::LoadFile(path, Engine::Current().templates());
    // Reached after a failed load too, because LoadFile returns its errors as a result. A name
    // left in the set would make later calls refuse that prefab.
    LoadingNow().erase(name);
    if (!r) {
        return nullptr;
    }
    // Nested loads may have added to the map meanwhile, so the entry is looked up again by name.
    cache[name] = Ref<GameObject>(r.root);
    return r.root;
}

// Forgets the templates without destroying them here; the next Get for a name reads its file
// again.
void ClearCache() {
    Cache().clear();
}

}  // namespace Prefabs

// error may be null. The message is logged either way, and success leaves *error untouched.
bool LoadSceneFile(const std::string& path, Scene& live, std::string* error) {
    auto text = ReadWholeFile(path);
    if (!text) {
        std::string msg = path + ": cannot be read";
        Log::Error("scene load failed: {}", msg);
        if (error) {
            *error = msg;
        }
        return false;
    }
    return LoadSceneText(*text, path, live, error);
}

bool LoadSceneText(const std::string& text, const std::string& path, Scene& live,
                   std::string* error) {
    auto fail = [&](const std::string& msg) {
        Log::Error("scene load failed: {}", msg);
        if (error) {
            *error = msg;
        }
        return false;
    };
    std::string parseError;
    json doc = ParseJson(text, &parseError);
    if (doc.is_discarded()) {
        return fail(path + ": /: not valid JSON: " + parseError);
    }
    // An empty object passes: the load succeeds and adds nothing.
    if (!doc.is_object()) {
        return fail(path + ": /: not a JSON object");
    }
    Scene& store = Engine::Current().templates();
    LoadContext ctx(path);
    // One parent for all the roots lets references cross from one root to another, and lets a
    // failed load be removed with a single destroy.
    GameObject* container = store.CreateObject("scene:" + path);
    try {
        for (auto& [key, value] : doc.items()) {
            Scope s(ctx, key);
            if (key == "objects") {
                if (!value.is_array()) {
                    ctx.Fail("\"objects\" must be an array");
                }
                for (size_t i = 0; i < value.size(); ++i) {
                    Scope si(ctx, std::to_string(i));
                    BuildNode(value[i], &container->transform(), ctx, store);
                }
            } else {
                ctx.Fail("unknown key '" + key + "'");
            }
        }
        ResolveRefs(ctx, *container, true);
    } catch (const PrefabError& e) {
        store.DestroyImmediate(container);
        return fail(e.what());
    }
    // First change to the live scene, made only after building and resolving have succeeded, so a
    // bad file leaves it as it was.
    GameObject* copy = live.Instantiate(*container, nullptr);
    store.DestroyImmediate(container);
    // A separate list, because SetParent changes the children being walked. The roots must leave
    // the holder before it is destroyed, or they would go with it.
    std::vector<Transform*> roots(copy->transform().children().begin(),
                                  copy->transform().children().end());
    for (Transform* t : roots) {
        t->SetParent(nullptr, true);
    }
    // Loaded from inside a frame the empty holder goes at the end of it.
    if (live.iterating()) {
        live.Destroy(copy);
    } else {
        live.DestroyImmediate(copy);
    }
    return true;
}

}  // namespace eng
