/*
 * Redirects XDG_CONFIG_HOME and XDG_DATA_HOME to a fresh temporary folder for the length of one
 * test. The constructor does the redirecting, so members of a derived fixture can already build
 * paths from the folder; the destructor puts the old values back and deletes the tree.
 */
#pragma once
// A scratch folder that stands in for the user's config and data folders while a test runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace desktoptest {

namespace fs = std::filesystem;

class ScratchFolders : public ::testing::Test {
protected:
    ScratchFolders() {
        std::string pattern = (fs::temp_directory_path() / "citydrive-desktop-XXXXXX").string();
        // mkdtemp creates the folder and replaces the X's inside the string itself, so pattern
        // then holds the real name. On failure root stays empty.
        if (::mkdtemp(pattern.data())) root = pattern;
        // Both old values must be kept before the setenv calls below overwrite them.
        Keep("XDG_CONFIG_HOME");
        Keep("XDG_DATA_HOME");
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        engine::Debug::SetEcho(false);
    }
    ~ScratchFolders() override {
        engine::Debug::SetEcho(true);
        for (const auto& [name, value] : saved)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
        // With an error code remove_all reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        if (!root.empty()) fs::remove_all(root, ec);
    }

    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Write(const fs::path& file, const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    // Files in the folder whose name starts with the prefix.
    static std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
        std::vector<fs::path> out;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
        return out;
    }

    fs::path root;

private:
    void Keep(const std::string& name) {
        const char* value = std::getenv(name.c_str());
        saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    // nullopt marks a variable that was not set, so it is unset again and not left as an empty
    // string.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace desktoptest
