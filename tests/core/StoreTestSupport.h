#pragma once
// A fresh memory-only preference store and a configured secure store for each test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/SecurePrefs.h"
#include "core/SecureSettings.h"
#include "platform/core/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

namespace store_test {

// Test values only: the cipher vectors in the tests were made with them. The game's own are in data/.
inline citydrive::SecureSettings TestSettings() {
    citydrive::SecureSettings settings;
    settings.salt = "test-salt";
    settings.key = {0x13, 0x34, 0x57, 0x79, 0x9b, 0xbc, 0xdf, 0xf1};
    settings.iv = {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6, 0x07, 0x18};
    return settings;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Debug::SetEcho(false);
        engine::PlayerPrefs::SetStore(&store);
        citydrive::SecurePrefs::Configure(TestSettings());
    }
    void TearDown() override {
        citydrive::SecurePrefs::Unconfigure();
        engine::PlayerPrefs::SetStore(nullptr);
        engine::Debug::SetEcho(true);
    }

    engine::PrefsStore store{std::filesystem::path()};
};

// A private folder for the running test, removed with this object.
class TempFolder {
public:
    TempFolder() {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        path = std::filesystem::temp_directory_path() /
               ("citydrive-store-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }

    std::filesystem::path path;
};

}  // namespace store_test
