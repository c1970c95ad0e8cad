#pragma once
// Pointer positions along a control's track (sliders, the colour picker). The track runs between the centres of
// the first and last pixel along the axis, so pressing either end pixel gives the end value: the rectangle's max
// edge itself lies outside it and could never be pressed.
#include "platform/math/Mathf.h"

namespace engine::track {

inline float Inset(float length) { return Mathf::Min(0.5f, length * 0.5f); }

// 0 at the low end, 1 at the high end; 0 for a track with no length.
inline float Fraction(float coordinate, float lowEdge, float length) {
    const float span = length - 2.0f * Inset(length);
    return span > 0.0f ? Mathf::Clamp01((coordinate - lowEdge - Inset(length)) / span) : 0.0f;
}

inline float Coordinate(float fraction, float lowEdge, float length) {
    const float span = length - 2.0f * Inset(length);
    return lowEdge + Inset(length) + Mathf::Clamp01(fraction) * Mathf::Max(span, 0.0f);
}

}  // namespace engine::track
