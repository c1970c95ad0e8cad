#pragma once
// What the harnesses share. Each harness is one libFuzzer target: LLVMFuzzerTestOneInput gets one input, and a
// crash, a sanitizer report, a leak or a failed FUZZ_CHECK while handling it is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace fuzz {

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Mutes the engine log, which would print a line for each of the millions of damaged inputs. Called from each
// harness's LLVMFuzzerInitialize.
void Quiet();

// For the loaders that only read files: writes the input as `name` into a folder of this process's own, emptied
// first (loaders move damaged files aside and write defaults beside them), and gives its path. The folder goes
// when the process exits, or after a crash when the next harness starts.
std::filesystem::path WriteScratchFile(std::string_view name, std::string_view bytes);

// A property of the loader that does not hold: reported, then abort() so the fuzzer saves the input.
[[noreturn]] void Fail(const char* check, const char* file, int line);

}  // namespace fuzz

#define FUZZ_CHECK(condition) ((condition) ? void() : ::fuzz::Fail(#condition, __FILE__, __LINE__))
