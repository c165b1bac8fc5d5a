#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/UiObject.h"

namespace Engine {

class World;
class Design;
class Palette;

// A design names an object, field, handler or value that does not exist. The message names
// the scene and the object path.
class DesignError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether v is a whole number that T holds: converting 2.5 or 1e300 to an integer is
// either lossy or undefined, so a design must write integers as integers.
template <class T>
bool IsIntegerOf(const nlohmann::json& v) {
    if (v.is_number_unsigned()) {
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    }
    if (v.is_number_integer()) {
        const std::int64_t n = v.get<std::int64_t>();
        return n >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
               (n < 0 || static_cast<std::uint64_t>(n) <=
                             static_cast<std::uint64_t>(std::numeric_limits<T>::max()));
    }
    return false;
}

// An object description from a design that controllers instantiate at run time.
class Template {
public:
    Template(std::string name, nlohmann::json desc, const Design* design)
        : name_(std::move(name)), description_(std::move(desc)), design_(design) {}
    const std::string& Name() const { return name_; }
    // Builds the object tree, binds its links and handlers (paths relative to the new
    // object), and appends it to parent keeping its own layout values.
    UiObject* Instantiate(UiObject& parent) const;

private:
    std::string name_;
    nlohmann::json description_;
    const Design* design_;
};

// Resolves the paths of one design while it is bound; errors name the scene and the path.
class BindContext {
public:
    BindContext(const Design& design, std::vector<UiObject*> roots, bool relative,
                std::string where)
        : design_(design),
          roots_(std::move(roots)),
          relative_(relative),
          where_(std::move(where)) {}
    UiObject& ResolveObject(const std::string& path) const;
    const Template& ResolveTemplate(const std::string& name) const;
    [[noreturn]] void Fail(const std::string& message) const;

private:
    const Design& design_;
    std::vector<UiObject*> roots_;
    bool relative_;
    std::string where_;  // "Scene: object path" of the component being bound
};

// How a controller class is built and bound: its link fields, value fields and button
// handlers by name. One table per class.
class ClassInfo {
public:
    using LinkBinder = std::function<void(Component&, const nlohmann::json&, const BindContext&)>;
    using HandlerBinder = std::function<std::function<void()>(Component&, const Button::Argument&,
                                                              const BindContext&)>;

    std::function<std::unique_ptr<Component>()> factory;
    std::map<std::string, LinkBinder> links;
    // The links a design must bind, in the order the class lists them: a component whose
    // design leaves one out is reported and stays disabled (see Design::Bind).
    std::vector<std::string> requiredLinks;
    std::map<std::string, LinkBinder> fields;
    std::map<std::string, HandlerBinder> handlers;
};

template <class T>
class ClassTable {
public:
    explicit ClassTable(ClassInfo& info) : info_(info) {}

    // A link the design must bind, to an object of the design (UiObject*), a component on one
    // (C*), a list of objects (std::vector<UiObject*>, an empty list binds it) or a template
    // ("@Name"). Without it the component never starts.
    template <class M>
    void Link(const std::string& name, M T::*member) {
        AddLink(name, BinderOf(member), true);
    }
    // A link the component does without: it checks the member (or the list) before use.
    template <class M>
    void OptionalLink(const std::string& name, M T::*member) {
        AddLink(name, BinderOf(member), false);
    }
    // A plain value set by the design (number, bool, string).
    template <class V>
    void Field(const std::string& name, V T::*member) {
        info_.fields[name] = [member](Component& c, const nlohmann::json& v,
                                      const BindContext& ctx) {
            if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
                if (!IsIntegerOf<V>(v)) {
                    ctx.Fail("bad value: " + v.dump() + " is no integer in the field's range");
                }
            }
            try {
                static_cast<T&>(c).*member = v.get<V>();
            } catch (const nlohmann::json::exception& e) {
                ctx.Fail(std::string("bad value: ") + e.what());
            }
        };
    }
    void Handler(const std::string& name, void (T::*method)()) {
        info_.handlers[name] = [method](Component& c, const Button::Argument&, const BindContext&) {
            T* self = &static_cast<T&>(c);
            return std::function<void()>([self, method] { (self->*method)(); });
        };
    }
    void Handler(const std::string& name, void (T::*method)(int)) {
        info_.handlers[name] = [method, name](Component& c, const Button::Argument& arg,
                                              const BindContext& ctx) {
            const int* value = std::get_if<int>(&arg);
            if (value == nullptr) {
                ctx.Fail("handler " + name + " needs an integer argument");
            }
            T* self = &static_cast<T&>(c);
            const int v = *value;
            return std::function<void()>([self, method, v] { (self->*method)(v); });
        };
    }
    void Handler(const std::string& name, void (T::*method)(const std::string&)) {
        info_.handlers[name] = [method, name](Component& c, const Button::Argument& arg,
                                              const BindContext& ctx) {
            const std::string* value = std::get_if<std::string>(&arg);
            if (value == nullptr) {
                ctx.Fail("handler " + name + " needs a text argument");
            }
            T* self = &static_cast<T&>(c);
            std::string v = *value;
            return std::function<void()>([self, method, v] { (self->*method)(v); });
        };
    }

private:
    void AddLink(const std::string& name, ClassInfo::LinkBinder binder, bool required) {
        info_.links[name] = std::move(binder);
        auto& names = info_.requiredLinks;
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        if (required) {
            names.push_back(name);
        }
    }
    static ClassInfo::LinkBinder BinderOf(UiObject* T::*member) {
        return [member](Component& c, const nlohmann::json& v, const BindContext& ctx) {
            static_cast<T&>(c).*member = &ctx.ResolveObject(AsPath(v, ctx));
        };
    }
    template <class C>
    static ClassInfo::LinkBinder BinderOf(C* T::*member) {
        return [member](Component& c, const nlohmann::json& v, const BindContext& ctx) {
            UiObject& o = ctx.ResolveObject(AsPath(v, ctx));
            C* target = o.GetComponent<C>();
            if (target == nullptr) {
                ctx.Fail("object " + o.Path() + " has no component of the linked type");
            }
            static_cast<T&>(c).*member = target;
        };
    }
    static ClassInfo::LinkBinder BinderOf(std::vector<UiObject*> T::*member) {
        return [member](Component& c, const nlohmann::json& v, const BindContext& ctx) {
            if (!v.is_array()) {
                ctx.Fail("a list link needs an array of paths");
            }
            auto& list = static_cast<T&>(c).*member;
            list.clear();
            for (const auto& p : v) {
                list.push_back(&ctx.ResolveObject(AsPath(p, ctx)));
            }
        };
    }
    static ClassInfo::LinkBinder BinderOf(const Template* T::*member) {
        return [member](Component& c, const nlohmann::json& v, const BindContext& ctx) {
            const std::string ref = AsPath(v, ctx);
            if (ref.empty() || ref[0] != '@') {
                ctx.Fail("a template link is written @TemplateName");
            }
            static_cast<T&>(c).*member = &ctx.ResolveTemplate(ref.substr(1));
        };
    }
    static std::string AsPath(const nlohmann::json& v, const BindContext& ctx) {
        if (!v.is_string()) {
            ctx.Fail("a link needs a path");
        }
        return v.get<std::string>();
    }
    ClassInfo& info_;
};

// The controller classes designs may name. A class may have a static
// `void Describe(ClassTable<T>&)` that lists its links, fields and handlers.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(const std::string& typeName) {
        ClassInfo info;
        info.factory = [] { return std::make_unique<T>(); };
        ClassTable<T> table(info);
        if constexpr (requires { T::Describe(table); }) {
            T::Describe(table);
        }
        classes_[typeName] = std::move(info);
        byType_[std::type_index(typeid(T))] = typeName;
    }
    const ClassInfo* Find(const std::string& typeName) const;
    // The registered class of a component, or none for built-in or unregistered types.
    const ClassInfo* Find(const Component& component) const;

private:
    std::map<std::string, ClassInfo> classes_;
    std::map<std::type_index, std::string> byType_;
};

// One scene design: its object descriptions and templates.
class Design {
public:
    // Parses a design; throws DesignError naming the scene on malformed JSON and, with a
    // palette, on an Image or Text colour (of an object or a template) the palette does not name.
    Design(std::string sceneName, const std::string& jsonText, const Palette* palette = nullptr);
    const std::string& SceneName() const { return sceneName_; }
    const Template* FindTemplate(const std::string& name) const;

    // Builds the scene's root objects, binds them and adds them to the world.
    void BuildInto(World& world) const;

    // Builds one object tree (not yet in a world) from a description; the binding jobs
    // are queued in `pending` to run once the whole tree exists.
    struct PendingBind {
        Component* component;
        const nlohmann::json* desc;
        std::string where;
    };
    std::unique_ptr<UiObject> BuildObject(const nlohmann::json& desc, const std::string& parentPath,
                                          std::vector<PendingBind>& pending) const;
    // Binds the links, fields and handlers; throws DesignError on the first bad one. Then a
    // component left without a link its class requires is disabled, so that it never starts,
    // and logged as an error naming the scene, the object's path and the links (once per
    // object path: a template's instances share theirs).
    void Bind(const std::vector<PendingBind>& pending, const std::vector<UiObject*>& roots,
              bool relative) const;

private:
    // BuildObject without turning the JSON library's type errors into DesignError.
    std::unique_ptr<UiObject> BuildObjectOrThrow(const nlohmann::json& desc,
                                                 const std::string& parentPath,
                                                 std::vector<PendingBind>& pending) const;

    std::string sceneName_;
    nlohmann::json root_;
    std::map<std::string, std::unique_ptr<Template>> templates_;
    // The components already reported for unbound links, by where they sit.
    mutable std::set<std::string> reportedUnbound_;
};

// The scene builder the app installs: reads scenes/<name>.json from the world's resources and
// checks its colours against the world's palette.
void BuildSceneFromResources(World& world, const std::string& sceneName);

}  // namespace Engine
