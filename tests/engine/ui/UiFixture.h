// A headless runtime with helpers that build canvases and images at exact screen rectangles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessRuntime.h"

namespace QuillfenTests {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { runtime.Startup(); }

    Engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto& object = Engine::GameObject::Create(name);
        object.AddComponent<Engine::RectTransform>();
        object.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
        return object;
    }

    // An object whose rectangle is exactly (x, y, width, height) inside its parent's rectangle.
    static Engine::RectTransform& Place(Engine::GameObject& object, float x, float y, float width,
                                        float height) {
        auto* rect = object.GetComponent<Engine::RectTransform>();
        if (!rect) rect = &object.AddComponent<Engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
        rect->anchoredPosition = {x, y};
        rect->sizeDelta = {width, height};
        return *rect;
    }

    Engine::Image& MakeImage(const std::string& name, Engine::GameObject& parent, float x, float y,
                             float width, float height) {
        auto& object = Engine::GameObject::Create(name, &parent.transform());
        Place(object, x, y, width, height);
        return object.AddComponent<Engine::Image>();
    }

    Engine::EventSystem& events() { return runtime.Get<Engine::EventSystem>(); }

    // Runs frames until every event of the script has been dispatched.
    void Play(const Engine::InputScript& script) {
        Engine::Input::Play(script);
        runtime.RunFrames(script.lastFrame());
    }

    Engine::Runtime runtime{Testing::BareOptions()};
};

}  // namespace QuillfenTests
