#include "Engine/Design.h"

#include <optional>
#include <set>

#include "Engine/Log.h"
#include "Engine/Palette.h"
#include "Engine/Resources.h"
#include "Engine/World.h"

namespace Engine {
namespace {

using json = nlohmann::json;

[[noreturn]] void FailAt(const std::string& where, const std::string& message) {
    throw DesignError(where + ": " + message);
}

Vec2 ReadVec2(const json& v, const std::string& where, const char* key) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
        FailAt(where, std::string("'") + key + "' needs two numbers");
    }
    return {v[0].get<float>(), v[1].get<float>()};
}

// "#RRGGBB", "#RRGGBBAA" or [r, g, b, a] with channels 0 to 1.
Color ReadColor(const json& v, const std::string& where) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        Color c{v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                v.size() == 4 ? v[3].get<float>() : 1.0f};
        return c;
    }
    if (v.is_string()) {
        if (const std::optional<Rgba8> hex = ParseHexColor(v.get<std::string>())) {
            return FromRgba8(*hex);
        }
    }
    FailAt(where, "a colour is \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

// Every colour of an Image or Text in a description and its children must be one the palette
// names: a colour it does not know would be drawn the same in both themes.
void CheckPaletteColors(const json& desc, const std::string& parentPath, const Palette& palette,
                        const std::string& sceneName) {
    if (!desc.is_object()) {
        return;  // building reports it
    }
    const std::string name = desc.contains("name") && desc["name"].is_string()
                                 ? desc["name"].get<std::string>()
                                 : "(unnamed)";
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    if (desc.contains("components") && desc["components"].is_array()) {
        for (const json& c : desc["components"]) {
            if (!c.is_object() || !c.contains("color") || !c.contains("type") ||
                !c["type"].is_string()) {
                continue;
            }
            const std::string type = c["type"].get<std::string>();
            if (type != "Image" && type != "Text") {
                continue;
            }
            const std::string where = sceneName + ": " + path + " (" + type + ")";
            const ColorUse use = type == "Text" ? ColorUse::Text : ColorUse::Fill;
            const Color color = ReadColor(c["color"], where);
            if (palette.Find(color, use) == nullptr) {
                FailAt(where, "colour " + HexName(ToRgba8(color)) + " is not in the palette's " +
                                  (use == ColorUse::Text ? "texts" : "fills"));
            }
        }
    }
    if (desc.contains("children") && desc["children"].is_array()) {
        for (const json& child : desc["children"]) {
            CheckPaletteColors(child, path, palette, sceneName);
        }
    }
}

void CheckKeys(const json& desc, const std::set<std::string>& allowed, const std::string& where) {
    for (const auto& [key, value] : desc.items()) {
        if (allowed.count(key) == 0) {
            FailAt(where, "unknown property '" + key + "'");
        }
    }
}

TextAlignment ReadAlignment(const json& v, const std::string& where) {
    TextAlignment a{};
    if (!v.is_string() || !ParseAlignment(v.get<std::string>(), a)) {
        FailAt(where, "unknown alignment " + v.dump());
    }
    return a;
}

void ConfigureRect(UiObject& object, const json& desc, const std::string& where) {
    if (desc.contains("anchors")) {
        const std::string preset = desc["anchors"].get<std::string>();
        if (preset == "stretch") {
            object.SetAnchors({0, 0}, {1, 1});
        } else if (preset == "center") {
            object.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        } else {
            FailAt(where, "unknown anchors preset '" + preset + "' (stretch or center)");
        }
    }
    if (desc.contains("anchorMin") || desc.contains("anchorMax")) {
        object.SetAnchors(
            desc.contains("anchorMin") ? ReadVec2(desc["anchorMin"], where, "anchorMin")
                                       : object.AnchorMin(),
            desc.contains("anchorMax") ? ReadVec2(desc["anchorMax"], where, "anchorMax")
                                       : object.AnchorMax());
    }
    if (desc.contains("pivot")) {
        object.SetPivot(ReadVec2(desc["pivot"], where, "pivot"));
    }
    if (desc.contains("pos")) {
        object.SetAnchoredPosition(ReadVec2(desc["pos"], where, "pos"));
    }
    if (desc.contains("size")) {
        object.SetSizeDelta(ReadVec2(desc["size"], where, "size"));
    }
    if (desc.contains("scale")) {
        object.SetLocalScale(ReadVec2(desc["scale"], where, "scale"));
    }
}

}  // namespace

// ---- registry ----

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ClassInfo* ComponentRegistry::Find(const std::string& typeName) const {
    const auto it = classes_.find(typeName);
    return it == classes_.end() ? nullptr : &it->second;
}

const ClassInfo* ComponentRegistry::Find(const Component& component) const {
    const auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : Find(it->second);
}

// ---- binding ----

UiObject& BindContext::ResolveObject(const std::string& path) const {
    if (relative_) {
        UiObject* root = roots_.front();
        if (path.empty() || path == ".") {
            return *root;
        }
        if (UiObject* found = root->Find(path)) {
            return *found;
        }
        Fail("no object at path '" + path + "' inside template");
    }
    const std::size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (UiObject* root : roots_) {
        if (root->Name() != first) {
            continue;
        }
        if (slash == std::string::npos) {
            return *root;
        }
        if (UiObject* found = root->Find(path.substr(slash + 1))) {
            return *found;
        }
    }
    Fail("no object at path '" + path + "'");
}

const Template& BindContext::ResolveTemplate(const std::string& name) const {
    if (const Template* t = design_.FindTemplate(name)) {
        return *t;
    }
    Fail("no template named '" + name + "'");
}

void BindContext::Fail(const std::string& message) const {
    FailAt(where_, message);
}

// ---- design ----

Design::Design(std::string sceneName, const std::string& jsonText, const Palette* palette)
    : sceneName_(std::move(sceneName)) {
    try {
        root_ = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw DesignError(sceneName_ + ": not valid JSON: " + e.what());
    }
    if (!root_.is_object() || !root_.contains("objects") || !root_["objects"].is_array()) {
        throw DesignError(sceneName_ + ": a design is an object with an \"objects\" array");
    }
    CheckKeys(root_, {"objects", "templates", "comment"}, sceneName_);
    if (root_.contains("templates")) {
        if (!root_["templates"].is_object()) {
            throw DesignError(sceneName_ + ": \"templates\" maps names to object descriptions");
        }
        for (const auto& [name, desc] : root_["templates"].items()) {
            templates_[name] = std::make_unique<Template>(name, desc, this);
        }
    }
    if (palette != nullptr) {
        // Templates too: one a controller instantiates later must not fail then.
        try {
            for (const json& desc : root_["objects"]) {
                CheckPaletteColors(desc, "", *palette, sceneName_);
            }
            if (root_.contains("templates")) {
                for (const auto& [name, desc] : root_["templates"].items()) {
                    CheckPaletteColors(desc, "@" + name, *palette, sceneName_);
                }
            }
        } catch (const json::exception& e) {
            throw DesignError(sceneName_ + ": bad colour: " + e.what());
        }
    }
}

const Template* Design::FindTemplate(const std::string& name) const {
    const auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

std::unique_ptr<UiObject> Design::BuildObject(const json& desc, const std::string& parentPath,
                                              std::vector<PendingBind>& pending) const {
    try {
        return BuildObjectOrThrow(desc, parentPath, pending);
    } catch (const json::exception& e) {
        // A value of the wrong JSON type ("size": "big") deeper than its own checks.
        const std::string name =
            desc.is_object() && desc.contains("name") && desc["name"].is_string()
                ? desc["name"].get<std::string>()
                : "(unnamed)";
        throw DesignError(sceneName_ + ": " + (parentPath.empty() ? "" : parentPath + "/") + name +
                          ": bad value: " + e.what());
    }
}

std::unique_ptr<UiObject> Design::BuildObjectOrThrow(const json& desc,
                                                     const std::string& parentPath,
                                                     std::vector<PendingBind>& pending) const {
    if (!desc.is_object() || !desc.contains("name") || !desc["name"].is_string()) {
        throw DesignError(sceneName_ + ": " + (parentPath.empty() ? "(root)" : parentPath) +
                          ": every object needs a \"name\"");
    }
    const std::string name = desc["name"].get<std::string>();
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    const std::string where = sceneName_ + ": " + path;
    CheckKeys(desc,
              {"name", "active", "survives", "anchors", "anchorMin", "anchorMax", "pivot", "pos",
               "size", "scale", "components", "children", "comment"},
              where);
    auto object = std::make_unique<UiObject>(name);
    ConfigureRect(*object, desc, where);
    if (desc.contains("survives")) {
        object->dontDestroyOnLoad = desc["survives"].get<bool>();
    }
    if (desc.contains("components")) {
        for (const json& c : desc["components"]) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                FailAt(where, "every component needs a \"type\"");
            }
            const std::string type = c["type"].get<std::string>();
            const std::string cwhere = where + " (" + type + ")";
            if (type == "Image") {
                CheckKeys(c, {"type", "sprite", "color", "raycast"}, cwhere);
                auto* image = object->AddComponent<Image>();
                image->SetSprite(c.value("sprite", std::string{}));
                if (c.contains("color")) {
                    image->color = ReadColor(c["color"], cwhere);
                }
                image->raycastTarget = c.value("raycast", true);
            } else if (type == "Text") {
                // Every text shrinks to fit; "fit" is accepted so that designs that say it load.
                CheckKeys(c,
                          {"type", "text", "font", "size", "color", "align", "wrap", "fit",
                           "keepFont", "raycast"},
                          cwhere);
                auto* text = object->AddComponent<Text>();
                text->text = c.value("text", std::string{});
                text->font = c.value("font", text->font);
                text->fontSize = c.value("size", text->fontSize);
                if (c.contains("color")) {
                    text->color = ReadColor(c["color"], cwhere);
                }
                if (c.contains("align")) {
                    text->alignment = ReadAlignment(c["align"], cwhere);
                }
                text->wrap = c.value("wrap", false);
                text->keepFont = c.value("keepFont", false);
                text->raycastTarget = c.value("raycast", false);
            } else if (type == "GridLayout") {
                CheckKeys(c,
                          {"type", "cellSize", "spacing", "padding", "columns", "childAlignment"},
                          cwhere);
                auto* grid = object->AddComponent<GridLayout>();
                if (c.contains("cellSize")) {
                    grid->cellSize = ReadVec2(c["cellSize"], cwhere, "cellSize");
                }
                if (c.contains("spacing")) {
                    grid->spacing = ReadVec2(c["spacing"], cwhere, "spacing");
                }
                if (c.contains("padding")) {
                    const json& p = c["padding"];
                    if (!p.is_array() || p.size() != 4) {
                        FailAt(cwhere, "'padding' needs [left, right, top, bottom]");
                    }
                    grid->paddingLeft = p[0].get<float>();
                    grid->paddingRight = p[1].get<float>();
                    grid->paddingTop = p[2].get<float>();
                    grid->paddingBottom = p[3].get<float>();
                }
                if (c.contains("columns")) {
                    if (!IsIntegerOf<int>(c["columns"])) {
                        FailAt(cwhere, "'columns' needs an integer");
                    }
                    grid->columns = c["columns"].get<int>();
                }
                if (c.contains("childAlignment")) {
                    grid->childAlignment = ReadAlignment(c["childAlignment"], cwhere);
                }
            } else if (type == "Button") {
                CheckKeys(c, {"type", "target", "handler", "holdHandler", "arg", "interactable"},
                          cwhere);
                auto* button = object->AddComponent<Button>();
                button->interactable = c.value("interactable", true);
                if (c.contains("handler")) {
                    pending.push_back({button, &c, cwhere});
                }
            } else {
                const ClassInfo* info = ComponentRegistry::Instance().Find(type);
                if (info == nullptr) {
                    FailAt(cwhere, "unknown component type");
                }
                CheckKeys(c, {"type", "links", "fields"}, cwhere);
                std::unique_ptr<Component> created = info->factory();
                Component* component = created.get();
                object->AttachComponent(std::move(created));
                pending.push_back({component, &c, cwhere});
            }
        }
    }
    if (desc.contains("active")) {
        object->SetActive(desc["active"].get<bool>());
    }
    if (desc.contains("children")) {
        for (const json& child : desc["children"]) {
            object->AddChild(BuildObject(child, path, pending));
        }
    }
    return object;
}

void Design::Bind(const std::vector<PendingBind>& pending, const std::vector<UiObject*>& roots,
                  bool relative) const {
    for (const PendingBind& job : pending) {
        const BindContext ctx(*this, roots, relative, job.where);
        const json& desc = *job.desc;
        if (auto* button = dynamic_cast<Button*>(job.component)) {
            if (!desc["handler"].is_string()) {
                ctx.Fail("a button's handler is a name");
            }
            const std::string handler = desc["handler"].get<std::string>();
            button->handlerName = handler;
            if (desc.contains("arg")) {
                if (IsIntegerOf<int>(desc["arg"])) {
                    button->argument = desc["arg"].get<int>();
                } else if (desc["arg"].is_string()) {
                    button->argument = desc["arg"].get<std::string>();
                } else {
                    ctx.Fail("a button argument is an integer or a text");
                }
            }
            if (!desc.contains("target") || !desc["target"].is_string()) {
                ctx.Fail("a button with a handler needs a \"target\" object path");
            }
            UiObject& target = ctx.ResolveObject(desc["target"].get<std::string>());
            const auto bind = [&](const std::string& name) {
                for (const auto& c : target.Components()) {
                    const ClassInfo* info = ComponentRegistry::Instance().Find(*c);
                    if (info == nullptr) {
                        continue;
                    }
                    const auto it = info->handlers.find(name);
                    if (it != info->handlers.end()) {
                        return it->second(*c, button->argument, ctx);
                    }
                }
                ctx.Fail("no handler '" + name + "' on " + target.Path());
            };
            button->onClick = bind(handler);
            if (desc.contains("holdHandler")) {
                if (!desc["holdHandler"].is_string()) {
                    ctx.Fail("a button's hold handler is a name");
                }
                button->holdHandlerName = desc["holdHandler"].get<std::string>();
                button->onHold = bind(button->holdHandlerName);
            }
            continue;
        }
        const ClassInfo* info = ComponentRegistry::Instance().Find(*job.component);
        for (const char* section : {"links", "fields"}) {
            if (!desc.contains(section)) {
                continue;
            }
            if (!desc[section].is_object()) {
                ctx.Fail(std::string("'") + section + "' maps names to values");
            }
            const auto& table = std::string(section) == "links" ? info->links : info->fields;
            for (const auto& [name, value] : desc[section].items()) {
                const auto it = table.find(name);
                if (it == table.end()) {
                    ctx.Fail(std::string("no ") + (table.empty() ? "" : "such ") +
                             (std::string(section) == "links" ? "link" : "field") + " '" + name +
                             "' on " + job.component->TypeName());
                }
                it->second(*job.component, value, ctx);
            }
        }
    }
    // Only a design that bound in full reports: a failed one is refused as a whole.
    for (const PendingBind& job : pending) {
        const ClassInfo* info = ComponentRegistry::Instance().Find(*job.component);
        if (info == nullptr) {
            continue;  // a button
        }
        const json& desc = *job.desc;
        std::string unbound;
        for (const std::string& name : info->requiredLinks) {
            if (!desc.contains("links") || !desc["links"].contains(name)) {
                unbound += (unbound.empty() ? "" : ", ") + name;
            }
        }
        if (unbound.empty()) {
            continue;
        }
        job.component->SetEnabled(false);
        if (reportedUnbound_.insert(job.where).second) {
            LogError(job.where + ": unbound links " + unbound + "; the component stays disabled");
        }
    }
}

void Design::BuildInto(World& world) const {
    std::vector<PendingBind> pending;
    std::vector<std::unique_ptr<UiObject>> built;
    for (const json& desc : root_["objects"]) {
        auto object = BuildObject(desc, "", pending);
        if (!desc.contains("anchors") && !desc.contains("anchorMin") && !desc.contains("size")) {
            // A root fills the canvas unless the design says otherwise.
            object->SetAnchors({0, 0}, {1, 1});
            object->SetSizeDelta({0, 0});
        }
        built.push_back(std::move(object));
    }
    // Paths may name the new roots and the roots that survived the last scene.
    std::vector<UiObject*> roots;
    for (auto& o : built) {
        roots.push_back(o.get());
    }
    for (const auto& r : world.Roots()) {
        roots.push_back(r.get());
    }
    Bind(pending, roots, false);
    for (auto& o : built) {
        world.AddRoot(std::move(o));
    }
}

UiObject* Template::Instantiate(UiObject& parent) const {
    std::vector<Design::PendingBind> pending;
    auto object = design_->BuildObject(description_, "@" + name_, pending);
    design_->Bind(pending, {object.get()}, true);
    return parent.AddChild(std::move(object));
}

void BuildSceneFromResources(World& world, const std::string& sceneName) {
    if (world.services.resources == nullptr) {
        throw DesignError(sceneName + ": no resources to read the design from");
    }
    const std::optional<std::string> text = world.services.resources->LoadScene(sceneName);
    if (!text) {
        throw DesignError(sceneName + ": no design scenes/" + sceneName + ".json");
    }
    auto design = std::make_shared<const Design>(sceneName, *text, world.GetPalette());
    design->BuildInto(world);
    world.SetSceneData(design);
}

}  // namespace Engine
