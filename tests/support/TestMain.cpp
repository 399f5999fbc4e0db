// Test entry: quiet console logging so that test output shows only failures.
#include <gtest/gtest.h>

#include "engine/services/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Engine::Log::SetConsole(false);
    return RUN_ALL_TESTS();
}
