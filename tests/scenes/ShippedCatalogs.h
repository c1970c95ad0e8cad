#pragma once
// The catalogs the game ships, loaded once for the whole test run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/Catalogs.h"

namespace citydrive {

inline std::shared_ptr<Catalogs> ShippedCatalogs() {
    static std::shared_ptr<Catalogs> catalogs = [] {
        std::string error;
        auto loaded = Catalogs::Load(std::filesystem::path(GAME_DATA_DIR) / Catalogs::FileName, error);
        EXPECT_TRUE(loaded) << error;
        return loaded ? std::make_shared<Catalogs>(std::move(*loaded)) : nullptr;
    }();
    return catalogs;
}

}  // namespace citydrive
