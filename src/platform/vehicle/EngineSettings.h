#pragma once
// The drivetrain of a vehicle controller: engine torque over rpm, gearbox, brakes. Plain data with presets; the
// controller reads it every step, so changes take effect at once.
#include <vector>

namespace engine {

struct TorquePoint {
    float rpm = 0;
    float torque = 0;  // N*m at full throttle
};

struct EngineSettings {
    // Full-throttle torque, sorted by rpm; linear between points, flat beyond the ends.
    std::vector<TorquePoint> torqueCurve;
    float minRPM = 800;    // idle
    float maxRPM = 7000;   // rev limiter: no drive torque at or above it
    // Forward gears, first gear first; the reverse gear drives at reverseRatio.
    std::vector<float> gearRatios;
    float reverseRatio = 3.2f;
    float finalDrive = 3.6f;
    // The automatic gearbox shifts up above shiftUpRPM and down below shiftDownRPM; a shift cuts the drive for
    // shiftTime seconds.
    float shiftUpRPM = 6000;
    float shiftDownRPM = 2800;
    float shiftTime = 0.25f;
    // How fast the engine speed follows its target, per second (higher is snappier).
    float rpmResponse = 8;
    // Per wheel at full pedal: service brakes on every wheel, the handbrake on the wheels that take it.
    float brakeTorque = 2000;
    float handbrakeTorque = 3000;
    // Drag of the closed throttle, per driven wheel; it also stands in for rolling resistance.
    float engineBrakeTorque = 60;
    // Air drag force = dragArea * speed^2 (N, with speed in m/s).
    float dragArea = 0.4f;
    float maxReverseSpeed = 30;  // km/h

    // Torque at full throttle for an engine speed.
    float TorqueAt(float rpm) const;
    float GearRatio(int gear) const;
    int gearCount() const { return int(gearRatios.size()); }

    // A 1.2 t city car: 0 to 50 km/h in about four seconds.
    static EngineSettings Car();
    // A loaded truck: strong at low rpm, geared short and shifting slowly; clearly slower off the line.
    static EngineSettings Truck();
};

}  // namespace engine
