/*
 * Shows the money on one of two labels and saves it to SecurePrefs. Start reads the saved amount
 * and passes it through SetCurMoney, so it is clamped, shown and written back like any other
 * change. On the world-text label a change also starts a pulse, which Update advances and EndPulse
 * closes by restoring restScale.
 */
#include "core/MoneyLabelControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "core/SavedKeys.h"
#include "core/SecurePrefs.h"
#include "core/Wallet.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/TextMesh.h"
#include "platform/text/Format.h"
#include "platform/ui/Label.h"

namespace citydrive {
namespace {

constexpr float PulseSeconds = 0.3f;
constexpr float PulseGrowth = 0.25f;  // extra scale at the height of the pulse

}  // namespace

void MoneyLabelControl::SetCurMoney(int64_t value) {
    // Clamped in 64 bits before the cast, so 3000000000 becomes 2147483647 instead of wrapping,
    // and -5 becomes 0.
    money = static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
    std::string text = engine::FormatN0(money);
    if (showUiLabMoney) {
        if (engine::TextMesh* label = labMoney.get()) {
            label->text = std::move(text);
            StartPulse();
        }
    } else if (engine::Label* label = MoneyLabel.get()) {
        label->SetText(std::move(text));
    }
    // Saved even when there is no label to show it on.
    SecurePrefs::SetInt(keys::Money, money);
}

void MoneyLabelControl::UpdateMoneyFromPrefs() {
    SetCurMoney(SecurePrefs::GetInt(keys::Money, Wallet::DisplayDefault));
}

void MoneyLabelControl::Awake() { Instance = this; }

void MoneyLabelControl::Start() { UpdateMoneyFromPrefs(); }

void MoneyLabelControl::Update() {
    if (pulse < 0.0f) return;
    engine::TextMesh* label = labMoney.get();
    // With the label gone there is no scale to restore, so the pulse just goes idle.
    if (!label) {
        pulse = -1.0f;
        return;
    }
    // Real time, so the amount still pulses on the pause page.
    pulse += engine::Time::unscaledDeltaTime();
    if (pulse >= PulseSeconds) {
        EndPulse();
        return;
    }
    // Half a sine wave: at 0.15 s the sine is 1 and the label is 1.25 times its rest size, and it
    // returns to that size towards 0.3 s.
    const float growth = 1.0f + PulseGrowth * std::sin(std::numbers::pi_v<float> * pulse / PulseSeconds);
    label->transform().SetLocalScale(restScale * growth);
}

void MoneyLabelControl::OnDestroy() {
    EndPulse();
    // A display created later may have taken over Instance, and that one must stay.
    if (Instance.get() == this) Instance.reset();
}

// Needs a live labMoney, which SetCurMoney checks before the call.
void MoneyLabelControl::StartPulse() {
    // A change during a pulse restarts it from the label's own scale, not from the enlarged one.
    if (pulse < 0.0f) restScale = labMoney->transform().localScale();
    pulse = 0.0f;
}

void MoneyLabelControl::EndPulse() {
    engine::TextMesh* label = labMoney.get();
    if (pulse >= 0.0f && label) label->transform().SetLocalScale(restScale);
    pulse = -1.0f;
}

void MoneyLabelControl::Reflect(engine::ClassBuilder<MoneyLabelControl>& c) {
    c.Field("showUiLabMoney", &MoneyLabelControl::showUiLabMoney)
        .Property<int>(
            "curMoney", [](MoneyLabelControl& m) { return int(m.curMoney()); },
            [](MoneyLabelControl& m, int value) { m.SetCurMoney(value); })
        .Method("UpdateMoneyFromPrefs", &MoneyLabelControl::UpdateMoneyFromPrefs);
}

}  // namespace citydrive
