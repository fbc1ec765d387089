/*
 * Checks the path from a shader name to what a renderer draws with: lookup in the registry,
 * materials built on a name, their properties, and the copy a renderer makes of a shared material.
 * Error messages are part of the expected behaviour, so the registry tests listen to the log while
 * they look names up. Only the renderer test needs the engine fixture, because it creates game
 * objects.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Collects the log's errors while alive.
class ErrorLog {
 public:
  ErrorLog() {
    // The callback holds this object's address, so an ErrorLog must stay where it was built for as
    // long as it is subscribed.
    listening_ =
        Debug::logMessageReceived().Subscribe([this](const std::string& m, const std::string&, LogType t) {
          if (t == LogType::Error) errors.push_back(m);
        });
  }
  std::vector<std::string> errors;

 private:
  Subscription listening_;
};

TEST(ShaderRegistry, FindsEveryShaderTheGameNames) {
  ErrorLog log;
  for (const char* name :
       {"Standard", "Standard (Transparent)", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent",
        "Decal/ProjectorDecal", "Projector/CameraMatrix", "Particles/Additive", "Particles/Alpha Blended",
        "Lines/Default", "GUI/Text Shader", "UI/Default"}) {
    const Shader* s = Shader::Find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_EQ(s->name(), name);
  }
  EXPECT_TRUE(log.errors.empty());
  // The count equals the list above, so registering another shader means extending both the list
  // and this number.
  EXPECT_EQ(Shader::RegisteredNames().size(), 12u);
}

TEST(ShaderRegistry, UnknownNameIsNullAndLoggedAndMaterialsDrawMagenta) {
  ErrorLog log;
  EXPECT_EQ(Shader::Find("Custom/DoesNotExist"), nullptr);
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("Custom/DoesNotExist"), std::string::npos);

  Material m("Custom/DoesNotExist");
  // An unknown name leaves the material with the error shader instead of null, so code that draws
  // with it needs no null check.
  EXPECT_EQ(m.shader(), Shader::ErrorShader());
  EXPECT_EQ(m.shader()->program(), ShaderProgram::Error);
  EXPECT_EQ(log.errors.size(), 3u);  // the lookup, and the material saying what it draws instead
}

TEST(MaterialProperties, NamedPropertiesKeepTheirValuesAndDefaults) {
  Material m("Decal/ProjectorDecal");
  // Names and ids are interchangeable: the id looked up for a name must equal the built-in
  // constant, and a value set under the one is read under the other below.
  const int two = Shader::PropertyToID("two");
  EXPECT_EQ(two, Material::kTwo);
  EXPECT_EQ(Shader::PropertyToID("_MainTex"), Material::kMainTex);

  // A matrix unlike the identity is needed, since the identity is what an unset matrix property
  // returns.
  glm::mat4 matrix(2.0f);
  matrix[3] = glm::vec4(1, 2, 3, 1);
  m.SetMatrix("two", matrix);
  m.SetColor("_Color", Color(0.1f, 0.2f, 0.3f, 0.4f));
  m.SetFloat("_Glossiness", 0.7f);
  auto tex = std::make_shared<Texture2D>(4, 4);
  m.SetTexture("_DecalTex", tex);
  m.SetTextureScale(Material::kMainTex, {1.1f, 1.0f});
  m.SetTextureOffset(Material::kMainTex, {-0.25f, 0.0f});

  EXPECT_EQ(m.GetMatrix(two), matrix);
  EXPECT_EQ(m.color(), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.7f);
  EXPECT_EQ(m.GetTexture("_DecalTex"), tex);
  EXPECT_EQ(m.mainTextureScale(), glm::vec2(1.1f, 1.0f));
  EXPECT_EQ(m.mainTextureOffset(), glm::vec2(-0.25f, 0.0f));
  EXPECT_EQ(m.mainTexture(), nullptr);  // scale and offset alone set no texture
  EXPECT_TRUE(m.HasProperty("_DecalTex"));
  EXPECT_FALSE(m.HasProperty("_FalloffTex"));
  // Reading a property that was never set gives a neutral value: white for a colour and the
  // identity for a matrix.
  EXPECT_EQ(m.GetColor("_TintColor"), Colors::white);
  EXPECT_EQ(m.GetMatrix("unset"), glm::mat4(1.0f));
}

class RendererMaterials : public testing_support::EngineFixture {};

// Calling material() gives the renderer its own copy on first use and returns that copy
// afterwards, whereas sharedMaterial() hands out the assigned object. Changing the colour through
// a's copy must therefore leave both the shared material and b untouched.
TEST_F(RendererMaterials, OwnMaterialIsACopyThatLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>("Standard");
  shared->SetColor(Colors::red);
  GameObject& a = CreatePrimitive(PrimitiveType::Sphere);
  GameObject& b = CreatePrimitive(PrimitiveType::Sphere);
  a.GetComponent<MeshRenderer>()->SetSharedMaterial(shared);
  b.GetComponent<MeshRenderer>()->SetSharedMaterial(shared);

  MaterialPtr own = a.GetComponent<MeshRenderer>()->material();
  own->SetColor(Colors::blue);
  EXPECT_NE(own, shared);
  EXPECT_EQ(a.GetComponent<MeshRenderer>()->material(), own);  // made once
  EXPECT_EQ(shared->color(), Colors::red);
  EXPECT_EQ(b.GetComponent<MeshRenderer>()->sharedMaterial(), shared);

  a.GetComponent<MeshRenderer>()->SetSharedMaterial(shared);  // assigning again shares again
  EXPECT_EQ(a.GetComponent<MeshRenderer>()->sharedMaterial(), shared);
  // After the reassignment, material() must again part from the shared object, or a later colour
  // change would reach b as well.
  EXPECT_NE(a.GetComponent<MeshRenderer>()->material(), shared);
}

}  // namespace
