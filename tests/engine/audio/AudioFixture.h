// A headless runtime whose audio goes to a capture sink, with clips of known length made in memory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioCapture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "support/HeadlessRuntime.h"

namespace Testing {

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime.Startup();
        auto sink = std::make_unique<Engine::AudioCapture>();
        capture = sink.get();
        audio().SetOutput(std::move(sink));
    }
    Engine::AudioSystem& audio() { return Engine::AudioSystem::Current(); }
    // A silent clip of that length, named for the capture's look-ups.
    Engine::AudioClip& Clip(const std::string& name, double seconds) {
        _clips.push_back(Engine::AudioClip::Silent(seconds));
        _clips.back()->SetName(name);
        return *_clips.back();
    }
    // Frames of 1/60 s until `seconds` of real time have passed.
    void Pass(double seconds) { runtime.RunFor(seconds); }

    std::vector<std::unique_ptr<Engine::AudioClip>> _clips;  // outlive the runtime's voices
    Engine::Runtime runtime{BareOptions()};
    Engine::AudioCapture* capture = nullptr;
};

}  // namespace Testing
