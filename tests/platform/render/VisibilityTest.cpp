/*
 * Checks when renderers count as seen by cameras and what reaches the draw list. The tests place
 * boxes around a fixed camera, step whole frames, then compare running totals of visible and
 * invisible calls with what isVisible and visibleCount report. Totals accumulate over a test, so
 * each expectation builds on the ones before it. The last test swaps in a backend that copies
 * every frame's draw list, which lets it check camera order, item order, lights and settings.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"

namespace rendertest {
namespace {

// Used both as an index into layerCullDistances and as a bit position in culling masks, where it
// stands for 1u << 9 = 512.
constexpr int CarLayer = 9;

class RenderVisibility : public RenderTest {
protected:
    Camera* cam = MakeCamera(Vector3::zero());
    MeshRenderer* box = MakeBox({0, 0, -10});  // behind the camera

    // Both numbers are totals since the renderer was created, not changes since the last check, so
    // a repeated or missing call shows up in every later check too.
    void ExpectCalls(Renderer* r, int visible, int invisible) {
        EXPECT_EQ(Counter(r).becameVisible, visible);
        EXPECT_EQ(Counter(r).becameInvisible, invisible);
    }
};

TEST_F(RenderVisibility, EnteringAndLeavingTheFrustumRaisesEachCallOnce) {
    // A renderer that starts out of view gets no invisible call, because nothing has changed for
    // it.
    Frames(2);
    ExpectCalls(box, 0, 0);
    EXPECT_FALSE(box->isVisible());

    box->transform().SetPosition({0, 0, 10});
    // Three frames in view still give one call: the call marks the change, not the state.
    Frames(3);
    ExpectCalls(box, 1, 0);
    EXPECT_TRUE(box->isVisible());

    // Half out past the left edge still counts as seen.
    box->transform().SetPosition({-10 * 0.77f - 0.4f, 0, 10});
    // At depth 10 the left edge is taken as x = -7.7, so the centre at -8.1 lies 0.4 outside while
    // part of the box still reaches in. A test on the centre alone would raise an invisible call
    // here.
    Frames(1);
    ExpectCalls(box, 1, 0);

    box->transform().SetPosition({-12, 0, 10});
    Frames(3);
    ExpectCalls(box, 1, 1);
    EXPECT_FALSE(box->isVisible());

    box->transform().SetPosition({0, 0, 10});
    // Coming back raises a second visible call, so the once-only rule holds per entry and not for
    // the renderer's lifetime.
    Frames(1);
    ExpectCalls(box, 2, 1);
}

TEST_F(RenderVisibility, AnyCameraCountsAndOnlyEnabledCamerasSee) {
    box->transform().SetPosition({0, 0, 10});
    Camera* other = MakeCamera({0, 0, 20}, {0, 180, 0});  // looks back at the box
    Frames(1);
    ExpectCalls(box, 1, 0);
    // Two cameras see the box, yet it counts once: visibleCount counts renderers, not pairs of
    // camera and renderer.
    EXPECT_EQ(system().visibleCount(), 1);

    cam->SetEnabled(false);
    Frames(1);
    ExpectCalls(box, 1, 0);  // the other one still sees it
    // Switches the camera off through its object this time, where the first one was disabled as a
    // component. Both ways must stop it seeing, and with no camera left the box goes invisible.
    other->gameObject().SetActive(false);
    Frames(1);
    ExpectCalls(box, 1, 1);
    cam->SetEnabled(true);
    Frames(1);
    ExpectCalls(box, 2, 1);
}

TEST_F(RenderVisibility, CullingMaskHidesLayers) {
    MeshRenderer* car = MakeBox({2, 0, 10}, CarLayer);
    box->transform().SetPosition({-2, 0, 10});
    // Clears bit 9 and leaves the other layers on, so the car is hidden although it stands inside
    // the frustum.
    cam->cullingMask = LayerMask::Everything & ~(1u << CarLayer);
    Frames(1);
    ExpectCalls(car, 0, 0);
    ExpectCalls(box, 1, 0);

    // Flips the mask to the car's layer alone. In one frame the car gets its first visible call
    // and the box its first invisible one, without either having moved.
    cam->cullingMask = 1u << CarLayer;
    Frames(1);
    ExpectCalls(car, 1, 0);
    ExpectCalls(box, 1, 1);
}

TEST_F(RenderVisibility, LayerCullDistanceShortensTheViewForThatLayer) {
    // The two side cases share one position and differ only in the spherical flag. At {30, 0, 45}
    // the depth is 45, inside 50, but the straight-line distance is sqrt(900 + 2025), about 54.1,
    // so the spherical test rejects it. The 50.4 case has its centre past the limit and passes
    // because the near side of the box is still within 50.
    struct Case {
        const char* what;
        Vector3 position;
        bool spherical;
        bool seen;
    };
    const Case cases[] = {
        {"inside the distance", {0, 0, 40}, false, true},
        {"beyond it", {0, 0, 60}, false, false},
        {"off to the side: planar depth inside", {30, 0, 45}, false, true},
        {"off to the side: straight-line distance beyond", {30, 0, 45}, true, false},
        {"box reaching back inside the distance", {0, 0, 50.4f}, false, true},
    };
    cam->layerCullDistances[CarLayer] = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cam->layerCullSpherical = c.spherical;
        MeshRenderer* car = MakeBox(c.position, CarLayer);
        // A twin at the same spot on layer 0 proves that a hidden car was culled by its layer's
        // distance and not by the frustum.
        MeshRenderer* plain = MakeBox(c.position, 0);
        Frames(1);
        EXPECT_EQ(car->isVisible(), c.seen);
        EXPECT_TRUE(plain->isVisible());  // other layers use the far plane
        // Boxes from one case are switched off so that they play no part in the next.
        car->gameObject().SetActive(false);
        plain->gameObject().SetActive(false);
    }
}

TEST_F(RenderVisibility, DisablingOrDeactivatingASeenRendererMakesItInvisibleOnce) {
    box->transform().SetPosition({0, 0, 10});
    Frames(1);
    box->SetEnabled(false);
    // isVisible turns false at once, before another frame runs. The invisible call is counted only
    // after the frames below, and must come once, not once per frame.
    EXPECT_FALSE(box->isVisible());
    Frames(2);
    ExpectCalls(box, 1, 1);
    box->SetEnabled(true);
    Frames(1);
    ExpectCalls(box, 2, 1);

    // Pooled away: told while inactive, so a count of visible cars stays right.
    box->gameObject().SetActive(false);
    Frames(2);
    ExpectCalls(box, 2, 2);
    box->gameObject().SetActive(true);
    Frames(1);
    ExpectCalls(box, 3, 2);

    // Disabled and enabled again within one frame: nothing changed for the cameras.
    box->SetEnabled(false);
    box->SetEnabled(true);
    // The totals stay at 3 and 2, which means the calls come from comparing one frame with the
    // next. Raising the invisible call inside SetEnabled would break this.
    Frames(1);
    ExpectCalls(box, 3, 2);
}

TEST_F(RenderVisibility, RenderersWithNothingToDrawAreNeverSeen) {
    box->transform().SetPosition({0, 0, 10});
    // The box stands in full view, so the missing mesh is the one thing that can hide it. The line
    // renderer covers the same rule with zero positions.
    box->GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositionCount(0);
    Frames(1);
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(system().visibleCount(), 0);
}

// Records what each frame's draw list held.
struct RecordingBackend : RenderBackend {
    // Counts frames over the whole test, while the other fields are cleared on each Draw and
    // describe the latest frame alone.
    int draws = 0;
    std::vector<std::vector<std::string>> cameraItems;  // per camera, object names in draw order
    std::vector<float> depths;
    std::vector<LightType> lights;
    bool fog = false;
    // Raw pointers kept for comparison; the test holds the materials through shared pointers while
    // it compares them. Null stands for an item without materials.
    std::vector<const Material*> firstMaterials;
    std::vector<Vector3> positions;
    void Draw(const FrameDrawList& f) override {
        ++draws;
        cameraItems.clear();
        depths.clear();
        lights.clear();
        firstMaterials.clear();
        positions.clear();
        for (const CameraDraw& c : f.cameras) {
            depths.push_back(c.depth);
            cameraItems.emplace_back();
            // A camera's items are indices into the frame's shared item list, so a renderer seen
            // by several cameras can be stored once. Resolving them to names here keeps the
            // expectations readable.
            for (uint32_t i : c.items) cameraItems.back().push_back(f.items[i].renderer->gameObject().name);
        }
        for (const DrawItem& item : f.items) {
            firstMaterials.push_back(item.materials.empty() ? nullptr : item.materials[0].get());
            positions.push_back(item.localToWorld.GetPosition());
        }
        for (const LightDraw& l : f.lights) lights.push_back(l.type);
        fog = f.settings.fog;
    }
};

TEST_F(RenderVisibility, DrawListHoldsEachCamerasVisibleRenderersInDrawOrder) {
    RecordingBackend backend;
    system().SetBackend(&backend);
    auto name = [](Renderer* r, const char* n) {
        r->gameObject().name = n;
        return r;
    };
    auto glass = std::make_shared<Material>("Glass", ShaderKind::Transparent);
    auto paint = std::make_shared<Material>("Paint");
    // This box stays behind both cameras and must be missing from the list, which is why four
    // items are expected below and not five.
    name(box, "Behind");
    Renderer* nearGlass = name(MakeBox({0, 0, 10}), "NearGlass");
    Renderer* farGlass = name(MakeBox({1, 0, 30}), "FarGlass");
    Renderer* solid = name(MakeBox({-1, 0, 40}), "Solid");
    Renderer* car = name(MakeBox({2, 0, 20}, CarLayer), "Car");
    nearGlass->SetSharedMaterial(glass);
    farGlass->SetSharedMaterial(glass);
    solid->SetSharedMaterial(paint);
    car->SetSharedMaterial(paint);
    // The main camera is created first but has the higher depth. The car camera at -1 must still
    // be drawn before it, so the list is sorted by depth and not by creation.
    cam->depth = 1;
    cam->cullingMask = ~(1u << CarLayer);
    Camera* carCam = MakeCamera({0, 0, 0});
    carCam->depth = -1;
    carCam->cullingMask = 1u << CarLayer;

    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    // A disabled light, there to show that the sun alone reaches the list.
    GameObject::Create("Lamp")->AddComponent<Light>()->SetEnabled(false);
    RenderSettings::Current().fog = true;

    Frames(1);
    EXPECT_EQ(backend.draws, 1);
    ASSERT_EQ(backend.depths, (std::vector<float>{-1, 1}));
    EXPECT_EQ(backend.cameraItems[0], std::vector<std::string>{"Car"});
    // Opaque first, then transparent from far to near.
    EXPECT_EQ(backend.cameraItems[1], (std::vector<std::string>{"Solid", "FarGlass", "NearGlass"}));
    EXPECT_EQ(backend.lights, std::vector<LightType>{LightType::Directional});
    EXPECT_TRUE(backend.fog);
    ASSERT_EQ(backend.positions.size(), 4u);
    EXPECT_EQ(backend.firstMaterials[0], paint.get());  // items in order of first sight: the car camera went first
    EXPECT_EQ(backend.positions[0], Vector3(2, 0, 20));

    // Two more frames bring the total from 1 to 3, one Draw per frame. After the backend is
    // removed the total stays at 3.
    Frames(2);
    EXPECT_EQ(backend.draws, 3);
    system().SetBackend(nullptr);
    Frames(1);
    EXPECT_EQ(backend.draws, 3);

    // Without a backend the list is built on request.
    FrameDrawList list;
    system().BuildDrawList(list);
    ASSERT_EQ(list.cameras.size(), 2u);
    // The main camera's three boxes plus the car make up the four shared items.
    EXPECT_EQ(list.cameras[1].items.size(), 3u);
    EXPECT_EQ(list.items.size(), 4u);
}

}  // namespace
}  // namespace rendertest
