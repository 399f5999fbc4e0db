// The fixture the prefs tests share: a temporary folder of the test's own, the store's file in a "data"
// folder inside it (not created yet), and the process's store closed and the folder removed afterwards.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

#include <fmt/format.h>

#include "engine/services/Prefs.h"

namespace PrefsTesting {

class PrefsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() /
               fmt::format("quillfen-prefs-{}-{}-{}", ::getpid(), counter++, info->name());
        std::filesystem::remove_all(_dir);
        _file = _dir / "data" / "prefs.sqlite";
    }
    void TearDown() override {
        Engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    static std::string ReadBytes(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path _dir;
    std::filesystem::path _file;
};

}  // namespace PrefsTesting
