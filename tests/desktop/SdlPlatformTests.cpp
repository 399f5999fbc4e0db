// Tests of the SDL platform's event pump: SDL's events come out as the engine's, in their order, a raw
// filter (the developer overlay) keeps input from the game but never a quit or a window event, and
// pointer positions convert for the surface's size.
#include <gtest/gtest.h>

#include <vector>

#include "app/desktop/SdlPlatform.h"
#include "desktop/SdlEvents.h"

namespace {

using Engine::Platform::Event;
using Engine::Platform::EventKind;

// Opens a small hidden window for each test and starts it with an empty event queue. Without a
// display the skip in SetUp also keeps the test body from running.
struct SdlPlatformTest : ::testing::Test {
    void SetUp() override {
        if (!App::Desktop::Window::DisplayAvailable()) GTEST_SKIP() << "no display";
        surface = platform.OpenSdlSurface({.width = 200, .height = 100, .hidden = true});
        ASSERT_TRUE(surface);
        // Pumping first moves what the system has pending into SDL's queue, since flushing removes
        // just what is already there. Leftover window events would upset the exact counts below.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // what opening the window queued
    }
    // Polls until the platform has nothing more to give, so the result holds what the game would
    // receive, in order.
    std::vector<Event> Drain() {
        std::vector<Event> events;
        Event event;
        while (platform.PollEvent(event)) events.push_back(event);
        return events;
    }
    static void PushWindowEvent(Uint8 kind) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = kind;
        SDL_PushEvent(&event);
    }

    App::Desktop::SdlPlatform platform;
    // Declared after the platform and so destroyed before it.
    std::unique_ptr<App::Desktop::SdlSurface> surface;
};

TEST_F(SdlPlatformTest, EventsComeOutAsTheEnginesInTheirOrder) {
    DesktopTest::PushMouse(SDL_MOUSEBUTTONDOWN, 20, 10);
    DesktopTest::PushKey(SDL_KEYDOWN, SDLK_a);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    DesktopTest::PushQuit();
    const auto events = Drain();
    // An assertion, because the checks below index into the list.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].kind, EventKind::Input);
    EXPECT_EQ(events[0].input.kind, Engine::InputEventKind::PointerDown);
    const float scale = surface->pixelScale();
    EXPECT_FLOAT_EQ(events[0].input.position.x, 20 * scale);
    // SDL counts y down from the top. At a scale of 1 and a height of 100, a press at y = 10 comes
    // out as 90.
    EXPECT_FLOAT_EQ(events[0].input.position.y, static_cast<float>(surface->pixelHeight()) - 10 * scale)
        << "the origin is at the bottom-left";
    EXPECT_EQ(events[1].input.kind, Engine::InputEventKind::KeyDown);
    EXPECT_EQ(events[1].input.key, Engine::KeyCode::A);
    EXPECT_EQ(events[2].kind, EventKind::FocusLost);
    EXPECT_EQ(events[3].kind, EventKind::FocusGained);
    EXPECT_EQ(events[4].kind, EventKind::Quit);
}

// The filter claims every event by returning true. All three are offered to it, but just the key
// press is held back.
TEST_F(SdlPlatformTest, TheRawFilterKeepsInputFromTheGameButNeverAQuitOrAWindowEvent) {
    std::vector<Uint32> offered;
    platform.SetRawEventFilter([&](const SDL_Event& event) {
        offered.push_back(event.type);
        return true;
    });
    DesktopTest::PushKey(SDL_KEYDOWN, SDLK_a);
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED);
    DesktopTest::PushQuit();
    const auto events = Drain();
    EXPECT_EQ(offered, (std::vector<Uint32>{SDL_KEYDOWN, SDL_WINDOWEVENT, SDL_QUIT}));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Resized);
    EXPECT_EQ(events[1].kind, EventKind::Quit);
}

TEST_F(SdlPlatformTest, SleepingWaitsUntilTheMomentAskedOnItsSteadyClock) {
    const double start = platform.Now();
    platform.SleepUntil(start + 0.02);
    EXPECT_GE(platform.Now(), start + 0.02);
    // Read again so that the first sleep is not counted in the second measurement.
    const double late = platform.Now();
    platform.SleepUntil(late - 1);  // a moment already past: no wait
    EXPECT_LT(platform.Now() - late, 0.01);
}

}  // namespace
