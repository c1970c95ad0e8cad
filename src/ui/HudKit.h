#pragma once
// Building blocks of the HUD screens: widgets placed by anchor, pivot, position and size, labels and buttons.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/text/TextAnchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Widget.h"

namespace citydrive::HudKit {

// The colours the city's windows share: the gold of their titles and figures, the green of the button that takes
// an offer.
inline const engine::Color WindowGold{1.0f, 0.82f, 0.25f, 1};
inline const engine::Color TakeGreen{0.18f, 0.62f, 0.26f, 1};

// Where a widget sits in its parent's rectangle: both anchors at `anchor`, so its size is `size`.
struct Place {
    engine::Vector2 anchor;
    engine::Vector2 pivot;
    engine::Vector2 position;
    engine::Vector2 size;
};

// An empty object under `parent`, made by the parent's engine.
engine::GameObject* NewChild(engine::Transform& parent, const std::string& name);

template <class W>
W* AddWidget(engine::Transform& parent, const std::string& name, const Place& place, int depth = 0) {
    W* w = NewChild(parent, name)->AddComponent<W>();
    w->anchorMin = w->anchorMax = place.anchor;
    w->pivot = place.pivot;
    w->anchoredPosition = place.position;
    w->sizeDelta = place.size;
    w->depth = depth;
    return w;
}

// Stretches the widget over its whole parent.
void FillParent(engine::Widget& w);

engine::Label* AddLabel(engine::Transform& parent, const std::string& name, const Place& place, int fontSize,
                        int depth, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                        const engine::Color& colour = engine::Color::white());

// A button in `colour`, darker while pressed, that calls `method` on `target` when clicked.
engine::Button* AddButton(engine::Transform& parent, const std::string& name, const Place& place,
                          const engine::Color& colour, engine::Component& target, const char* method, int depth);

// Turns a dashboard needle to `degrees` about its depth axis, keeping its other angles. A sprite needle draws the
// same angle, since widgets draw by their own rotation rather than their transform's.
void TurnNeedle(engine::Transform& needle, float degrees);

// Shows `key` until the label's own LocalizedUILabel translates it when it starts.
void Localize(engine::Label& label, const char* key);

}  // namespace citydrive::HudKit
