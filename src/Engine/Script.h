#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Engine/Math.h"

namespace Engine {

class World;

// A script that cannot run: an unknown command, a bad argument, no such object, an
// unwritable file. Carries the line number.
class ScriptError : public std::runtime_error {
public:
    ScriptError(int line, const std::string& message)
        : std::runtime_error("script line " + std::to_string(line) + ": " + message), line_(line) {}
    int Line() const { return line_; }

private:
    int line_;
};

// Drives the game from a text of commands, one a line ('#' starts a comment): frames,
// wait, tap, tap-at, press, press-at, move-to, release, drag, key, window, screenshot, dump,
// expect-scene, expect-active, expect-text, quit. "window" stands for an event of the
// platform: the window hidden, shown, minimized or restored, the app sent to the background
// or brought to the foreground. Input is injected as touches of finger 0;
// a key may carry modifier prefixes ("key ctrl+shift+z").
// A release (of tap, release, drag) and a key are followed by one more frame, so that a
// scene they ask for is loaded before the next command looks.
// Exit status: 0 at the end with every expectation met, 1 on an unmet expectation,
// 2 on a script error.
class ScriptRunner {
public:
    struct Command {
        int line = 0;
        std::string name;
        std::vector<std::string> args;
        std::string rest;  // the text after the first argument (expect-text)
    };

    // Parses the whole script; throws ScriptError for an unknown command or bad arguments.
    static ScriptRunner Parse(const std::string& text);

    // Writes the current frame as a PNG; false on failure.
    using ScreenshotFn = std::function<bool(const std::string& path)>;
    // Delivers a "window" command's event ("hidden", "background", ...) as the platform would.
    using SystemEventFn = std::function<void(const std::string& name)>;
    // Without one, a "window" command is a script error when it runs.
    void SetSystemEventHandler(SystemEventFn handler) { systemEvent_ = std::move(handler); }

    // Called at the start of every frame, after the platform's events: injects this
    // frame's input.
    void BeforeFrame(World& world);
    // Called after every frame: runs the commands that take no frame, up to the next one
    // that does. Throws ScriptError for a script error.
    void AfterFrame(World& world, const ScreenshotFn& screenshot);

    bool Finished() const { return finished_; }
    int ExitStatus() const { return exitStatus_; }
    // What went wrong, for the log.
    const std::string& Message() const { return message_; }

    // The UI tree as JSON text: scene name, canvas size, and per object its path, name,
    // active flags, rectangle in canvas units and components' data.
    static std::string DumpWorld(World& world);

private:
    // One frame's worth of injected input.
    struct Step {
        enum class Kind { Idle, Down, Move, Up, Key, System } kind = Kind::Idle;
        Vec2 position;    // canvas units
        std::string key;  // Key: the key; System: the event
    };

    void Start(const Command& command, World& world, const ScreenshotFn& screenshot);
    Vec2 CenterOf(const Command& command, World& world, const std::string& path) const;
    void Fail(const Command& command, const std::string& expected, const std::string& actual);

    std::vector<Command> commands_;
    std::size_t next_ = 0;
    std::vector<Step> steps_;  // queued frames of the running command
    std::size_t stepIndex_ = 0;
    // A running wait or drag counts frame time.
    double waitUntil_ = -1.0;
    bool dragging_ = false;
    bool dragPending_ = false;
    Vec2 dragFrom_, dragTo_;
    double dragStart_ = 0.0;
    double dragSeconds_ = 0.0;
    Vec2 lastPosition_;
    bool finished_ = false;
    int exitStatus_ = 0;
    std::string message_;
    SystemEventFn systemEvent_;
};

}  // namespace Engine
