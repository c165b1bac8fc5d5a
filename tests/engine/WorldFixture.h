#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Engine/Design.h"
#include "Engine/Testing/MemoryResources.h"
#include "Engine/Time.h"
#include "Engine/World.h"

// A world without SDL, stepped one frame at a time like the app does.
struct WorldFixture {
    Engine::MemoryResources resources;
    std::unique_ptr<Engine::World> world = std::make_unique<Engine::World>();
    double now = 0.0;

    WorldFixture() {
        Engine::Time::Reset();
        world->services.resources = &resources;
        world->SetSceneBuilder(Engine::BuildSceneFromResources);
        world->SetScreenSize(1080, 1920);
    }

    // One frame of dt seconds (the very first frame has none): input (injected by
    // `input`), scene load, Start/pointer/Update, routines, layout, destruction.
    void Step(const std::function<void(Engine::Input&)>& input = {}, double dt = 1.0 / 60.0) {
        now += dt;
        Engine::Time::BeginFrame(now);
        world->BeginFrame(Engine::Time::deltaTime());
        world->input().BeginFrame();
        if (input) {
            input(world->input());
        }
        world->LoadPendingSceneNow();
        world->StartAndUpdate();
        world->TickRoutines();
        world->LayoutIfNeeded();
        world->DestroyDue();
    }

    // Presses and releases at a canvas point, one frame each.
    void Tap(Engine::Vec2 canvasPoint) {
        const Engine::Vec2 p = world->CanvasToScreen(canvasPoint);
        Step([p](Engine::Input& in) { in.InjectTouchDown(0, p); });
        Step([p](Engine::Input& in) { in.InjectTouchUp(0, p); });
    }
    void Tap(const std::string& path) { Tap(world->Find(path)->CanvasRect().Center()); }
};
