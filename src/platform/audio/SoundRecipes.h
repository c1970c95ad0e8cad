#pragma once
// How each sound of the bank is made; float samples at synth::Rate, mono.
#include <vector>

namespace engine::synth {

std::vector<float> EngineLoop();
std::vector<float> SkidLoop();
std::vector<float> SirenLoop();
std::vector<float> Horn();
std::vector<float> Tick();
std::vector<float> Click();
std::vector<float> Hit();
std::vector<float> Crash();
std::vector<float> Door();
std::vector<float> Coin();
// Station jingles 0, 1 and 2.
std::vector<float> Jingle(int station);

}  // namespace engine::synth
