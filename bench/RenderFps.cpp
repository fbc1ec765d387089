// Frames per second of the engine's renderer under the machine's GL (Mesa's software rasteriser under Xvfb):
// 1280 × 720 and then 720 × 1280 (a phone held upright), 200 numbered balls on the board
// (sphere, colour, number picture from a projector, lit, soft shadows), the sky, the aiming line and the HUD,
// stepped through the whole frame loop, with the pile at rest and with the board turning as while the player
// aims; against a minimal program in the same run and window that draws the same 200 spheres instanced with
// one lit shader into a 4× multisampled target and shows it. The engine runs with the anti-aliasing it
// chooses for the GL (post-processing on a software rasteriser, multisampling on a GPU) and with 4×
// multisampling as the minimal program has it. The engine's balls are geodesic spheres (Meshes::Geosphere:
// as round an outline as the latitude-longitude sphere with two thirds of its triangles), the smaller ones
// coarser copies (Mesh::lowDetail: the same outline to a third of a pixel); the minimal program draws the
// full latitude-longitude sphere (Meshes::Sphere) for every ball.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "bench/Figure.h"
#include "engine/backend/GLRenderer.h"
#include "engine/backend/Window.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/GameArt.h"

namespace {

using namespace engine;

// CPU time of the whole process (the rasteriser's threads too), which a loaded machine inflates far less than
// the wall clock.
double ProcessCpuMs() {
  timespec t{};
  // The CPU clock has no meaningful zero here; callers subtract two readings. Seconds and
  // nanoseconds are both brought to milliseconds: 2 s and 500,000,000 ns give 2500.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Both programs take their sample count and ball count from here, so the comparison stays even
// when either changes. Pile() returns exactly kBalls entries, which the instanced draw relies on.
constexpr int kSamples = 4, kBalls = 200;
// The window: landscape, then portrait (a phone's shape) in a child run of this program.
int width = 1280, height = 720;
// Carries the child run's size as "<width>x<height>". Its mere presence also tells main that it is
// the child and must not start another one.
constexpr const char* kSizeVariable = "BALLMERGE_RENDER_SIZE";
// Borrowed from the owner in main, which sets it before any benchmark runs and keeps the window
// open until main returns.
backend::Window* window = nullptr;

struct Ball {
  glm::vec3 position;
  float scale;
  int id;
};

// A pile on the board, the same for both programs: rings of balls, three layers high.
std::vector<Ball> Pile() {
  std::vector<Ball> balls;
  for (int i = 0; i < kBalls; ++i) {
    // Ids fall in 0 to 8 and set the size: for i = 12, (84 + 2) % 9 = 5, so the scale is 0.7 +
    // 0.06 * 5 = 1.0. The scales run from 0.7 to 1.18.
    const int id = (i * 7 + i / 5) % 9;
    const float scale = 0.7f + 0.06f * id;
    // The step is the golden angle in radians, so neighbours in the sequence never line up in
    // spokes. The square root spreads the balls evenly over the area instead of crowding the
    // centre: the radius goes from about 0.33 at i % 70 = 0 to about 3.89 at 69.
    const float angle = i * 2.39996f, radius = 3.9f * std::sqrt((i % 70 + 0.5f) / 70.0f);
    // Integer division gives layers 0, 1 and 2, holding 70, 70 and 60 balls.
    const float layer = static_cast<float>(i / 70);
    balls.push_back(
        {{radius * std::cos(angle), scale * 0.5f + layer * 0.65f, radius * std::sin(angle)}, scale, id});
  }
  return balls;
}

// The camera of the minimal program. Position, tilt and field of view repeat those of the Main
// Camera in BuildScene; change them together, or the two programs no longer draw the same picture.
glm::mat4 ViewProjection() {
  const glm::mat4 pose =
      glm::translate(glm::mat4(1.0f), glm::vec3(0, 10, -9)) * glm::mat4_cast(EulerToQuat({50, 0, 0}));
  // The pose looks along +Z, while glm::perspective expects the view along -Z, so z is mirrored
  // after the inverse. Without the flip the whole board would lie behind the eye.
  const glm::mat4 view = glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
  // The cast keeps the aspect ratio from being an integer division, which would give 1 instead of
  // 1.78 for the landscape window and 0 for the portrait one.
  return glm::perspective(glm::radians(50.0f), static_cast<float>(width) / height, 0.3f, 1000.0f) * view;
}

// One point serves as both anchors and as the pivot, so a caller names a single corner, edge or
// middle and gives an offset from it: the score uses {0.5, 1} with {0, -24}.
RectTransform& UiRect(Transform& parent, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  GameObject& go = GameObject::Create("ui");
  go.transform().SetParent(&parent, false);
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.SetAnchors(anchor, anchor);
  rt.SetPivot(anchor);
  rt.SetAnchoredPosition(position);
  rt.SetSizeDelta(size);
  return rt;
}

// The game's scene as the engine draws it.
Transform& BuildScene(std::vector<MaterialPtr>& keep) {
  // Needs a live Engine, since the objects are created without naming one. The returned board is
  // the parent of every ball, so EngineFrame can move the whole pile by turning that one
  // transform.
  GameObject& cam = GameObject::Create("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>().fieldOfView = 50.0f;
  cam.transform().SetPosition({0, 10, -9});
  cam.transform().SetEulerAngles({50, 0, 0});
  GameObject& light = GameObject::Create("Light");
  light.AddComponent<Light>();
  light.transform().SetEulerAngles({62, -25, 0});

  GameObject& board = GameObject::Create("Board");
  board.AddComponent<MeshFilter>().SetSharedMesh(Meshes::RoundTray(4.5f, 0.45f, 0.35f));
  auto boardMaterial = std::make_shared<Material>("Standard");
  boardMaterial->SetColor(ColorFromHex(0xF1ECE4));
  MeshRenderer& boardRenderer = board.AddComponent<MeshRenderer>();
  boardRenderer.SetSharedMaterial(boardMaterial);
  boardRenderer.castShadows = false;  // the floor only receives
  keep.push_back(boardMaterial);

  const auto colours = GameArt::MakeBallMaterials();
  // The caller's vector holds a reference to the board and ball materials for as long as the
  // benchmark runs.
  keep.insert(keep.end(), colours.begin(), colours.end());
  const MeshPtr& sphere = Meshes::Shared(PrimitiveType::Sphere);
  for (const Ball& b : Pile()) {
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetParent(&board.transform(), false);
    ball.AddComponent<MeshFilter>().SetSharedMesh(sphere);
    ball.AddComponent<MeshRenderer>().SetSharedMaterial(colours[static_cast<std::size_t>(b.id % 10)]);
    // This is a world position under a parent. It equals the position on the board because the
    // board has not been moved or turned yet; the minimal program uses the same numbers directly
    // as world coordinates.
    ball.transform().SetPosition(b.position);
    ball.transform().SetLocalScale(glm::vec3(b.scale));
    // As the game's material pool hands them out: one decal material per ball.
    auto number = std::make_shared<Material>("Decal/ProjectorDecal");
    number->SetTexture("_DecalTex", GameArt::NumberPicture(b.id));
    number->SetTexture("_FalloffTex", ProceduralArt::FalloffTexture());
    GameObject& pro = GameObject::Create("pro");
    pro.transform().SetParent(&ball.transform(), false);
    // The offset is local and so grows with the ball's scale, and the 90 degree tilt points the
    // projector down through the ball. The projector's size and far plane below are multiplied by
    // the scale by hand.
    pro.transform().SetLocalPosition({0, 0.6f, 0});
    pro.transform().SetLocalEulerAngles({90, 0, 0});
    Projector& p = pro.AddComponent<Projector>();
    p.orthographic = true;
    p.orthographicSize = b.scale / 3.0f;
    p.nearClipPlane = 0.0f;
    p.farClipPlane = b.scale;
    p.paintOwnTreeOnly = true;
    p.SetMaterial(number);
  }

  GameObject& guide = GameObject::Create("Guide");
  LineRenderer& line = guide.AddComponent<LineRenderer>();
  auto lineMaterial = std::make_shared<Material>("Lines/Default");
  lineMaterial->SetMainTexture(ProceduralArt::GuideLine());
  lineMaterial->SetMainTextureScale({8, 1});
  line.SetSharedMaterial(lineMaterial);
  line.startWidth = line.endWidth = 0.25f;
  line.SetPositions({{0, 0.3f, -4.0f}, {0, 0.3f, 0.0f}});

  GameObject::Create("EventSystem").AddComponent<EventSystem>();
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  CanvasScaler& scaler = canvasObject.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {720, 1280};
  scaler.matchWidthOrHeight = 1.0f;
  canvasObject.AddComponent<GraphicRaycaster>();
  Transform& root = canvasObject.transform();
  RectTransform& score = UiRect(root, {0.5f, 1}, {0, -24}, {300, 120});
  Image& panel = score.gameObject().AddComponent<Image>();
  panel.sprite = ProceduralArt::RoundedRectSprite(24);
  panel.type = ImageType::Sliced;
  Text& scoreText = UiRect(score.transform(), {0.5f, 0}, {0, 8}, {280, 70}).gameObject().AddComponent<Text>();
  scoreText.text = "1234";
  scoreText.fontSize = 56;
  scoreText.alignment = TextAnchor::MiddleCenter;
  scoreText.color = ColorFromHex(0x2B3350);
  const char* icons[] = {"universal", "magnet", "shake", "bomb"};
  for (int k = 0; k < 4; ++k) {
    // Four buttons centred on the bottom edge: k = 0 to 3 gives x = -225, -75, 75 and 225. At 124
    // wide they leave gaps of 26.
    RectTransform& b = UiRect(root, {0.5f, 0}, {(k - 1.5f) * 150.0f, 30}, {124, 124});
    Image& bg = b.gameObject().AddComponent<Image>();
    bg.sprite = ProceduralArt::RoundedRectSprite(28);
    bg.type = ImageType::Sliced;
    b.gameObject().AddComponent<Button>();
    UiRect(b.transform(), {0.5f, 0.5f}, {0, 0}, {96, 96}).gameObject().AddComponent<Image>().sprite =
        GameArt::IconSprite(icons[k]);
    Text& count = UiRect(b.transform(), {1, 1}, {8, 8}, {46, 46}).gameObject().AddComponent<Text>();
    count.text = std::to_string(k + 1);
    count.fontSize = 28;
    count.alignment = TextAnchor::MiddleCenter;
  }
  return board.transform();
}

using AntiAliasing = backend::GLRenderer::AntiAliasing;

// The words end up in the printed lines and in the figure names. "4x" is written out, so it has to
// follow kSamples by hand. Automatic would fall into the default, which is why main passes the
// resolved mode instead.
const char* Describe(AntiAliasing aa) {
  switch (aa) {
    case AntiAliasing::Multisample:
      return "4x MSAA";
    case AntiAliasing::PostProcess:
      return "FXAA";
    default:
      return "no anti-aliasing";
  }
}
// Written by the runs that ask for Automatic and read by main once all benchmarks are done, to
// label their results.
AntiAliasing chosen = AntiAliasing::Automatic;  // what Automatic settled on here

// turning: the board turns a little every frame, as while the player aims (every ball moves, so the shadow
// map is drawn again); at rest: the pile lies still, as between shots.
void EngineFrame(benchmark::State& state, bool turning, AntiAliasing antiAliasing) {
  // Each run builds its own engine, renderer and scene in the shared window. All of that happens
  // before the state loop, where the library starts its timer, so only whole frames are timed.
  Debug::SetTerminalOutput(false);
  Engine engine;
  Screen::SetSize(width, height);
  backend::GLRenderer::Settings settings;
  settings.antiAliasing = antiAliasing;
  settings.samples = kSamples;
  if (!backend::InstallRenderer(engine, window, settings)) {
    // A run marked as failed is left out by Reporter, so its missing counters are never looked up.
    state.SkipWithError("the renderer did not start");
    return;
  }
  std::vector<MaterialPtr> keep;
  Transform& board = BuildScene(keep);
  engine.StepFrames(3);  // uploads and the first glyphs
  // Waits for the queued uploads and warm-up drawing, so that their cost does not fall into the
  // first timed frame or the CPU reading below.
  glFinish();
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    // Turned before the step, so the frame being timed already has to draw the new pose.
    if (turning) board.Rotate({0, 1, 0}, 0.5f, Space::World);
    engine.Step(1.0 / 60.0);
    window->Present();
    // GL only queues commands. Waiting for them makes each iteration cover the drawing itself and
    // not just its submission; the minimal program waits in the same way.
    glFinish();
  }
  // CPU milliseconds per frame summed over all threads, so this can exceed the wall time when the
  // rasteriser works on several cores.
  state.counters["cpuMsAll"] = (ProcessCpuMs() - cpu) / static_cast<double>(state.iterations());
  auto* module = engine.GetModule<RenderModule>();
  const auto* gl = static_cast<backend::GLRenderer*>(module->backend());
  // Only the Automatic runs may write this. The multisampled runs would otherwise overwrite it
  // with their own mode and the automatic results would get the wrong label.
  if (antiAliasing == AntiAliasing::Automatic) chosen = gl->antiAliasing();
  state.counters["draws"] = gl->stats().drawCalls;
  state.counters["triangles"] = gl->stats().triangles;
  state.counters["shadowMaps"] = gl->stats().shadowMapRenders;
  state.counters["lowDetail"] = gl->stats().lowDetailDraws;
  // Detaches the renderer while the engine and the GL context both still exist. The statistics are
  // read through gl above, before the module lets go of it.
  module->SetBackend(nullptr);
}

GLuint Compile(GLenum type, const char* source) {
  const GLuint s = glCreateShader(type);
  // With null lengths GL reads the source up to its terminating zero.
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// The four wrappers fix the motion and the anti-aliasing, because a registered function here takes
// nothing but the state. Their registered names are the keys main uses to look up the results.
void BM_EngineTurning(benchmark::State& state) {
  EngineFrame(state, true, AntiAliasing::Automatic);
}
void BM_EngineAtRest(benchmark::State& state) {
  EngineFrame(state, false, AntiAliasing::Automatic);
}
void BM_EngineTurningMsaa(benchmark::State& state) {
  EngineFrame(state, true, AntiAliasing::Multisample);
}
void BM_EngineAtRestMsaa(benchmark::State& state) {
  EngineFrame(state, false, AntiAliasing::Multisample);
}

// Sets up everything once, then draws all the balls with a single instanced call per frame. The
// mesh is interleaved into one buffer, and a second buffer holds one matrix per ball.
void BM_MinimalInstancedSpheres(benchmark::State& state) {
  // The mat4 at location 4 occupies locations 4 to 7, one per column. Multiplying the normal by
  // the model matrix itself is enough because the balls are scaled uniformly and the fragment
  // shader normalises the result.
  const char* vs = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 4) in mat4 iModel;
uniform mat4 uViewProj;
out vec3 vNormal;
void main() { vNormal = mat3(iModel) * aNormal; gl_Position = uViewProj * iModel * vec4(aPosition, 1.0); })";
  const char* fs = R"(#version 330 core
in vec3 vNormal;
out vec4 fragColor;
void main() {
  float d = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.8, -0.5))), 0.0);
  fragColor = vec4(vec3(0.25) + vec3(0.8, 0.55, 0.3) * d, 1.0);
})";
  const MeshPtr mesh = Meshes::Sphere();
  std::vector<float> vertices;
  for (std::size_t i = 0; i < mesh->vertices().size(); ++i) {
    const glm::vec3 p = mesh->vertices()[i], n = mesh->normals()[i];
    // Six floats make a vertex of 24 bytes, with the normal starting at byte 12. The attribute
    // pointers below depend on this layout.
    vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  }
  std::vector<glm::mat4> models;
  for (const Ball& b : Pile())
    models.push_back(glm::scale(glm::translate(glm::mat4(1.0f), b.position), glm::vec3(b.scale)));

  GLuint vao, vbo, ibo, instances, program = glCreateProgram();
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 4), vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 24, reinterpret_cast<void*>(12));
  glGenBuffers(1, &ibo);
  // The vertex array records this binding, so it must be made while vao is bound. The draw call
  // then finds its indices without binding the buffer again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  // Four bytes per index, matching GL_UNSIGNED_INT in the draw call.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->triangles().size() * 4),
               mesh->triangles().data(), GL_STATIC_DRAW);
  glGenBuffers(1, &instances);
  // The position and normal attributes have already captured vbo, so rebinding GL_ARRAY_BUFFER
  // only affects the pointers set from here on.
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(models.size() * sizeof(glm::mat4)), models.data(),
               GL_STATIC_DRAW);
  // One attribute per matrix column, at offsets 0, 16, 32 and 48 of a 64-byte matrix. The divisor
  // of 1 moves on once per ball; without it the matrix would change with every vertex.
  for (int k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(4 + k);
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, 64,
                          reinterpret_cast<void*>(static_cast<std::size_t>(k * 16)));
    glVertexAttribDivisor(4 + k, 1);
  }
  glAttachShader(program, Compile(GL_VERTEX_SHADER, vs));
  glAttachShader(program, Compile(GL_FRAGMENT_SHADER, fs));
  glLinkProgram(program);
  glUseProgram(program);
  // The uniform goes to the program in use, hence the order. GL_FALSE means no transpose, as glm
  // already stores its matrices by column.
  glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE,
                     glm::value_ptr(ViewProjection()));

  GLuint msaa, color, depth, resolve, resolveColor;
  glGenFramebuffers(1, &msaa);
  glBindFramebuffer(GL_FRAMEBUFFER, msaa);
  glGenRenderbuffers(1, &color);
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glGenRenderbuffers(1, &depth);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  // The single-sampled stage between the multisampled target and the window. It has the same size
  // and colour format as the target, as resolving by blit requires.
  glGenFramebuffers(1, &resolve);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve);
  glGenTextures(1, &resolveColor);
  glBindTexture(GL_TEXTURE_2D, resolveColor);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  // Clockwise triangles count as front faces, as the engine's meshes are wound. With GL's default
  // the culling would remove the near side of each sphere and show the inside of the far one.
  glFrontFace(GL_CW);
  const auto count = static_cast<GLsizei>(mesh->triangles().size());
  // Reporter fetches "draws" and "triangles" with at(), which throws on a missing key, so every
  // benchmark here has to set both.
  state.counters["draws"] = 1;
  state.counters["triangles"] = static_cast<double>(count / 3 * kBalls);
  const double cpu = ProcessCpuMs();
  for (auto _ : state) {
    // Bound anew each frame, because the previous one ended with the window as the draw target.
    glBindFramebuffer(GL_FRAMEBUFFER, msaa);
    glViewport(0, 0, width, height);
    glClearColor(0.6f, 0.8f, 0.95f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, kBalls);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve);
    // The first blit averages the samples into the texture, the second copies that to the window.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    window->Present();
    glFinish();
  }
  state.counters["cpuMsAll"] = (ProcessCpuMs() - cpu) / static_cast<double>(state.iterations());
  // The context outlives this run and is used by the rounds that follow, so the targets and
  // buffers are released here.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &msaa);
  glDeleteFramebuffers(1, &resolve);
  glDeleteRenderbuffers(1, &color);
  glDeleteRenderbuffers(1, &depth);
  glDeleteTextures(1, &resolveColor);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  glDeleteBuffers(1, &instances);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}

// Frames take tens of milliseconds on a software rasteriser, and the machine's load changes by the second:
// the two alternate, a fixed number of frames per run, five runs each, and the best run of each counts
// (other processes only ever add time).
int RegisterAlternating() {
  const int frames = 30;
  // Each round registers all five benchmarks under the same names, and they run in the order of
  // registration. That makes 5 runs of 30 frames for each name, spread over the whole session.
  for (int i = 0; i < 5; ++i) {
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> engines[] = {{"BM_EngineTurning", BM_EngineTurning},
                                                     {"BM_EngineAtRest", BM_EngineAtRest},
                                                     {"BM_EngineTurningMsaa", BM_EngineTurningMsaa},
                                                     {"BM_EngineAtRestMsaa", BM_EngineAtRestMsaa}};
    // The fixed iteration count stops the library from picking its own. Real time is needed
    // because the main thread's CPU time would miss the rasteriser's threads. The millisecond unit
    // is what makes 1000 / time a frame rate in main.
    for (const auto& [name, fn] : engines)
      benchmark::RegisterBenchmark(name, fn)->Iterations(frames)->UseRealTime()->Unit(
          benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_MinimalInstancedSpheres", BM_MinimalInstancedSpheres)
        ->Iterations(frames)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      const double t = run.GetAdjustedRealTime();  // ms per frame
      // A name not seen before reads as 0 from the map and takes the first time offered. Runs of
      // 42, 38 and 40 ms leave 38. Aggregates and failed runs are passed over, and the counters
      // come from the run that set the best time.
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && (best[name] == 0 || t < best[name])) {
        best[name] = t;
        draws[name] = run.counters.at("draws").value;
        triangles[name] = run.counters.at("triangles").value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Keyed by the registered name. Looking up a name without a successful run gives 0, which main
  // takes as no result.
  std::map<std::string, double> best, draws, triangles;
};

}  // namespace

int main(int argc, char** argv) {
  const char* size = std::getenv(kSizeVariable);
  // Must come before the window opens, since the window, the projection and the render targets all
  // take their size from these two. "720x1280" gives width 720 and height 1280.
  if (size) std::sscanf(size, "%dx%d", &width, &height);
  RegisterAlternating();
  benchmark::Initialize(&argc, argv);
  auto win = backend::Window::Open({"bench", width, height, false});
  // A machine without a display ends with success and no figures, and no portrait run is started.
  if (!win) {
    std::printf("RenderFps: no display (run under Xvfb: xvfb-run -a %s)\n", argv[0]);
    return 0;
  }
  window = win.get();
  // Can only be asked once the window has made a GL context. A null answer is printed as "?".
  const char* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const char* minimal = "BM_MinimalInstancedSpheres";
  const double baseline = reporter.best[minimal];
  struct Variant {
    const char* name;
    const char* board;
    AntiAliasing antiAliasing;
  };
  // Built after the benchmarks have run, because chosen holds its final value only then.
  const Variant variants[] = {{"BM_EngineAtRest", "at rest", chosen},
                              {"BM_EngineTurning", "turning", chosen},
                              {"BM_EngineAtRestMsaa", "at rest", AntiAliasing::Multisample},
                              {"BM_EngineTurningMsaa", "turning", AntiAliasing::Multisample}};
  std::printf("minimal instanced program, %dx MSAA on %s: %.1f fps, %.0f draw, %.0f triangles per frame\n",
              kSamples, rendererName ? rendererName : "?", baseline > 0 ? 1000.0 / baseline : 0.0,
              reporter.draws[minimal], reporter.triangles[minimal]);
  for (const Variant& v : variants) {
    const double ours = reporter.best[v.name];
    // Skips a variant that was filtered out or failed, and everything when the baseline is
    // missing, which also keeps the divisions below from dividing by zero.
    if (ours <= 0 || baseline <= 0) continue;
    std::printf(
        "%d balls at %dx%d, board %s, engine with %s: %.1f fps, %.0f draws, %.0f triangles per frame, ratio "
        "%.2fx (target >= 0.8x)\n",
        kBalls, width, height, v.board, Describe(v.antiAliasing), 1000.0 / ours, reporter.draws[v.name],
        reporter.triangles[v.name], baseline / ours);
  }
  for (const Variant& v : variants) {
    const double ours = reporter.best[v.name];
    if (ours <= 0 || baseline <= 0) continue;
    const std::string figure = "frames per second, " + std::to_string(kBalls) + " balls at " +
                               std::to_string(width) + "x" + std::to_string(height) + ", board " + v.board +
                               ", " + Describe(v.antiAliasing) + ", vs minimal instanced program (best)";
    // The ratio is passed explicitly. Frame rates are inverse to frame times, so baseline over
    // ours in time equals ours over baseline in frames per second: 50 ms against 40 ms is 20 fps
    // against 25 fps, a ratio of 0.8.
    bench::PrintFigure(figure.c_str(), 1000.0 / ours, 1000.0 / baseline, baseline / ours, "fps", ">=0.8");
  }
  // Only the run without a given size starts the portrait one; the child finds the variable set
  // and stops here.
  if (!size) {
    // The portrait run in a fresh process: one window and one GL context per run.
    std::fflush(stdout);
    // A POSIX shell sets the variable for this one command. Only the program's path is handed
    // over, so command-line flags do not reach the child, and its failure becomes this program's
    // exit code.
    const std::string command = std::string(kSizeVariable) + "=720x1280 '" + argv[0] + "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
  }
  return 0;
}
