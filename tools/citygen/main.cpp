/*
 * Turns a seed from the command line into a layout held in memory, then writes it to disk in one
 * call.
 */
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <CLI/CLI.hpp>

#include "CityGenerator.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes the city layout file"};
    std::uint64_t seed = 1;
    std::string out = "data/city.json";
    app.add_option("--seed", seed, "Layout seed");
    app.add_option("--out", out, "Output file");
    CLI11_PARSE(app, argc, argv);

    std::string text = citygen::GenerateCityJson(seed);
    // Binary mode stops newline translation, so the file holds exactly the generated bytes on
    // Windows too.
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the check below also catches late failures such as a full
    // disk.
    file.close();
    if (!file) {
        std::fprintf(stderr, "citygen: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
