#pragma once
// Shows the player's money ("N0" in the current culture) and is the one setter that clamps, shows and saves it.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/math/Vector3.h"

namespace engine {
class Label;
class TextMesh;
}  // namespace engine

namespace citydrive {

class MoneyLabelControl : public engine::Component {
public:
    // The last display created; cleared when it goes.
    static inline engine::Ref<MoneyLabelControl> Instance;

    bool showUiLabMoney = false;           // true: the world-text label with its pulse, false: the UI label
    engine::Ref<engine::TextMesh> labMoney;
    engine::Ref<engine::Label> MoneyLabel;

    int32_t curMoney() const { return money; }
    // Stores max(value, 0) (saturated to 32 bits), shows it and writes the secure "SMoney".
    void SetCurMoney(int64_t value);
    // SetCurMoney(the secure "SMoney", default 300).
    void UpdateMoneyFromPrefs();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::ClassBuilder<MoneyLabelControl>& c);

private:
    void StartPulse();
    void EndPulse();

    int32_t money = 0;
    float pulse = -1.0f;  // seconds into the label's pulse; negative when idle
    engine::Vector3 restScale = engine::Vector3::one();  // the label's own scale, put back when the pulse ends
};

}  // namespace citydrive
