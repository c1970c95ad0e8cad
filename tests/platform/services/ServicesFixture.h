/*
 * Gives each services test a known starting state and control over when callbacks run. GoogleTest
 * builds a new fixture object per test, so the scratch folder exists before SetUp and is deleted
 * after TearDown, while Pump and Pending act on the main queue shared by the whole process.
 */
#pragma once
// Shared set-up for the services tests: every facade at its defaults before and after each test, a quiet log,
// and a scratch folder that is removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/ServiceQueue.h"
#include "platform/services/Services.h"

namespace engine::test {

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string. If it
        // fails, root stays empty and SetUp reports it.
        std::string pattern = (std::filesystem::temp_directory_path() / "citydrive-services-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }
    // A copy would delete the folder while the original still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    std::filesystem::path operator/(const std::string& name) const { return root / name; }

private:
    std::filesystem::path root;
};

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    // Binary mode keeps a '\r' at the end of a line. A file that cannot be opened gives an empty
    // vector.
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void WriteFile(const std::filesystem::path& file, const std::string& content) {
    std::ofstream out(file, std::ios::binary);
    out << content;
}

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        Services::ResetForTests();
        // A fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_FALSE(scratch.path().empty()) << "could not create a scratch folder";
    }
    void TearDown() override { Services::ResetForTests(); }

    static int Pump() { return ServiceQueue::Main().Pump(); }
    static std::size_t Pending() { return ServiceQueue::Main().Pending(); }

    ScratchDir scratch;
};

}  // namespace engine::test
