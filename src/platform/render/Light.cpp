/*
 * Adds a light to the current render system when it is enabled and removes it when disabled; with
 * no current system, both do nothing.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
    if (RenderSystem* s = RenderSystem::Current()) s->Register(*this);
}

void Light::OnDisable() {
    if (RenderSystem* s = RenderSystem::Current()) s->Unregister(*this);
}

void Light::Reflect(ClassBuilder<Light>& c) {
    c.Field("intensity", &Light::intensity);
    c.Field("range", &Light::range);
    c.Field("spotAngle", &Light::spotAngle);
    c.Field("color", &Light::color);
}

}  // namespace engine
