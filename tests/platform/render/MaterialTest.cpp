/*
 * Checks when a renderer shares a material and when it gets a copy of its own. Two boxes start
 * with the same paint and glass; asking one of them for material() or materials() swaps copies
 * into its slots, while the sharedMaterial calls read the slots without copying. The last test
 * covers a material alone: its named properties and its render queue.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"

namespace rendertest {
namespace {

// The base class has built the engine by the time these initialisers run, which lets MakeBox
// create objects here.
class RenderMaterial : public RenderTest {
protected:
    MaterialPtr paint = std::make_shared<Material>("CarPaint");
    MaterialPtr glass = std::make_shared<Material>("Glass", ShaderKind::Transparent);
    MeshRenderer* a = MakeBox({0, 0, 0});
    MeshRenderer* b = MakeBox({3, 0, 0});

    void SetUp() override {
        a->SetSharedMaterials({paint, glass});
        b->SetSharedMaterials({paint, glass});
    }
};

TEST_F(RenderMaterial, PaintingOneRendererLeavesTheOthersShared) {
    a->material()->color = Color::red();
    EXPECT_EQ(paint->color, Color::white());
    EXPECT_EQ(b->sharedMaterial()->color, Color::white());
    EXPECT_EQ(b->sharedMaterial(), paint);
    EXPECT_EQ(a->sharedMaterial()->color, Color::red());  // the copy is what it draws now
    EXPECT_EQ(a->sharedMaterial()->name, "CarPaint (Instance)");
    EXPECT_EQ(a->material(), a->sharedMaterial().get());  // copied once
    EXPECT_EQ(a->sharedMaterials()[1], glass);            // the other slot is still shared
}

TEST_F(RenderMaterial, MaterialsCopiesEverySlotAndWritesStayLocal) {
    a->materials()[1]->color = Color(1, 1, 1, 0.3f);
    EXPECT_EQ(glass->color.a, 1.0f);
    EXPECT_NE(a->sharedMaterials()[0], paint);
    EXPECT_NE(a->sharedMaterials()[1], glass);
    EXPECT_EQ(a->sharedMaterials()[1]->shader, ShaderKind::Transparent);
    // Holding the pointer keeps the first copy alive, so the match below cannot come from a reused
    // address.
    const MaterialPtr before = a->sharedMaterials()[1];
    EXPECT_EQ(a->materials()[1], before);
}

TEST_F(RenderMaterial, WritingTheSharedMaterialReachesEveryoneStillSharingIt) {
    // Called for its side effect: a gets its copy before paint is changed, so the copy keeps the
    // old offset of 0.
    a->material();
    paint->mainTextureOffset = {0.5f, 0};
    EXPECT_EQ(b->sharedMaterial()->mainTextureOffset, Vector2(0.5f, 0));
    EXPECT_EQ(a->sharedMaterial()->mainTextureOffset, Vector2(0, 0));
}

TEST_F(RenderMaterial, AssignedMaterialsAreUsedAsGiven) {
    auto own = std::make_shared<Material>("Chrome");
    a->SetMaterial(own);
    // SetMaterial marks the material as the renderer's own, so material() hands it back without
    // copying.
    EXPECT_EQ(a->material(), own.get());
    // Setting a shared one again goes back to copy-on-use.
    a->SetSharedMaterial(paint);
    EXPECT_NE(a->material(), paint.get());

    // A box that was never given a material still yields a usable one in a single slot.
    auto* bare = MakeBox({6, 0, 0});
    ASSERT_NE(bare->material(), nullptr);
    EXPECT_EQ(bare->sharedMaterials().size(), 1u);
}

TEST_F(RenderMaterial, NamedPropertiesMapOntoTheFields) {
    Material m("Billboard");
    m.SetTextureOffset("_MainTex", {0.25f, 0.5f});
    m.SetColor("_Color", Color::green());
    m.SetColor("_EmissionColor", Color::yellow());
    m.SetTexture("_MainTex", "ads/banner");
    // No field stands behind this name or _Glossiness, so both are read back by name below.
    m.SetColor("_RimColor", Color::cyan());
    m.SetFloat("_Glossiness", 0.7f);
    EXPECT_EQ(m.mainTextureOffset, Vector2(0.25f, 0.5f));
    EXPECT_EQ(m.color, Color::green());
    EXPECT_EQ(m.emissionColor, Color::yellow());
    EXPECT_EQ(m.mainTexture, "ads/banner");
    EXPECT_EQ(m.GetColor("_RimColor"), Color::cyan());
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
    EXPECT_FALSE(m.HasProperty("_BumpMap"));
    // Reading the scale of a texture that was never set gives one, the neutral scale.
    EXPECT_EQ(m.GetTextureScale("_BumpMap"), Vector2::one());

    EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry);
    EXPECT_EQ(Material("Glass", ShaderKind::Transparent).renderQueue(), RenderQueue::Transparent);
    m.SetRenderQueue(RenderQueue::Overlay);
    // The queue decides this, not the shader: the material was made with the default shader and
    // sat in Geometry until now.
    EXPECT_TRUE(m.isTransparent());
}

}  // namespace
}  // namespace rendertest
