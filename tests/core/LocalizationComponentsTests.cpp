/*
 * Tests the components that choose the game's language, save the choice in PlayerPrefs and write
 * translated texts to labels and billboards. Most tests build their objects inside a BuildScope so
 * that fields are set before the components wake, run a frame to let them start, and then compare
 * labels, sprites, saved keys and captured log lines. A language starts from the device or the
 * saved index, reaches LocalizationLanguage, and is moved on by LanguageChanger, which refreshes
 * the labels under one parent. Device language, the text table and forced random numbers are
 * static state, so the fixtures reset them between tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "LocalizationFixture.h"
#include "core/FixedLanguageTexts.h"
#include "core/LanguageChanger.h"
#include "core/LocalizationLanguage.h"
#include "core/LocalizedUILabel.h"
#include "core/SavedKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"

namespace {

using citydrive::Language;
using citydrive::LanguageChanger;
using citydrive::LocalizationLanguage;
using citydrive::LocalizedUILabel;
using engine::GameObject;
using engine::Label;
using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using engine::SystemLanguage;
namespace keys = citydrive::keys;

// The two tips have no German text, and no line has the key "Use", which the label test relies on
// to get the not-found text.
const std::string kFile =
    R"(<body><Languages><English tag="en"/><Russian tag="ru"/><German tag="de"/></Languages><Text>)"
    R"(<Line text="Garazh"><en>Garage</en><ru>Гараж</ru><de>Werkstatt</de></Line>)"
    R"(<Line text="Yes"><en>Yes</en><ru>Да</ru><de>Ja</de></Line>)"
    R"(<Line text="Tip1"><en>Refuel often</en><ru>Чаще заправляйтесь</ru></Line>)"
    R"(<Line text="Tip2"><en>Mind the lights</en><ru>Следите за светофорами</ru></Line>)"
    "</Text></body>";

// Stands in for a driving chooser, which refreshes its own texts after a language change.
class ChooserStub : public engine::Component {
public:
    // Counts calls, so a test can tell one refresh per language change from none or several.
    int refreshes = 0;
    void UpdateLocLabels() { ++refreshes; }
    static void Reflect(engine::ClassBuilder<ChooserStub>& c) {
        // This class is local to the file, so LanguageChanger can't name it and has to reach the
        // method through its registered name. The string must therefore stay equal to the name the
        // changer asks for.
        c.Method("UpdateLocLabels", &ChooserStub::UpdateLocLabels);
    }
};

// Stands in for the social panel, whose reward sum the not-enough-money offer shows.
class SocialStub : public engine::Component {
public:
    int plusMoney = 0;
    // Registered by name for the same reason as the chooser's method: the offer can't know this
    // type, yet reads its sum.
    static void Reflect(engine::ClassBuilder<SocialStub>& c) { c.Field("plusMoney", &SocialStub::plusMoney); }
};

class LocalizationComponentsTest : public loc_test::LocalizationTest {
protected:
    // Forced numbers are static, so one left unused by a test would otherwise be drawn by a later
    // test.
    ~LocalizationComponentsTest() override { engine::Random::ClearForced(); }

    Label* MakeLabel(const std::string& name, const std::string& text, GameObject* parent = nullptr) {
        GameObject* o = engine.CreateObject(name);
        if (parent) o->transform().SetParent(&parent->transform(), false);
        Label* label = o->AddComponent<Label>();
        label->SetText(text);
        return label;
    }
    // A label whose design text is its key.
    Label* MakeLocalizedLabel(const std::string& key, GameObject* parent = nullptr) {
        Label* label = MakeLabel(key, key, parent);
        // Added after the text is set, because the component takes its key from the label's text.
        label->gameObject().AddComponent<LocalizedUILabel>();
        return label;
    }
    LanguageChanger* MakeChanger(std::vector<std::string> flags, GameObject* labels) {
        // Holds back waking until the function returns, so the changer finds its flags, image,
        // parent and choosers in place when it wakes.
        engine::Engine::BuildScope hold(engine);
        GameObject* o = engine.CreateObject("LanguageButton");
        // This pointer and the two choosers are overwritten by each call, so the fixture's fields
        // describe the changer made last.
        flagImage = o->AddComponent<engine::Sprite>();
        ctc = o->AddComponent<ChooserStub>();
        carMode = o->AddComponent<ChooserStub>();
        auto* changer = o->AddComponent<LanguageChanger>();
        changer->flags = std::move(flags);
        changer->textureCurrentLang = flagImage;
        changer->parentAllLabels = labels;
        changer->_CTC = ctc;
        changer->_typeCarModeToggle = carMode;
        return changer;
    }
    // Both keys are needed: the saved index counts only while LanguageMapped is 1. Call this
    // before creating the component that should read it.
    static void SaveLanguage(int index) {
        PlayerPrefs::SetInt(keys::LanguageMapped, 1);
        PlayerPrefs::SetInt(keys::CurrentLanguage, index);
    }
    void Frames(int n = 1) { engine.RunFrames(n); }

    engine::Sprite* flagImage = nullptr;
    ChooserStub* ctc = nullptr;
    ChooserStub* carMode = nullptr;
};

struct MappingCase {
    const char* name;
    SystemLanguage system;
    std::vector<Language> langs;
    // An empty optional leaves the key unwritten, which differs from writing 0.
    std::optional<int> savedFlag, savedIndex;
    int expectedIndex;
    Language expectedLanguage;
};

// On a first run the device language is looked up in the offered list: a Russian device with
// {English, Russian} gives index 1, and a language not offered gives index 0. Once the flag is 1,
// the saved index decides. An index outside the list, such as 5 or -1, is kept as it is while the
// language reads English.
TEST_F(LocalizationComponentsTest, LanguageComesFromTheDeviceOnceThenFromTheSavedIndex) {
    using L = Language;
    const MappingCase cases[] = {
        {"first run, device language offered", SystemLanguage::Russian, {L::English, L::Russian}, {}, {}, 1,
         L::Russian},
        {"first run, device language not offered", SystemLanguage::German, {L::English, L::Russian}, {}, {}, 0,
         L::English},
        {"first run, first offer is not English", SystemLanguage::Chinese, {L::Russian, L::English}, {}, {}, 0,
         L::Russian},
        {"first run, a Croatian device", SystemLanguage::Croatian, {L::English, L::SerboCroatian}, {}, {}, 1,
         L::SerboCroatian},
        {"first run, nothing offered", SystemLanguage::Russian, {}, {}, {}, 0, L::English},
        {"a flag other than 1 is a first run", SystemLanguage::English, {L::English, L::Russian}, 0, 1, 0,
         L::English},
        {"the saved index beats the device", SystemLanguage::English, {L::English, L::Russian}, 1, 1, 1,
         L::Russian},
        {"a saved index past the list", SystemLanguage::Russian, {L::English, L::Russian}, 1, 5, 5, L::English},
        {"a negative saved index", SystemLanguage::Russian, {L::English, L::Russian}, 1, -1, -1, L::English},
    };
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the flag at 1 and an index behind, which would turn a first run
        // into a later one.
        PlayerPrefs::DeleteAll();
        if (c.savedFlag) PlayerPrefs::SetInt(keys::LanguageMapped, *c.savedFlag);
        if (c.savedIndex) PlayerPrefs::SetInt(keys::CurrentLanguage, *c.savedIndex);
        engine::Device::SetSystemLanguage(c.system);
        LocalizationLanguage* language = MakeLanguage(kFile, c.langs);
        // Components of earlier cases are still in the engine, so this also requires the newest
        // one to take over Instance.
        EXPECT_EQ(LocalizationLanguage::Instance.get(), language);
        // changerLang holds the flag as it was read on waking, 0 when unset, while the stored flag
        // checked below has become 1.
        EXPECT_EQ(language->changerLang, c.savedFlag.value_or(0));
        EXPECT_EQ(language->curLang, c.expectedIndex);
        EXPECT_EQ(language->currentLanguge, c.expectedLanguage);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::LanguageMapped), 1);
        // The default of 99 tells a key that was never written from a saved index of 0.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::CurrentLanguage, 99), c.expectedIndex);
    }
}

TEST_F(LocalizationComponentsTest, TheLanguageButtonCyclesSavesAndWrapsToTheFirst) {
    LocalizationLanguage* language = MakeLanguage(kFile, {Language::English, Language::Russian, Language::German});
    GameObject* screen = engine.CreateObject("Settings");
    Label* title = MakeLocalizedLabel("Garazh", screen);
    LanguageChanger* changer = MakeChanger({"flag_en", "flag_ru", "flag_de"}, screen);
    auto* button = engine.CreateObject("Button")->AddComponent<engine::Button>();
    // The handler is bound by its name, so Click() also proves that LanguageChanger registers the
    // method.
    button->onClick.AddBinding(changer, "ChangeLanguageButton_Click");
    Frames();
    EXPECT_EQ(LanguageChanger::Instance.get(), changer);
    EXPECT_EQ(flagImage->spriteName, "flag_en");
    EXPECT_EQ(title->text(), "Garage");

    struct Step {
        int index;
        Language language;
        const char* flag;
        const char* title;
    };
    // With three languages each click moves to (index + 1) % 3, so the third click goes from 2
    // back to 0.
    const Step steps[] = {
        {1, Language::Russian, "flag_ru", "Гараж"},
        {2, Language::German, "flag_de", "Werkstatt"},
        {0, Language::English, "flag_en", "Garage"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.index);
        // No frame runs after the click, so flag, labels and saved index all have to change within
        // the call.
        button->Click();
        EXPECT_EQ(changer->curLang, step.index);
        EXPECT_EQ(language->currentLanguge, step.language);
        EXPECT_EQ(flagImage->spriteName, step.flag);
        EXPECT_EQ(title->text(), step.title);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::CurrentLanguage, 99), step.index);
    }
    // One refresh comes from the changer's start and three from the clicks.
    EXPECT_EQ(ctc->refreshes, 4);
    EXPECT_EQ(carMode->refreshes, 4);
}

TEST_F(LocalizationComponentsTest, LabelsUnderTheParentFollowTheLanguageHiddenOrNot) {
    // Saved before the language component exists, since the index is read when that component
    // wakes. Index 1 is Russian in the default list.
    SaveLanguage(1);
    MakeLanguage(kFile);
    GameObject* screen = engine.CreateObject("Settings");
    Label* visible = MakeLocalizedLabel("Yes", screen);
    Label* missing = MakeLocalizedLabel("Use", screen);
    GameObject* hiddenPanel = engine.CreateObject("Hidden");
    hiddenPanel->transform().SetParent(&screen->transform(), false);
    // Made inactive before its label is created, so that label hasn't started when the changer
    // translates it.
    hiddenPanel->SetActive(false);
    Label* hidden = MakeLocalizedLabel("Garazh", hiddenPanel);
    Label* elsewhere = MakeLocalizedLabel("Garazh");
    LanguageChanger* changer = MakeChanger({"flag_en", "flag_ru"}, screen);

    LogCapture log;
    Frames();
    // The three are visible, missing and hidden. The label named elsewhere lies outside the parent
    // and isn't counted, though it still translates itself on starting.
    EXPECT_EQ(log.Count("Найдено переводимых лейблов: 3"), 1);
    EXPECT_EQ(changer->curLang, 1);
    EXPECT_EQ(visible->text(), "Да");
    EXPECT_EQ(hidden->text(), "Гараж");
    EXPECT_EQ(missing->text(), "String not found (dl: False)string Use");
    EXPECT_EQ(elsewhere->text(), "Гараж");

    // Index 1 is the last of two languages, so this click wraps to English.
    changer->ChangeLanguageButton_Click();
    EXPECT_EQ(visible->text(), "Yes");
    EXPECT_EQ(hidden->text(), "Garage");
    EXPECT_EQ(elsewhere->text(), "Гараж") << "only labels under the parent are refreshed";

    // Translated before it ever started: its start must not take the translation for its key.
    hiddenPanel->SetActive(true);
    Frames();
    // By now the label shows "Garage". Had its start read the key from the text, keyString would
    // be "Garage" and later lookups would fail.
    EXPECT_EQ(hidden->gameObject().GetComponent<LocalizedUILabel>()->keyString, "Garazh");
    EXPECT_EQ(hidden->text(), "Garage");
}

// With two flags the valid indices are 0 and 1, so 2, 7 and -1 all start the button at 0. The
// click then has to lead to 1, which shows that the index itself was corrected and not just the
// picture.
TEST_F(LocalizationComponentsTest, ASavedIndexWithoutAFlagReadsAsTheFirst) {
    MakeLanguage(kFile);
    GameObject* screen = engine.CreateObject("Settings");
    for (int saved : {2, 7, -1}) {
        SCOPED_TRACE(saved);
        SaveLanguage(saved);
        LanguageChanger* changer = MakeChanger({"flag_en", "flag_ru"}, screen);
        Frames();
        EXPECT_EQ(changer->curLang, 0);
        EXPECT_EQ(flagImage->spriteName, "flag_en");
        changer->ChangeLanguageButton_Click();
        EXPECT_EQ(changer->curLang, 1);
        EXPECT_EQ(flagImage->spriteName, "flag_ru");
    }
}

// The click steps through the languages, not the flags: index 0 goes to 1 and the language becomes
// Russian. There is no flag at 1, so the first is shown and one line is logged.
TEST_F(LocalizationComponentsTest, FewerFlagsThanLanguagesShowTheFirstFlag) {
    LocalizationLanguage* language = MakeLanguage(kFile, {Language::English, Language::Russian});
    LanguageChanger* changer = MakeChanger({"flag_en"}, engine.CreateObject("Settings"));
    Frames();
    LogCapture log;
    changer->ChangeLanguageButton_Click();
    EXPECT_EQ(language->currentLanguge, Language::Russian);
    EXPECT_EQ(flagImage->spriteName, "flag_en");
    EXPECT_EQ(log.Count("no flag for language 1"), 1);
}

// Nothing here creates a LocalizationLanguage, and the changer gets only its flags. Labels have to
// keep their design text, and each absent reference must be logged once.
TEST_F(LocalizationComponentsTest, MissingPiecesAreReportedNotFatal) {
    GameObject* screen = engine.CreateObject("Settings");
    Label* title = MakeLocalizedLabel("Garazh", screen);
    LanguageChanger* changer;
    {
        engine::Engine::BuildScope hold(engine);
        changer = engine.CreateObject("LanguageButton")->AddComponent<LanguageChanger>();
        changer->flags = {"flag_en"};
    }
    LogCapture log;
    Frames();
    EXPECT_EQ(title->text(), "Garazh");
    EXPECT_EQ(log.Count("WARNING!!! LocalizationLanguage NOT FOUND!"), 1);
    EXPECT_EQ(log.Count("parentAllLabels is not set"), 1);
    EXPECT_EQ(log.Count("_CTC is not set"), 1);
    EXPECT_EQ(log.Count("_typeCarModeToggle is not set"), 1);

    changer->ChangeLanguageButton_Click();
    title->gameObject().GetComponent<LocalizedUILabel>()->UpdateLabel();
    EXPECT_EQ(title->text(), "Garazh");
    EXPECT_EQ(log.Count("no languages to change to"), 1);
    // The capture stays open, so the counts are running totals: one warning from the starting
    // frame and one from the two calls above.
    EXPECT_EQ(log.Count("WARNING!!! LocalizationLanguage NOT FOUND!"), 2);
}

// The choice follows the device language, not the game's, and no LocalizationLanguage is needed.
// Ukrainian is included to show that it gets the English words.
TEST_F(LocalizationComponentsTest, RewardWindowPicksRussianOnlyOnARussianDevice) {
    struct Case {
        SystemLanguage system;
        const char* success;
        const char* otherGames;
        const char* socialButton;
    };
    const Case cases[] = {
        {SystemLanguage::Russian, "Позравляем!\r\nВам начислено вознаграждение:", "Взгляни на наши другие игры",
         "ТВИТНУТЬ"},
        {SystemLanguage::English, "Congratulations!\r\nYour reward:", "Look at my games", "TWIT"},
        {SystemLanguage::Ukrainian, "Congratulations!\r\nYour reward:", "Look at my games", "TWIT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.system));
        engine::Device::SetSystemLanguage(c.system);
        citydrive::TranslateRewardWindowWords* window;
        {
            engine::Engine::BuildScope hold(engine);
            window = engine.CreateObject("RewardWindow")->AddComponent<citydrive::TranslateRewardWindowWords>();
            window->success = MakeLabel("success", "");
            window->otherGamesText = MakeLabel("otherGamesText", "");
            window->socialButton = MakeLabel("socialButton", "");
            window->amount = MakeLabel("amount", "");
            window->amount2 = MakeLabel("amount2", "");
        }
        Frames();
        EXPECT_EQ(window->success->text(), c.success);
        EXPECT_EQ(window->otherGamesText->text(), c.otherGames);
        EXPECT_EQ(window->socialButton->text(), c.socialButton);
        // No reward sum has been saved yet, so the amount reads as 0.
        EXPECT_EQ(window->amount->text(), "+ 0");
        EXPECT_EQ(window->amount2->text(), "+ 0");
    }

    PlayerPrefs::SetInt(keys::RewardedSum, 250);
    // Built without a BuildScope and with the other labels left unset: the sum has to appear once
    // the frame has run, and unset labels must be tolerated.
    auto* window = engine.CreateObject("RewardWindow")->AddComponent<citydrive::TranslateRewardWindowWords>();
    window->amount2 = MakeLabel("amount2", "");
    Frames();
    EXPECT_EQ(window->amount2->text(), "+ 250");
}

TEST_F(LocalizationComponentsTest, NotEnoughMoneyOfferShowsTheSocialReward) {
    auto* social = engine.CreateObject("Social")->AddComponent<SocialStub>();
    social->plusMoney = 500;
    citydrive::TransletedNeHvataet* offer;
    {
        engine::Engine::BuildScope hold(engine);
        offer = engine.CreateObject("Offer")->AddComponent<citydrive::TransletedNeHvataet>();
        offer->socialControl = social;
        offer->rewardPlus = MakeLabel("plus", "");
        offer->reward = MakeLabel("sum", "");
    }
    Frames();
    EXPECT_EQ(offer->rewardPlus->text(), "+500$");
    EXPECT_EQ(offer->reward->text(), "500$");

    LogCapture log;
    // Start() is called by hand because the component has already started. Without a social panel
    // it must leave the label alone and log one warning.
    offer->socialControl = nullptr;
    offer->reward->SetText("unchanged");
    offer->Start();
    EXPECT_EQ(offer->reward->text(), "unchanged");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(LocalizationComponentsTest, TipIsOneRandomKeyInTheCurrentLanguageOnBothLabels) {
    SaveLanguage(1);
    MakeLanguage(kFile);
    citydrive::TranslateTips* tips;
    {
        engine::Engine::BuildScope hold(engine);
        tips = engine.CreateObject("Tips")->AddComponent<citydrive::TranslateTips>();
        tips->Key = {"Tip1", "Tip2"};
        tips->lab_Podskazka = MakeLabel("tip", "");
        tips->lab_Podskazka_2 = MakeLabel("tip2", "");
    }
    // Queued before the frame, since the tip is drawn on starting. Index 1 picks "Tip2", and both
    // labels must show that same tip.
    engine::Random::PushForcedInt(1);
    Frames();
    EXPECT_EQ(tips->lab_Podskazka->text(), "Следите за светофорами");
    EXPECT_EQ(tips->lab_Podskazka_2->text(), "Следите за светофорами");

    LogCapture log;
    // With no keys there is nothing to draw from, so the labels keep the previous tip and one line
    // is logged.
    tips->Key.clear();
    tips->Start();
    EXPECT_EQ(tips->lab_Podskazka->text(), "Следите за светофорами");
    EXPECT_EQ(log.Count("no tip keys"), 1);
}

TEST_F(LocalizationComponentsTest, BillboardsShowTheRussianHalfOnlyOnARussianDevice) {
    for (auto [system, x] : {std::pair{SystemLanguage::Russian, 0.5f}, std::pair{SystemLanguage::English, 0.0f},
                             std::pair{SystemLanguage::German, 0.0f}}) {
        SCOPED_TRACE(int(system));
        engine::Device::SetSystemLanguage(system);
        auto material = std::make_shared<engine::Material>("Billboard");
        // Starts from values that are neither result: x must be overwritten with 0.5 or 0, and y
        // must stay 0.25.
        material->mainTextureOffset = {0.3f, 0.25f};
        auto* billboards = engine.CreateObject("Billboards")->AddComponent<citydrive::ReklamaTranslate>();
        // The null entry checks that an empty slot in the list is skipped.
        billboards->materials = {material, nullptr};
        Frames();
        EXPECT_FLOAT_EQ(material->mainTextureOffset.x, x);
        EXPECT_FLOAT_EQ(material->mainTextureOffset.y, 0.25f);
    }
}

}  // namespace
