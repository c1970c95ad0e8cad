/*
 * Looks up engine torque and gear ratios for the vehicle controller and fills in two ready-made
 * drivetrains. Lookups hold the end values outside their range, so callers need no range checks of
 * their own.
 */
#include "platform/vehicle/EngineSettings.h"

#include <algorithm>

namespace engine {

float EngineSettings::TorqueAt(float rpm) const {
    if (torqueCurve.empty()) return 0;
    if (rpm <= torqueCurve.front().rpm) return torqueCurve.front().torque;
    // The first point at or above rpm closes the segment. With the Car curve, 3500 rpm lies
    // halfway between 2500 and 4500, giving 120 + 10 * 1000 / 2000 = 125.
    for (std::size_t i = 1; i < torqueCurve.size(); ++i) {
        const TorquePoint& a = torqueCurve[i - 1];
        const TorquePoint& b = torqueCurve[i];
        if (rpm <= b.rpm) {
            float span = b.rpm - a.rpm;
            return span <= 0 ? b.torque : a.torque + (b.torque - a.torque) * (rpm - a.rpm) / span;
        }
    }
    return torqueCurve.back().torque;
}

float EngineSettings::GearRatio(int gear) const {
    // Without this return the clamp below would get an upper bound of -1, under its lower one.
    if (gearRatios.empty()) return 1;
    return gearRatios[std::size_t(std::clamp(gear, 0, gearCount() - 1))];
}

EngineSettings EngineSettings::Car() {
    EngineSettings s;
    s.torqueCurve = {{800, 90}, {2500, 120}, {4500, 130}, {6000, 118}, {7000, 100}};
    s.minRPM = 800;
    s.maxRPM = 7000;
    s.gearRatios = {3.4f, 2.1f, 1.45f, 1.1f, 0.9f};
    s.reverseRatio = 3.2f;
    s.finalDrive = 3.6f;
    // An upshift at 6000 from 3.4 to 2.1 lands near 3706 rpm, above shiftDownRPM, so the gearbox
    // does not drop straight back.
    s.shiftUpRPM = 6000;
    s.shiftDownRPM = 2800;
    s.shiftTime = 0.25f;
    s.brakeTorque = 2000;
    s.handbrakeTorque = 3000;
    s.engineBrakeTorque = 60;
    s.dragArea = 0.4f;
    return s;
}

EngineSettings EngineSettings::Truck() {
    EngineSettings s;
    s.torqueCurve = {{600, 330}, {1200, 420}, {1800, 430}, {2500, 380}, {3000, 320}};
    s.minRPM = 600;
    s.maxRPM = 3000;
    s.gearRatios = {4.8f, 3.0f, 2.0f, 1.4f, 1.0f, 0.8f};
    s.reverseRatio = 4.5f;
    s.finalDrive = 3.0f;
    s.shiftUpRPM = 2500;
    s.shiftDownRPM = 1200;
    s.shiftTime = 0.5f;
    s.rpmResponse = 5;
    s.brakeTorque = 6000;
    s.handbrakeTorque = 8000;
    s.engineBrakeTorque = 150;
    s.dragArea = 2.5f;
    s.maxReverseSpeed = 20;
    return s;
}

}  // namespace engine
