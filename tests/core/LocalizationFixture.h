#pragma once
// A fresh engine (and with it an empty memory-only preference store) and an unloaded localisation table per test;
// the device speaks English unless a test says otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Languages.h"
#include "core/LocalizationLanguage.h"
#include "core/Localizator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/text/Language.h"

namespace loc_test {

using citydrive::Language;

// The checkout's data folder, where the shipped localisation file lives.
inline std::filesystem::path DataFolder() {
#ifdef GAME_DATA_DIR
    return GAME_DATA_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "data";
#endif
}

// A file declaring English as "en" and Russian as "ru" around the given lines.
inline std::string Wrap(const std::string& lines) {
    return "<body><Languages><English tag=\"en\"/><Russian tag=\"ru\"/></Languages><Text>" + lines +
           "</Text></body>";
}

class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        engine::Debug::SetEcho(false);
        engine::Device::SetSystemLanguage(engine::SystemLanguage::English);
        citydrive::Localizator::Unload();
    }
    ~LocalizationTest() override {
        citydrive::Localizator::Unload();
        engine::Device::SetSystemLanguage(engine::SystemLanguage::English);
        engine::Debug::SetEcho(true);
    }

    // As a scene has it: file and languages in place before it wakes.
    citydrive::LocalizationLanguage* MakeLanguage(std::string text,
                                                  std::vector<Language> langs = {Language::English,
                                                                                 Language::Russian}) {
        engine::Engine::BuildScope hold(engine);
        auto* language = engine.CreateObject("Localization")->AddComponent<citydrive::LocalizationLanguage>();
        language->text = std::move(text);
        language->langs = std::move(langs);
        return language;
    }

    engine::Engine engine;
};

}  // namespace loc_test
