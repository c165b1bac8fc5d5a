/*
 * Plays a text script against the running UI, sending touches, keys and window events and
 * comparing the world with what the script expects. Parse turns the whole text into commands and
 * rejects bad lines before anything runs. BeforeFrame and AfterFrame then go around a frame:
 * AfterFrame hands the next command to Start, which either acts at once or queues steps, and
 * BeforeFrame sends one queued step per frame. The first command therefore starts after the first
 * frame. A script that cannot be carried out throws ScriptError, while an expectation that is not
 * met ends the run through Fail.
 */
#include "Engine/Script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Engine/Component.h"
#include "Engine/Components.h"
#include "Engine/Input.h"
#include "Engine/Time.h"
#include "Engine/UiObject.h"
#include "Engine/World.h"

namespace Engine {
namespace {

struct Signature {
    const char* name;
    int minArgs;
    int maxArgs;  // -1: the rest of the line is free text
};

// A new command needs a row here and a branch in Start: a name with a row but no branch would pass
// Parse and then do nothing. Start reads args by index without checking their number, so it relies
// on the counts given here.
constexpr Signature COMMANDS[] = {
    {"frames", 1, 1},        {"wait", 1, 1},         {"tap", 1, 1},     {"tap-at", 2, 2},
    {"press-at", 2, 2},      {"move-to", 2, 2},      {"release", 0, 0}, {"drag", 5, 5},
    {"key", 1, 1},           {"screenshot", 1, 1},   {"dump", 1, 1},    {"expect-scene", 1, 1},
    {"expect-active", 2, 2}, {"expect-text", 1, -1}, {"quit", 0, 0},    {"window", 1, 1},
    {"press", 1, 1},
};

// Parse spells these names out again in its error text, so both have to change together.
constexpr const char* SYSTEM_EVENTS[] = {"hidden",   "shown",      "minimized",
                                         "restored", "background", "foreground"};

// The whole word has to be used up: stof reads 5 from "5px" but uses one character of three, so it
// is refused. The words "nan" and "inf" do parse and are caught by isfinite. What stof throws ends
// up at the same ScriptError, which carries the script line.
float Number(const ScriptRunner::Command& c, std::size_t i) {
    const std::string& text = c.args[i];
    try {
        std::size_t used = 0;
        const float v = std::stof(text, &used);
        if (used == text.size() && std::isfinite(v)) {
            return v;
        }
    } catch (const std::exception&) {
    }
    throw ScriptError(c.line, c.name + ": '" + text + "' is not a number");
}

nlohmann::json DumpObject(UiObject& object) {
    nlohmann::json o;
    o["path"] = object.Path();
    o["name"] = object.Name();
    o["activeSelf"] = object.ActiveSelf();
    o["activeInHierarchy"] = object.ActiveInHierarchy();
    const Rect r = object.CanvasRect();
    // The brace list becomes a JSON array of four numbers.
    o["rect"] = {r.x, r.y, r.width, r.height};
    nlohmann::json components = nlohmann::json::array();
    for (const auto& c : object.Components()) {
        nlohmann::json data;
        data["type"] = c->TypeName();
        data["enabled"] = c->IsEnabled();
        c->Dump(data);
        components.push_back(std::move(data));
    }
    o["components"] = std::move(components);
    return o;
}

// Writes a parent before its children into one flat array; the nesting shows in the paths, not in
// the JSON.
void DumpTree(UiObject& object, nlohmann::json& out) {
    out.push_back(DumpObject(object));
    for (const auto& child : object.Children()) {
        DumpTree(*child, out);
    }
}

}  // namespace

ScriptRunner ScriptRunner::Parse(const std::string& text) {
    ScriptRunner runner;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        ++lineNumber;
        // A '#' cuts the line wherever it stands, even inside the free text of expect-text, so an
        // expected text cannot contain one.
        const std::size_t hash = raw.find('#');
        std::string line = raw.substr(0, hash);
        // This also drops the carriage return of Windows line endings. As a result an expected
        // text cannot end in a space.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.pop_back();
        }
        std::istringstream words(line);
        Command c;
        c.line = lineNumber;
        if (!(words >> c.name)) {
            continue;
        }
        const Signature* signature = nullptr;
        for (const Signature& s : COMMANDS) {
            if (c.name == s.name) {
                signature = &s;
            }
        }
        if (signature == nullptr) {
            throw ScriptError(lineNumber, "unknown command '" + c.name + "'");
        }
        if (signature->maxArgs < 0) {
            // "expect-text Menu/Title  Hello world" gives the argument "Menu/Title" and the rest
            // "Hello world". With nothing after the path the rest stays empty, and the command
            // then expects an empty text.
            std::string first;
            words >> first;
            c.args.push_back(first);
            std::getline(words, c.rest);
            const std::size_t start = c.rest.find_first_not_of(' ');
            c.rest = start == std::string::npos ? std::string{} : c.rest.substr(start);
        } else {
            for (std::string word; words >> word;) {
                c.args.push_back(word);
            }
        }
        const int count = static_cast<int>(c.args.size());
        // A free-text command without its first word still has one argument, an empty string, so
        // the count alone would let it through.
        if (count < signature->minArgs || (signature->maxArgs >= 0 && count > signature->maxArgs) ||
            (signature->maxArgs < 0 && c.args.front().empty())) {
            throw ScriptError(lineNumber, "wrong number of arguments for '" + c.name + "'");
        }
        if (std::string why; c.name == "key" && !KeyPress::Parse(c.args[0], &why)) {
            throw ScriptError(lineNumber, why);
        }
        if (c.name == "window" && std::find(std::begin(SYSTEM_EVENTS), std::end(SYSTEM_EVENTS),
                                            c.args[0]) == std::end(SYSTEM_EVENTS)) {
            throw ScriptError(lineNumber, "unknown window event '" + c.args[0] +
                                              "' (hidden, shown, minimized, restored, "
                                              "background, foreground)");
        }
        if (c.name == "expect-active" && c.args[1] != "true" && c.args[1] != "false") {
            throw ScriptError(lineNumber, "expect-active takes true or false");
        }
        runner.commands_.push_back(std::move(c));
    }
    // Check numbers up front so that a typo fails before the game runs.
    for (const Command& c : runner.commands_) {
        if (c.name == "frames" || c.name == "wait" || c.name == "tap-at" || c.name == "press-at" ||
            c.name == "move-to" || c.name == "drag") {
            for (std::size_t i = 0; i < c.args.size(); ++i) {
                const float v = Number(c, i);
                // Start casts the frame count to an unsigned size, where a negative number would
                // turn into a huge one. A negative wait could put waitUntil_ below zero, which
                // stands for no wait.
                if ((c.name == "frames" || c.name == "wait") && v < 0) {
                    throw ScriptError(c.line, c.name + " needs a number of at least 0");
                }
            }
        }
    }
    return runner;
}

// The centre is taken once, when the command starts; an object that moves afterwards is not
// followed.
Vec2 ScriptRunner::CenterOf(const Command& command, World& world, const std::string& path) const {
    UiObject* object = world.Find(path);
    if (object == nullptr) {
        throw ScriptError(command.line,
                          "no such object '" + path + "' (or the name is not unique)");
    }
    return object->CanvasRect().Center();
}

void ScriptRunner::Fail(const Command& command, const std::string& expected,
                        const std::string& actual) {
    message_ = "line " + std::to_string(command.line) + ": " + command.name + " failed: expected " +
               expected + ", actual " + actual;
    exitStatus_ = 1;
    finished_ = true;
}

void ScriptRunner::BeforeFrame(World& world) {
    Input& input = world.input();
    if (dragging_) {
        const double elapsed = Time::frameTime() - dragStart_;
        // The position follows the clock, not a count of frames: 0.25 s into a 0.5 s drag from x
        // 100 to x 300, t is 0.5 and x is 200. A duration of zero gives t = 1 at once, which also
        // avoids the division, so the release comes on the frame after the press.
        const float t =
            dragSeconds_ <= 0.0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed / dragSeconds_));
        const Vec2 p = dragFrom_ + (dragTo_ - dragFrom_) * t;
        lastPosition_ = p;
        if (t >= 1.0f) {
            input.InjectTouchUp(0, world.CanvasToScreen(p));
            dragging_ = false;
            steps_.assign(1, Step{});  // one frame for what the release set off
            stepIndex_ = 0;
        } else {
            input.InjectTouchMove(0, world.CanvasToScreen(p));
        }
        return;
    }
    if (stepIndex_ >= steps_.size()) {
        return;
    }
    const Step& step = steps_[stepIndex_++];
    // Steps hold canvas positions and are converted when sent, so they use the canvas mapping of
    // the current frame.
    const Vec2 screen = world.CanvasToScreen(step.position);
    if (dragPending_) {
        // The press of a drag; the moves follow from the next frame on.
        dragPending_ = false;
        // Set here and not in Start, because the branch above would otherwise send moves before
        // the touch is down. It also keeps AfterFrame from taking the next command once the single
        // press step is used up.
        dragging_ = true;
        dragStart_ = Time::frameTime();
    }
    switch (step.kind) {
        case Step::Kind::Down:
            input.InjectTouchDown(0, screen);
            break;
        case Step::Kind::Move:
            input.InjectTouchMove(0, screen);
            break;
        case Step::Kind::Up:
            input.InjectTouchUp(0, screen);
            break;
        case Step::Kind::Key:
            input.InjectKey(step.key);
            break;
        case Step::Kind::System:
            // Start has already refused the command if no handler is set.
            systemEvent_(step.key);
            break;
        case Step::Kind::Idle:
            break;
    }
}

void ScriptRunner::AfterFrame(World& world, const ScreenshotFn& screenshot) {
    if (finished_) {
        return;
    }
    // The running command still has frames to go.
    if (stepIndex_ < steps_.size() || dragging_) {
        return;
    }
    if (waitUntil_ >= 0.0) {
        // The small tolerance keeps rounding in the frame times from costing an extra frame.
        if (Time::frameTime() + 1e-6 < waitUntil_) {
            return;
        }
        waitUntil_ = -1.0;
    }
    steps_.clear();
    stepIndex_ = 0;
    // Commands that queue nothing, such as the expectations, dump and screenshot, run one after
    // another within this frame. The loop stops at the first one that needs frames. next_ moves on
    // before Start runs, so a command that throws is not taken again.
    while (!finished_ && next_ < commands_.size() && steps_.empty() && waitUntil_ < 0.0 &&
           !dragging_) {
        Start(commands_[next_++], world, screenshot);
    }
    // Running out of commands ends the script just as quit does, and leaves the exit status alone.
    if (!finished_ && next_ >= commands_.size() && steps_.empty() && waitUntil_ < 0.0 &&
        !dragging_) {
        finished_ = true;
    }
}

void ScriptRunner::Start(const Command& c, World& world, const ScreenshotFn& screenshot) {
    const auto point = [&](std::size_t i) { return Vec2{Number(c, i), Number(c, i + 1)}; };
    if (c.name == "frames") {
        // The fraction is dropped, so 2.7 runs two frames. With 0 no step is queued and the next
        // command starts in the same frame.
        const int n = static_cast<int>(Number(c, 0));
        steps_.assign(static_cast<std::size_t>(n), Step{});
    } else if (c.name == "wait") {
        waitUntil_ = Time::frameTime() + Number(c, 0);
        steps_.assign(1, Step{});  // at least one frame runs
    } else if (c.name == "tap" || c.name == "tap-at") {
        const Vec2 p = c.name == "tap" ? CenterOf(c, world, c.args[0]) : point(0);
        // Press, release and one more frame for the UI to react, so the command after a tap sees
        // its result.
        steps_ = {{Step::Kind::Down, p, {}}, {Step::Kind::Up, p, {}}, {}};
        lastPosition_ = p;
    } else if (c.name == "press-at" || c.name == "press") {
        lastPosition_ = c.name == "press" ? CenterOf(c, world, c.args[0]) : point(0);
        // No release follows: the touch stays down for later move-to commands until release lifts
        // it at lastPosition_.
        steps_ = {{Step::Kind::Down, lastPosition_, {}}};
    } else if (c.name == "move-to") {
        lastPosition_ = point(0);
        steps_ = {{Step::Kind::Move, lastPosition_, {}}};
    } else if (c.name == "release") {
        steps_ = {{Step::Kind::Up, lastPosition_, {}}, {}};
    } else if (c.name == "drag") {
        dragFrom_ = point(0);
        dragTo_ = point(2);
        // A negative duration counts as zero.
        dragSeconds_ = std::max(0.0f, Number(c, 4));
        steps_ = {{Step::Kind::Down, dragFrom_, {}}};
        dragPending_ = true;
    } else if (c.name == "key") {
        steps_ = {{Step::Kind::Key, {}, c.args[0]}, {}};
    } else if (c.name == "window") {
        if (!systemEvent_) {
            throw ScriptError(c.line, "window events need the app");
        }
        steps_ = {{Step::Kind::System, {}, c.args[0]}, {}};
    } else if (c.name == "screenshot") {
        if (!screenshot || !screenshot(c.args[0])) {
            throw ScriptError(c.line, "cannot write screenshot '" + c.args[0] + "'");
        }
    } else if (c.name == "dump") {
        std::ofstream out(c.args[0]);
        // A file that could not be opened leaves the stream failed, so the check after the write
        // covers that case too.
        out << DumpWorld(world);
        if (!out) {
            throw ScriptError(c.line, "cannot write dump '" + c.args[0] + "'");
        }
    } else if (c.name == "expect-scene") {
        if (world.SceneName() != c.args[0]) {
            Fail(c, c.args[0], world.SceneName());
        }
    } else if (c.name == "expect-active") {
        UiObject* object = world.Find(c.args[0]);
        // A missing object is an error even when the script expects false: it does not count as
        // inactive.
        if (object == nullptr) {
            throw ScriptError(c.line, "no such object '" + c.args[0] + "'");
        }
        const std::string actual = object->ActiveInHierarchy() ? "true" : "false";
        if (actual != c.args[1]) {
            Fail(c, c.args[1], actual);
        }
    } else if (c.name == "expect-text") {
        UiObject* object = world.Find(c.args[0]);
        if (object == nullptr) {
            throw ScriptError(c.line, "no such object '" + c.args[0] + "'");
        }
        const Text* text = object->GetComponent<Text>();
        if (text == nullptr) {
            throw ScriptError(c.line, "object '" + c.args[0] + "' has no text");
        }
        if (text->text != c.rest) {
            Fail(c, "\"" + c.rest + "\"", "\"" + text->text + "\"");
        }
    } else if (c.name == "quit") {
        finished_ = true;
    }
}

std::string ScriptRunner::DumpWorld(World& world) {
    nlohmann::json doc;
    doc["scene"] = world.SceneName();
    doc["canvas"] = {world.CanvasSize().x, world.CanvasSize().y};
    doc["theme"] = ThemeName(world.CurrentTheme());
    // Created as an array so that a world without roots gives an empty list instead of null.
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& root : world.Roots()) {
        DumpTree(*root, objects);
    }
    doc["objects"] = std::move(objects);
    return doc.dump(1);
}

}  // namespace Engine
