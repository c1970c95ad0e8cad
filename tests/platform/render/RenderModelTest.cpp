/*
 * Covers the smaller parts of the render model: line points and bounds, text boxes, scene and
 * quality settings, static batches and skinned meshes. Each group reuses the common fixture under
 * its own alias, so its tests report under a separate suite name. Bounds and settings can be read
 * back at once, while visibility and scene loads are checked after a frame has run.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/core/Scene.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TextMesh.h"

namespace rendertest {
namespace {

using RenderLine = RenderTest;

TEST_F(RenderLine, PositionsKeepTheirPointsAndRejectBadIndices) {
    LogCapture log;
    auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
    // A new line already has two points, (0, 0, 0) and (0, 0, 1); growing to three keeps them and
    // adds one at the origin.
    line->SetPositionCount(3);
    line->SetPosition(0, {1, 0, 0});
    line->SetPosition(2, {3, 0, 0});
    // With three points the last index is 2, so this write is refused and logged, and (9, 9, 9)
    // never shows up in the list below.
    line->SetPosition(3, {9, 9, 9});
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    line->SetPositionCount(4);  // the default second point stays, the new fourth starts at the origin
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{1, 0, 0}, {0, 0, 1}, {3, 0, 0}, {0, 0, 0}}));
    line->SetPositionCount(1);
    EXPECT_EQ(line->GetPosition(0), Vector3(1, 0, 0));
    // Reading past the end gives the origin.
    EXPECT_EQ(line->GetPosition(5), Vector3::zero());
}

TEST_F(RenderLine, WorldSpacePointsIgnoreTheObjectForCulling) {
    Camera* cam = MakeCamera(Vector3::zero());
    (void)cam;
    auto* line = GameObject::Create("Route")->AddComponent<LineRenderer>();
    line->transform().SetPosition({0, 0, -100});  // the object is behind the camera
    line->startWidth = line->endWidth = 0.5f;
    line->SetPositions({{0, 0, 10}, {0, 0, 20}});
    Frames(1);
    EXPECT_TRUE(line->isVisible());
    // The points are padded by half the width on every axis, so z runs from 10 - 0.25 to 20 +
    // 0.25.
    EXPECT_EQ(line->bounds(), Bounds::FromMinMax({-0.25f, -0.25f, 9.75f}, {0.25f, 0.25f, 20.25f}));
    line->useWorldSpace = false;  // now the points sit around the object, behind the camera
    Frames(1);
    EXPECT_FALSE(line->isVisible());
    // The points' middle, z = 15, is now offset by the object's -100.
    EXPECT_EQ(line->bounds().center, Vector3(0, 0, -85));
}

using RenderText = RenderTest;

TEST_F(RenderText, AnchorPlacesTheEstimatedBox) {
    auto* label = GameObject::Create("Price")->AddComponent<TextMesh>();
    // With no text there is no box at all, rather than an empty one.
    EXPECT_FALSE(label->LocalBounds());
    label->text = "1200\n\xd0\xa6\xd0\xb5\xd0\xbd\xd0\xb0";  // two lines; the second is four Cyrillic letters
    label->characterSize = 1;
    label->fontSize = 10;  // a line is one unit high
    // Width counts characters, not bytes: the second line takes eight bytes but is four letters
    // wide. Both lines have four characters, so both measure 2.2.
    float w = 4 * 0.55f;
    struct Case {
        TextAnchor anchor;
        Vector3 min, max;
    };
    // The anchor names the point of the box that sits on the object's origin. UpperLeft therefore
    // puts the two lines to the right and below, with y from -2 to 0.
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0, -2, 0}, {w, 0, 0}},
        {TextAnchor::MiddleCenter, {-w / 2, -1, 0}, {w / 2, 1, 0}},
        {TextAnchor::LowerRight, {-w, 0, 0}, {0, 2, 0}},
    };
    for (const Case& c : cases) {
        label->anchor = c.anchor;
        std::optional<Bounds> box = label->LocalBounds();
        ASSERT_TRUE(box);
        EXPECT_EQ(*box, Bounds::FromMinMax(c.min, c.max)) << int(c.anchor);
    }
    EXPECT_EQ(label->lineCount(), 2);
}

using RenderSettingsTest = RenderTest;

TEST_F(RenderSettingsTest, SceneSettingsResetOnLoadQualityStays) {
    SceneManager::Register(7301, "RenderSettingsScene", [] {});
    RenderSettings& rs = RenderSettings::Current();
    rs.fog = true;
    rs.nightBlend = 1;
    rs.lightmaps.push_back({"Lightmap-0_comp_light", ""});
    rs.sun = GameObject::Create("Sun")->AddComponent<Light>();
    // A blend of 1 is full night, so nothing of the day colour remains.
    EXPECT_EQ(rs.skyColor(), rs.nightSkyColor);
    QualitySettings::SetQualityLevel(1);
    // Set after the level, because choosing a level puts the shadow distance back to that level's
    // default.
    QualitySettings::SetShadowDistance(33);

    SceneManager::LoadScene(7301);
    // The load is given a frame to finish before the settings are read again.
    Frames(1);
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_TRUE(RenderSettings::Current().lightmaps.empty());
    EXPECT_FALSE(RenderSettings::Current().sun);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), 33);

    QualitySettings::SetQualityLevel(99);
    // A level past the end is clamped to the last one, and the 33 set earlier gives way to its
    // default distance.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), int(QualitySettings::names().size()) - 1);
    EXPECT_FLOAT_EQ(QualitySettings::shadowDistance(), QualitySettings::DefaultShadowDistance(99));
}

using RenderBatching = RenderTest;

TEST_F(RenderBatching, CombineRecordsTheMeshRenderersUnderTheRoot) {
    GameObject* block = GameObject::Create("Block");
    for (int i = 0; i < 3; ++i) MakeBox({float(i), 0, 0})->transform().SetParent(&block->transform());
    MeshRenderer* loose = MakeBox({9, 0, 0});
    StaticBatchingUtility::Combine(block);
    ASSERT_EQ(system().staticBatches().size(), 1u);
    EXPECT_EQ(system().staticBatches()[0].rendererCount, 3);
    // Three boxes of 24 vertices each; the loose box is not under the root and adds nothing.
    EXPECT_EQ(system().staticBatches()[0].vertexCount, 72);
    EXPECT_TRUE(block->GetComponentInChildren<MeshRenderer>()->isPartOfStaticBatch());
    EXPECT_FALSE(loose->isPartOfStaticBatch());
}

using RenderSkinned = RenderTest;

TEST_F(RenderSkinned, DrawsItsOwnMeshAndIsCulledLikeAMesh) {
    MakeCamera(Vector3::zero());
    GameObject* driver = GameObject::Create("Driver");
    driver->transform().SetPosition({0, 0, 5});
    driver->transform().SetLocalScale({2, 2, 2});
    auto* skin = driver->AddComponent<SkinnedMeshRenderer>();
    skin->SetSharedMesh(Primitives::Box());
    // The unit box is doubled by the object's scale and centred on its position.
    EXPECT_EQ(skin->bounds(), Bounds({0, 0, 5}, {2, 2, 2}));
    Frames(1);
    EXPECT_TRUE(skin->isVisible());
    FrameDrawList list;
    system().BuildDrawList(list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].kind, RendererKind::SkinnedMesh);
    // The item points at the shared mesh itself, so drawing does not make a copy.
    EXPECT_EQ(list.items[0].mesh, skin->sharedMesh().get());
}

}  // namespace
}  // namespace rendertest
