// Models drawn by the scene renderer into a hidden window: each node's mesh where its node is, in the
// model's colours (material, vertex colours, texture) multiplied by the renderer's tint, a skinned mesh
// following its posed joints, shadows from both, and bad or undrawable models ending in a clear error instead
// of a crash.
#include <gtest/gtest.h>

#include <string>

#include "desktop/RenderFixture.h"
#include "engine/core/Exception.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Template.h"
#include "engine/model/ModelInstance.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Log.h"

namespace {

using DesktopTests::H;
using DesktopTests::Pixel;
using DesktopTests::W;

// A colour by which channels are lit (1) or dark (0).
struct Rgb {
    int r, g, b;
};

class ModelRender : public DesktopTests::DesktopRender {
protected:
    void SetUp() override {
        DesktopRender::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Engine::GameObject::Create("Sun").AddComponent<Engine::Light>();  // along +Z, onto the faces seen
    }
    Engine::GameObject& Show(const char* prefab) {
        return Engine::Instantiate(Engine::AssetDatabase::Current().Load<Engine::Template>(prefab));
    }
    // The pixel showing the point (x, y) of the plane z = 0, 5 units in front of the camera.
    Pixel AtWorld(const App::Desktop::Rgba8Image& image, float x, float y) const {
        constexpr float pixelsPerUnit = H / 5.7735f;  // 60 degrees of view over the rows
        return At(image, W / 2 + static_cast<int>(x * pixelsPerUnit),
                  H / 2 + static_cast<int>(y * pixelsPerUnit));
    }
    static void ExpectColour(const Pixel& p, Rgb expected, const std::string& where) {
        for (const auto& [value, lit, channel] :
             {std::tuple{p.r, expected.r, "red"}, std::tuple{p.g, expected.g, "green"},
              std::tuple{p.b, expected.b, "blue"}}) {
            if (lit)
                EXPECT_GT(value, 180) << channel << " at " << where;
            else
                EXPECT_LT(value, 40) << channel << " at " << where;
        }
    }
    static constexpr Rgb Sky{0, 0, 1}, Yellow{1, 1, 0}, Cyan{0, 1, 1}, Green{0, 1, 0};
};

TEST_F(ModelRender, EachNodeShowsItsMeshWhereTheNodeIsInTheModelsColours) {
    auto& panels = Show("Prefabs/Panels");
    const auto image = Draw();
    ExpectColour(AtWorld(image, -1, 0), Yellow, "the left panel (its material's colour)");
    ExpectColour(AtWorld(image, 1, 0), Cyan, "the right panel (its vertex colours)");
    ExpectColour(AtWorld(image, 0, 0), Sky, "between them");

    panels.GetComponent<Engine::ModelInstance>()->FindNode("Cyan")->SetLocalPosition({1, 1, 0});
    const auto moved = Draw();
    ExpectColour(AtWorld(moved, 1, 1), Cyan, "the raised node");
    ExpectColour(AtWorld(moved, 1, 0), Sky, "where the node was");
}

TEST_F(ModelRender, TheRenderersBaseColourMultipliesTheModelsColours) {
    const struct {
        Engine::Color tint;
        Rgb left, right;
    } cases[] = {
        {{1, 1, 1, 1}, Yellow, Cyan},
        {{0, 1, 1, 1}, Green, Cyan},
        {{1, 0, 1, 1}, {1, 0, 0}, {0, 0, 1}},
    };
    auto& panels = Show("Prefabs/Panels");
    Engine::Material material;
    panels.GetComponent<Engine::MeshRenderer>()->SetSharedMaterial(&material);
    for (const auto& c : cases) {
        material.SetColor(c.tint);
        const auto image = Draw();
        const std::string tint = std::to_string(c.tint.r) + " " + std::to_string(c.tint.g);
        ExpectColour(AtWorld(image, -1, 0), c.left, "the left panel, tint " + tint);
        ExpectColour(AtWorld(image, 1, 0), c.right, "the right panel, tint " + tint);
    }
}

TEST_F(ModelRender, ABaseColourTextureShowsOnTheMeshByItsUvs) {
    Show("Prefabs/Textured");  // a 2 x 2 quad painted by a texture of two texels
    const auto image = Draw();
    ExpectColour(AtWorld(image, -0.5f, 0), {1, 0, 0}, "the left half");
    ExpectColour(AtWorld(image, 0.5f, 0), Green, "the right half");
}

TEST_F(ModelRender, ARendererThatIsOffOrANodeThatIsInactiveDrawsNothingThere) {
    auto& panels = Show("Prefabs/Panels");
    auto* renderer = panels.GetComponent<Engine::MeshRenderer>();
    renderer->SetEnabled(false);
    const auto off = Draw();
    ExpectColour(AtWorld(off, -1, 0), Sky, "the left panel of a disabled renderer");
    ExpectColour(AtWorld(off, 1, 0), Sky, "the right panel of a disabled renderer");
    renderer->SetEnabled(true);
    panels.GetComponent<Engine::ModelInstance>()->FindNode("Cyan")->gameObject().SetActive(false);
    const auto partly = Draw();
    ExpectColour(AtWorld(partly, -1, 0), Yellow, "the active node");
    ExpectColour(AtWorld(partly, 1, 0), Sky, "the inactive node");
}

TEST_F(ModelRender, ASkinnedMeshFollowsItsPosedJointsByTheirWeights) {
    auto& flag = Show("Prefabs/Flag");
    const auto rest = Draw();
    ExpectColour(AtWorld(rest, 0, 0.9f), Green, "the top row at rest");
    ExpectColour(AtWorld(rest, 1.9f, 0.9f), Sky, "right of the flag at rest");

    // The top row follows Tip alone, the middle row half Base and half Tip, the bottom row Base.
    flag.GetComponent<Engine::ModelInstance>()->FindNode("Tip")->SetLocalPosition({2, 1, 0});
    const auto posed = Draw();
    ExpectColour(AtWorld(posed, 1.9f, 0.9f), Green, "the top row moved with its joint");
    ExpectColour(AtWorld(posed, 0, 0.9f), Sky, "where the top row was");
    ExpectColour(AtWorld(posed, 1, 0.5f), Green, "the middle row moved half as far");
    ExpectColour(AtWorld(posed, 0, 0.1f), Green, "the bottom row stayed with Base");
}

TEST_F(ModelRender, StaticAndSkinnedModelsShadowTheGroundBesideThem) {
    Engine::Material white;
    auto& floor = Engine::GameObject::Create("Floor");
    floor.AddComponent<Engine::MeshFilter>().mesh = Engine::PrimitiveMesh::Plane;
    floor.AddComponent<Engine::MeshRenderer>().SetSharedMaterial(&white);
    floor.transform().SetLocalScale({20, 1, 20});
    // The light falls steeply towards +Z: a panel standing 1 to 2.5 units high shadows the floor about
    // one unit beyond it. The camera looks straight down, +Z towards the top of the picture.
    Engine::Light::allLights().front()->transform().SetEulerAngles({60, 0, 0});
    camera->transform().SetPosition({0, 10, 0});
    camera->transform().SetEulerAngles({90, 0, 0});
    constexpr float pixelsPerUnit = H / 11.547f;
    auto at = [&](const App::Desktop::Rgba8Image& image, float x, float z) {
        return At(image, W / 2 + static_cast<int>(x * pixelsPerUnit),
                  H / 2 + static_cast<int>(z * pixelsPerUnit));
    };
    const struct {
        const char* prefab;
        float x;  // where the mesh stands
    } cases[] = {{"Prefabs/Panels", -1}, {"Prefabs/Flag", 0}};
    for (const auto& c : cases) {
        auto& model = Show(c.prefab);
        model.transform().SetPosition({0, 1.5f, 0});
        auto* renderer = model.GetComponent<Engine::Renderer>();
        const auto shadowed = Draw();
        const int shade = at(shadowed, c.x, 1).r, open = at(shadowed, c.x, -2.5f).r;
        EXPECT_LT(shade + 60, open) << c.prefab << " casts no shadow";
        renderer->castShadows = false;
        EXPECT_NEAR(at(Draw(), c.x, 1).r, open, 3) << c.prefab << " cast a shadow while casting none";
        Engine::DestroyImmediate(model);
    }
}

TEST_F(ModelRender, AMissingOrTruncatedModelFileIsAnErrorNamingIt) {
    for (const auto& [prefab, file] : {std::pair{"Prefabs/MissingModel", "Models/Missing.glb"},
                                       std::pair{"Prefabs/TruncatedModel", "Models/Truncated.glb"}}) {
        std::string error = "no error";
        try {
            Show(prefab);
        } catch (const Engine::Exception& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(file), std::string::npos) << error;
    }
    const auto image = Draw();
    ExpectColour(AtWorld(image, 0, 0), Sky, "the view");
}

TEST_F(ModelRender, ASkinWithMoreJointsThanTheShadersHoldIsReportedAndNotDrawn) {
    Engine::LogCapture log;
    Show("Prefabs/ManyJoints");
    // A renderer beside an instance without a model draws nothing either.
    auto& empty = Engine::GameObject::Create("Empty");
    empty.AddComponent<Engine::ModelInstance>();
    empty.AddComponent<Engine::MeshRenderer>();
    const auto image = Draw();
    ExpectColour(AtWorld(image, 0, 0.5f), Sky, "where the strip would be");
    EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Model 'Models/ManyJoints.gltf': skin 'Rig' has 49 joints"),
              1u);
}

}  // namespace
