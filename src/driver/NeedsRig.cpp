/*
 * Builds the food and motel windows, the pre-offer window and two full-screen overlays under one
 * HUD root, and leaves pointers to them in two components. The windows start inactive and the
 * overlays at alpha 0, so building shows nothing by itself. Labels with a translation key are
 * collected in lists, and each offer's button, price label and units go to an offer list.
 * Rider_Parameters::Start walks its lists once to fill in texts, prices and clicks, so the
 * building has to come before it.
 */
#include "driver/NeedsRig.h"

#include <span>
#include <string>
#include <vector>

#include "driver/Rider_Parameters.h"
#include "driver/Rider_Parameters_Events.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Toggle.h"
#include "ui/HudKit.h"

namespace citydrive {

using namespace engine;
using namespace HudKit;

namespace {

const Color PanelColour{0.09f, 0.12f, 0.17f, 1.0f};
const Color TextColour{0.78f, 0.81f, 0.86f, 1};
// A window uses the depths from its base upwards: the shop panel is at 60, its title and text at
// 61, the buttons at 62 and their captions at 63. The pre-offer window takes 80 to 83 and so lies
// above both shops.
constexpr int WindowDepth = 60;
constexpr int PreOfferDepth = 80;
constexpr int OverlayDepth = 200;  // over every other widget, the windows included

// `units` feeds both the "+5" on the button and the count the purchase is made with, so the two
// can't drift apart. `key` is the caption's translation key, while `name` only names the button
// widget.
struct Offer {
    const char* name;
    const char* key;
    int32_t units;
};
constexpr Offer FoodOffers[] = {{"Snack", "Food_Snack", 2}, {"Lunch", "Food_Lunch", 5}, {"Dinner", "Food_Dinner", 10}};
constexpr Offer MotelOffers[] = {{"Nap", "Motel_Nap", 2}, {"Rest", "Motel_Rest", 5}, {"Night", "Motel_Night", 10}};

// Besides making the label, this enters it with its key in the list given, which decides the
// component that holds it for translation: the shops use meters.LocLabel, the pre-offer window
// effects.LocText.
Label* Fixed(std::vector<LocalizationVariant>& labels, Transform& parent, const std::string& name, const Place& place,
             int fontSize, int depth, const char* key, const Color& colour = Color::white()) {
    Label* label = AddLabel(parent, name, place, fontSize, depth, TextAnchor::MiddleCenter, colour);
    label->SetText(key);  // until the component translates it
    labels.push_back({label, key});
    return label;
}

Sprite* Panel(Transform& hud, std::string_view name, const Vector2& size, int depth) {
    auto* panel = AddWidget<Sprite>(hud, std::string(name), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 10}, size}, depth);
    panel->spriteName = "ui_window";
    panel->color = PanelColour;
    // Inactive from the start; OpenFoodWindow and OpenMotelWindow switch the shop windows on.
    panel->gameObject().SetActive(false);
    return panel;
}

// A window of three offers: its title, a line of text, and a button per offer with its name and price.
GameObject* ShopWindow(Transform& hud, std::string_view name, const char* titleKey, const char* textKey,
                       std::span<const Offer, 3> offers, const Color& colour, Rider_Parameters& meters,
                       std::vector<ShopPosition>& positions) {
    Sprite* panel = Panel(hud, name, {760, 380}, WindowDepth);
    Transform& t = panel->transform();
    Fixed(meters.LocLabel, t, "Title", {{0.5f, 1}, {0.5f, 1}, {0, -18}, {700, 52}}, 36, WindowDepth + 1, titleKey,
          WindowGold);
    Label* text = Fixed(meters.LocLabel, t, "Text", {{0.5f, 1}, {0.5f, 1}, {0, -80}, {700, 60}}, 24,
                        WindowDepth + 1, textKey, TextColour);
    text->alignment = TextAnchor::UpperCenter;
    for (size_t i = 0; i < offers.size(); ++i) {
        const Offer& offer = offers[i];
        // Spreads the buttons evenly about the middle: i = 0, 1, 2 gives x = -240, 0, 240, and a
        // width of 216 leaves gaps of 24.
        const Place place{{0.5f, 0}, {0.5f, 0}, {-240.0f + 240.0f * float(i), 30}, {216, 170}};
        auto* button = AddWidget<Button>(t, offer.name, place, WindowDepth + 2);
        button->normalColor = button->color = colour;
        // The pressed shade is 70% of each colour channel with alpha kept: a red of 0.78 becomes
        // 0.546.
        button->pressedColor = {colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, colour.a};
        Transform& b = button->transform();
        Fixed(meters.LocLabel, b, "Caption", {{0.5f, 1}, {0.5f, 1}, {0, -14}, {200, 60}}, 26, WindowDepth + 3,
              offer.key);
        AddLabel(b, "Units", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 2}, {200, 34}}, 22, WindowDepth + 3,
                 TextAnchor::MiddleCenter, TextColour)
            ->SetText("+" + std::to_string(offer.units));
        // Left without text, and out of the translation list, because BindOffers writes the amount
        // once the catalog's unit cost is known. The currency sign is a label of its own, so that
        // write doesn't touch it.
        Label* price = AddLabel(b, "Price", {{0.5f, 0}, {0.5f, 0}, {0, 14}, {200, 44}}, 32, WindowDepth + 3);
        AddLabel(b, "Currency", {{0, 0}, {0, 0}, {12, 14}, {30, 44}}, 28, WindowDepth + 3, TextAnchor::MiddleLeft)
            ->SetText("$");
        // No click is attached here. BindOffers later binds the button with these units as the
        // argument, so pressing Lunch calls BuyFood(5).
        positions.push_back({button, price, offer.units});
    }
    return &panel->gameObject();
}

// A full-screen tint whose alpha the effects animate; `strength` is how much of the view it covers at alpha 1.
Sprite* Overlay(Transform& hud, std::string_view name, const Color& colour, float strength) {
    auto* overlay = AddWidget<Sprite>(hud, std::string(name), {}, OverlayDepth);
    FillParent(*overlay);
    overlay->color = colour;
    overlay->SetAlpha(0.0f);
    // The sprite covers its whole parent at the topmost depth, so as a raycast target it could
    // catch presses meant for the buttons below.
    overlay->raycastTarget = false;
    // Effects drive the sprite's own alpha between 0 and 1, and the group scales the result: with
    // a strength of 0.55, alpha 0.5 shows as 0.275. Full strength needs no group.
    if (strength < 1.0f) overlay->gameObject().AddComponent<CanvasGroup>()->alpha = strength;
    return overlay;
}

void BuildPreOffer(Transform& hud, Rider_Parameters& meters, Rider_Parameters_Events& effects) {
    Sprite* panel = Panel(hud, PreOfferWindowName, {640, 330}, PreOfferDepth);
    Transform& t = panel->transform();
    Fixed(effects.LocText, t, "Title", {{0.5f, 1}, {0.5f, 1}, {0, -18}, {600, 52}}, 34, PreOfferDepth + 1,
          "PreOffer_Title", WindowGold);
    Fixed(effects.LocText, t, "Text", {{0.5f, 1}, {0.5f, 1}, {0, -84}, {580, 90}}, 26, PreOfferDepth + 1,
          "PreOffer_Text", TextColour);
    auto* toggle = AddWidget<Toggle>(t, "DontShow", {{0, 0}, {0, 0}, {40, 116}, {40, 40}}, PreOfferDepth + 2);
    toggle->color = TextColour;
    // The listener keeps a Ref and looks it up at each change, so a toggle that outlives the
    // component does nothing. It ignores the bool it is given, because NeverShowPreOfferWindow
    // reads the toggle itself.
    const Ref<Rider_Parameters> owner(&meters);
    toggle->onValueChanged.AddListener([owner](bool) {
        if (Rider_Parameters* m = owner.get()) m->NeverShowPreOfferWindow();
    });
    Label* caption = Fixed(effects.LocText, t, "DontShowCaption", {{0, 0}, {0, 0}, {96, 116}, {380, 40}}, 24,
                           PreOfferDepth + 2, "PreOffer_DontShow", TextColour);
    caption->pivot = {0, 0.5f};
    caption->alignment = TextAnchor::MiddleLeft;
    // The click names its method as text, so a rename of ClosePreOfferWindow has to be repeated
    // here.
    Button* ok = AddButton(t, "OK", {{0.5f, 0}, {0.5f, 0}, {0, 24}, {220, 70}}, TakeGreen, effects,
                           "ClosePreOfferWindow", PreOfferDepth + 2);
    FillParent(*Fixed(effects.LocText, ok->transform(), "Caption", {}, 28, PreOfferDepth + 3, "OK"));
    effects.PreOfferWindow = &panel->gameObject();
    // NeverShowPreOfferWindow reaches the toggle through this field; while it is unset, "false" is
    // what gets stored.
    effects.OfferToggle = toggle;
}

}  // namespace

void BuildNeedsHud(Transform& hudRoot, Rider_Parameters& meters, Rider_Parameters_Events& effects) {
    // Both shops put their labels in the same translation list but their offers in separate ones,
    // since food and sleep have different unit costs and purchase methods.
    meters.FoodShopWindow = ShopWindow(hudRoot, FoodWindowName, "Food_Title", "Food_Text", FoodOffers,
                                       {0.78f, 0.45f, 0.12f, 1}, meters, meters.MenuPositionPrice);
    meters.MotelWindow = ShopWindow(hudRoot, MotelWindowName, "Motel_Title", "Motel_Text", MotelOffers,
                                    {0.40f, 0.30f, 0.66f, 1}, meters, meters.MotelPositionPrice);
    BuildPreOffer(hudRoot, meters, effects);
    // Hunger tints the view a sickly green and leaves it visible; the blackout is the eyes shut, over everything.
    effects.HungrySprite = Overlay(hudRoot, HungerOverlayName, {0.32f, 0.45f, 0.08f, 1}, 0.55f);
    effects.SleepSprite = Overlay(hudRoot, SleepOverlayName, Color::black(), 1.0f);
}

}  // namespace citydrive
