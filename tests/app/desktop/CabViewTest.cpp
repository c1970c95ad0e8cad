// The inside view of every player car, drawn by the GL renderer: from the driver's eye the road ahead shows through
// clear glass, and the cab's frame (the pillar on the driver's side, the header above and the dashboard below)
// closes round the windscreen. Needs a display, like the renderer's own tests.
#include <gtest/gtest.h>

#include <string>

#include "GlTestSupport.h"
#include "core/Infos.h"
#include "core/UserSettings.h"
#include "platform/core/Transform.h"
#include "scenes/Templates.h"
#include "world/TemplateRegistry.h"

namespace desktoptest {
namespace {

class CabView : public GlRendering {
protected:
    void SetUp() override {
        GlRendering::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        citydrive::Infos::LoadAsset(GAME_DATA_DIR);
        citydrive::Templates::RegisterAll();
        citydrive::UserSettings::camera = citydrive::CameraType::Inside;  // the dashboard hides the driver
        // Everything ahead of the car is one flat, unlit colour, so glass that tints it shows at once.
        GameObject* wall = GameObject::Create("Backdrop");
        wall->transform().SetPosition({0, 0, 40});
        wall->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box({400, 400, 1}));
        auto material = std::make_shared<Material>("Backdrop", ShaderKind::Unlit);
        material->color = Backdrop;
        wall->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    void TearDown() override {
        citydrive::UserSettings::camera = citydrive::CameraType::Back;
        GlRendering::TearDown();
    }
    // Where a world point lands; off the screen when it is behind the eye or outside the picture.
    std::optional<Pixel> Seen(const Vector3& world) const {
        const Vector3 screen = camera->WorldToScreenPoint(world);
        if (screen.z <= 0 || screen.x < 0 || screen.y < 0 || screen.x >= Width || screen.y >= Height)
            return std::nullopt;
        return At(int(screen.x), Height - 1 - int(screen.y));
    }
    static bool IsBackdrop(Pixel p) {
        return std::abs(p.r - int(Backdrop.r * 255)) <= 2 && std::abs(p.g - int(Backdrop.g * 255)) <= 2 &&
               std::abs(p.b - int(Backdrop.b * 255)) <= 2;
    }

    static constexpr Color Backdrop{0.1f, 0.9f, 0.2f, 1};
};

TEST_F(CabView, EveryCarSeesTheRoadThroughClearGlassFramedByItsCab) {
    const auto catalogs = citydrive::Infos::Asset();
    ASSERT_TRUE(catalogs);
    for (const citydrive::CarVariant& variant : catalogs->PlayerCarI.PlayerCar) {
        SCOPED_TRACE(variant.CarPref);
        const engine::Template* carTemplate = citydrive::Templates::Find(variant.CarPref);
        ASSERT_NE(carTemplate, nullptr);
        GameObject* car = engine::Instantiate(*carTemplate, Vector3::zero(), Quaternion::identity());
        Render();  // the car's components start; the dashboard puts the hands up and the driver away
        const Transform* eye = car->transform().Find("CarStuff/Cameras/pivotFotInsideCam");
        const Transform* glass = car->transform().Find("Windows");
        ASSERT_TRUE(eye && glass && glass->childCount() > 0);
        camera->transform().SetPositionAndRotation(eye->position(), eye->rotation());
        camera->nearClipPlane = 0.1f;  // as the inside view sets it
        Render();

        // The windscreen is the first pane; the quad is one unit across, scaled to the pane.
        const Transform& windscreen = *glass->GetChild(0);
        const Vector3 centre = windscreen.position();
        const Vector3 across = Vector3::right() * (windscreen.localScale().x * 0.5f);
        const Vector3 up = Vector3::up() * (windscreen.localScale().y * 0.5f);
        // The middle, and halfway towards the top and towards the driver's pillar.
        for (const Vector3& p : {centre, centre + up * 0.5f, centre - across * 0.5f}) {
            const std::optional<Pixel> through = Seen(p);
            ASSERT_TRUE(through) << "the windscreen is in view " << camera->WorldToScreenPoint(p).x << " " << camera->WorldToScreenPoint(p).y << " " << camera->WorldToScreenPoint(p).z << " eye " << eye->position().x << "," << eye->position().y << "," << eye->position().z << " cam " << camera->transform().position().x << " p.x " << p.x << " pane " << p.y << " " << p.z;
            EXPECT_TRUE(IsBackdrop(*through)) << through->r << " " << through->g << " " << through->b;
        }
        // Just outside the glass on three sides: the cab, not the world.
        const Vector3 margin = Vector3::one() * 0.05f;
        const struct {
            const char* where;
            Vector3 point;
        } frame[] = {{"pillar", centre - across - Vector3::Scale(margin, Vector3::right())},
                     {"header", centre + up + Vector3::Scale(margin, Vector3::up())},
                     {"dashboard", centre - up - Vector3::Scale(margin, Vector3::up())}};
        for (const auto& [where, point] : frame) {
            const std::optional<Pixel> seen = Seen(point);
            ASSERT_TRUE(seen) << where << " in view";
            EXPECT_FALSE(IsBackdrop(*seen)) << where;
        }
        engine::Destroy(car);
        Render();
    }
}

}  // namespace
}  // namespace desktoptest
