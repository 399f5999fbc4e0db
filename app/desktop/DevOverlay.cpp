// The developer overlay on Dear ImGui with its packaged SDL2 and OpenGL 3 backends. Everything it shows
// is read from the runtime when it draws; edits go through the same reflection that reads authored data.
#include "app/desktop/DevOverlay.h"

#include <SDL.h>

#if !defined(QUILLFEN_BUILD_KIND_RELEASE)
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <optional>
#include <string>

#include "app/desktop/DevInspector.h"
#include "app/desktop/Window.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerNames.h"
#include "engine/scene/Transform.h"
#include "engine/services/Log.h"
#endif

namespace App::Desktop {

#if defined(QUILLFEN_BUILD_KIND_RELEASE)

// Release builds: no overlay, no ImGui linked; the members below are never reached.
struct DevOverlay::Backend {};
std::unique_ptr<DevOverlay> DevOverlay::Create(Window&) {
    return nullptr;
}
// The private stubs below exist because the header declares these members for both kinds of build;
// Create hands out no instance here, so callers have to cope with a null overlay.
DevOverlay::DevOverlay(std::unique_ptr<Backend> backend) : _backend(std::move(backend)) {}
DevOverlay::~DevOverlay() = default;
bool DevOverlay::Handle(const SDL_Event&) {
    return false;
}
void DevOverlay::Draw(Engine::Runtime&, const FrameTimings&) {}
void DevOverlay::DrawHierarchy(Engine::Runtime&) {}
void DevOverlay::DrawNode(Engine::GameObject&) {}
void DevOverlay::DrawInspector() {}
void DevOverlay::DrawTimings(const FrameTimings&) {}

#else

namespace {

// Text colour of the refused-edit message at the foot of the inspector.
const ImVec4 kError{1.0f, 0.45f, 0.4f, 1.0f};

// The runtime's frame phases in frame order, as the timing table names them.
constexpr const char* kPhaseNames[] = {
    "clock",  "scene requests", "input",  "start",     "fixed update", "physics",      "triggers",
    "update", "routines",       "tweens", "animation", "late update",  "render hooks", "destroy"};
// The table is indexed by phase number in DrawTimings. This assertion catches a phase added or
// removed, but not a reordering, so the names must be kept in step with the runtime's order by
// hand.
static_assert(std::size(kPhaseNames) == Engine::kFramePhaseCount, "one name per frame phase");

// One editing widget for a field; returns the new value when the user changed it.
std::optional<Engine::Json> EditField(const InspectedField& field) {
    // The field name is both the visible label and the widget's ImGui ID. DrawInspector pushes an
    // ID per component, so equal field names in two components stay apart.
    const char* label = field.name.c_str();
    // Typed values are reported only when Enter is pressed, so a half-typed number or name is
    // never handed to SetField. Until then ImGui holds the edit in its own buffer, which is why a
    // fresh local copy each frame is enough.
    constexpr ImGuiInputTextFlags enter = ImGuiInputTextFlags_EnterReturnsTrue;
    switch (field.kind) {
        case FieldKind::Bool: {
            bool value = field.value.get<bool>();
            if (ImGui::Checkbox(label, &value)) return Engine::Json(value);
            return std::nullopt;
        }
        case FieldKind::Integer: {
            long long value = field.value.get<long long>();
            if (ImGui::InputScalar(label, ImGuiDataType_S64, &value, nullptr, nullptr, nullptr, enter))
                return Engine::Json(value);
            return std::nullopt;
        }
        case FieldKind::Number: {
            double value = field.value.get<double>();
            if (ImGui::InputDouble(label, &value, 0, 0, "%.6g", enter)) return Engine::Json(value);
            return std::nullopt;
        }
        case FieldKind::Text: {
            std::string value = field.value.get<std::string>();
            if (ImGui::InputText(label, &value, enter)) return Engine::Json(value);
            return std::nullopt;
        }
        // Drags report a change on every frame the value moves, so a vector is written back
        // continuously rather than on Enter. The array holds four numbers, so the field must have
        // no more than that; a size of 2 or 3 picks the matching widget and the rest use the
        // four-part one.
        case FieldKind::Vector: {
            float values[4] = {0, 0, 0, 0};
            const int n = static_cast<int>(field.value.size());
            for (int i = 0; i < n; ++i) values[i] = field.value[static_cast<size_t>(i)].get<float>();
            const bool changed = n == 2   ? ImGui::DragFloat2(label, values, 0.01f)
                                 : n == 3 ? ImGui::DragFloat3(label, values, 0.01f)
                                          : ImGui::DragFloat4(label, values, 0.01f);
            if (!changed) return std::nullopt;
            // Only the first n numbers go back, so a three-part field returns a three-element
            // array and the unused fourth slot is dropped.
            Engine::Json out = Engine::Json::array();
            for (int i = 0; i < n; ++i) out.push_back(values[i]);
            return out;
        }
        case FieldKind::Reference:
        case FieldKind::Other: {
            std::string text = field.value.is_string() ? field.value.get<std::string>() : field.value.dump();
            // Long text is cut to 96 bytes including the dots: a 200-byte dump keeps 93 bytes plus
            // three dots, while one of exactly 96 is shown whole.
            if (text.size() > 96) text = text.substr(0, 93) + "...";
            ImGui::TextDisabled("%s: %s", label, text.c_str());
            return std::nullopt;
        }
    }
    // Each enumerator returns above; this covers a kind value outside the enumeration.
    return std::nullopt;
}

// DrawNode uses this to choose between leaf and branch. It must apply the same IsAlive filter as
// DrawNode's child loop, otherwise an object whose children are all dead would get an arrow that
// opens onto nothing.
bool HasLiveChildren(const Engine::GameObject& object) {
    for (const auto& child : object.children())
        if (child->IsAlive()) return true;
    return false;
}

bool IsPointerEvent(Uint32 type) {
    return type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN || type == SDL_MOUSEBUTTONUP ||
           type == SDL_MOUSEWHEEL || type == SDL_FINGERDOWN || type == SDL_FINGERUP ||
           type == SDL_FINGERMOTION;
}

// Text input counts as a key event, so characters typed into an overlay field are withheld from
// the game along with the key presses that produced them.
bool IsKeyEvent(Uint32 type) {
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT;
}

}  // namespace

struct DevOverlay::Backend {
    ImGuiContext* context = nullptr;
    std::string error;  // the last edit that was refused
    // The pointer as the event stream last placed it, in window points. The packaged SDL backend polls
    // the device instead, which misses events that did not come from it (pushed ones) and would let the
    // overlay and the game disagree about where a click landed.
    std::optional<ImVec2> mouse;
    // The shutdown calls act on whichever ImGui context is current, so this one is selected first.
    // The backends go before the context because their state hangs off it, and the GL context must
    // still be current for the renderer to release its objects.
    ~Backend() {
        if (!context) return;
        ImGui::SetCurrentContext(context);
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context);
    }
};

// Needs the window's GL context to be current already, since it is fetched from SDL here and the
// renderer backend starts on it. Null means either a runtime of the release kind or a backend that
// failed to start, and the caller carries on without an overlay.
std::unique_ptr<DevOverlay> DevOverlay::Create(Window& window) {
    if (!Engine::Application::isDevelopmentBuild()) return nullptr;
    auto backend = std::make_unique<Backend>();
    backend->context = ImGui::CreateContext();
    ImGui::SetCurrentContext(backend->context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // window placement is not worth a file in the working directory
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), SDL_GL_GetCurrentContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Engine::Log::Error("DevOverlay: the ImGui backends did not start; the overlay is off");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<DevOverlay>(new DevOverlay(std::move(backend)));
}

DevOverlay::DevOverlay(std::unique_ptr<Backend> backend) : _backend(std::move(backend)) {}

// Defined here rather than in the header because deleting the Backend needs its complete type,
// which only this file has.
DevOverlay::~DevOverlay() = default;

bool DevOverlay::Handle(const SDL_Event& event) {
    // The pointer is tracked before the visibility check, so when F1 opens the overlay its first
    // frame already knows where the pointer is.
    if (event.type == SDL_MOUSEMOTION) _backend->mouse = ImVec2(event.motion.x, event.motion.y);
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
        _backend->mouse = ImVec2(event.button.x, event.button.y);
    // With no position stored, Draw reports the pointer as absent and nothing stays highlighted
    // after it leaves the window.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE) _backend->mouse.reset();
    // Both the press and the release of F1 are withheld, so the game never sees half a key stroke.
    // Auto-repeat is swallowed without toggling; otherwise holding the key would make the overlay
    // flicker.
    if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.keysym.sym == SDLK_F1) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) _visible = !_visible;
        return true;
    }
    if (!_visible) return false;
    ImGui::SetCurrentContext(_backend->context);
    ImGui_ImplSDL2_ProcessEvent(&event);
    const ImGuiIO& io = ImGui::GetIO();
    // ImGui settles the capture flags in NewFrame, so the answer reflects the overlay as it was
    // last drawn. Events that are neither pointer nor key input, such as window events, reach
    // ImGui above and still go on to the game.
    if (IsPointerEvent(event.type)) return io.WantCaptureMouse;
    if (IsKeyEvent(event.type)) return io.WantCaptureKeyboard;
    return false;
}

void DevOverlay::Draw(Engine::Runtime& runtime, const FrameTimings& timings) {
    if (!_visible) return;
    ImGui::SetCurrentContext(_backend->context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // This must come after the SDL backend's NewFrame, which writes its own polled position, and
    // before ImGui::NewFrame, which works out hovering from it. The -FLT_MAX pair is ImGui's way
    // of saying there is no mouse.
    ImGui::GetIO().MousePos = _backend->mouse.value_or(ImVec2(-FLT_MAX, -FLT_MAX));
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // Small windows (phone-sized test windows) still show the whole overlay window at first.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The 16 points leave a margin of 8 on each side, matching the start position. A display 320
    // wide gives a window of 304, while one 1280 wide gets the full 380. Position and size apply
    // only at first use, so moving or resizing the window holds for the session.
    ImGui::SetNextWindowSize(ImVec2(std::min(380.0f, display.x - 16), std::min(560.0f, display.y - 16)),
                             ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer overlay (F1)")) {
        if (ImGui::CollapsingHeader("Frame timings", ImGuiTreeNodeFlags_DefaultOpen)) DrawTimings(timings);
        if (ImGui::CollapsingHeader("Hierarchy", ImGuiTreeNodeFlags_DefaultOpen)) DrawHierarchy(runtime);
        if (ImGui::CollapsingHeader("Inspector", ImGuiTreeNodeFlags_DefaultOpen)) DrawInspector();
    }
    // End is required even when Begin returns false for a collapsed window, so it stays outside
    // the block.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// The mean and peak cover the samples held in the ring, while the first figure and the fixed step
// count come from the latest frame. Before any sample everything is zero, which the guards against
// division and an empty plot range allow for. A mean of 20 ms reads as 50 fps.
void DevOverlay::DrawTimings(const FrameTimings& timings) {
    const FrameSample last = timings.Last();
    const FrameSample mean = timings.Average();
    const float peak = timings.PeakFrameMs();
    ImGui::Text("frame %.2f ms  mean %.2f ms  peak %.2f ms  (%.0f fps)", last.frameMs, mean.frameMs, peak,
                mean.frameMs > 0 ? 1000.0f / mean.frameMs : 0.0f);
    ImGui::Text("runtime %.2f ms  scene %.2f ms  ui %.2f ms", mean.runtimeMs, mean.sceneMs, mean.uiMs);
    // The offset tells ImGui where the oldest sample sits, so the ring is drawn from old to new
    // without copying. The top of the scale is a fifth above the peak: a 25 ms peak gives a 30 ms
    // range.
    ImGui::PlotLines("##frames", timings.history(), static_cast<int>(timings.count()),
                     static_cast<int>(timings.historyOffset()), nullptr, 0.0f, peak > 0 ? peak * 1.2f : 1.0f,
                     ImVec2(0, 48));
    // Phases that were not measured total zero, and the table is then left out instead of showing
    // a column of zeros.
    if (mean.phases.Total() > 0 && ImGui::TreeNode("Runtime phases (mean CPU ms)")) {
        if (ImGui::BeginTable("phases", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
            for (std::size_t p = 0; p < Engine::kFramePhaseCount; ++p) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(kPhaseNames[p]);
                ImGui::TableSetColumnIndex(1);
                ImGui::Text("%.3f", mean.phases.seconds[p] * 1000.0);
            }
            ImGui::EndTable();
        }
        ImGui::Text("fixed steps per frame %d", last.phases.fixedSteps);
        ImGui::TreePop();
    }
    const Engine::Clock& clock = Engine::Runtime::Current().clock();
    ImGui::Text("game time %.1f s  time scale %.2f  frame %llu", clock.gameTime, clock.timeScale,
                static_cast<unsigned long long>(clock.frameCount));
}

void DevOverlay::DrawHierarchy(Engine::Runtime& runtime) {
    ImGui::BeginChild("hierarchy", ImVec2(0, 200), true);
    for (const Engine::Scene& scene : runtime.loadedScenes()) {
        // ImGui hides what follows the ## but hashes it into the ID, so two loaded scenes with the
        // same name, or two unnamed ones, open and close independently.
        const std::string title = (scene.name().empty() ? std::string("(unnamed)") : scene.name()) + "##" +
                                  std::to_string(scene.handle());
        // A closed node pushes nothing, so skipping ahead without TreePop keeps the ID stack
        // balanced.
        if (!ImGui::TreeNodeEx(title.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        for (Engine::GameObject* root : scene.GetRootGameObjects()) DrawNode(*root);
        ImGui::TreePop();
    }
    ImGui::EndChild();
}

// Draws one object and recurses into its live children while its node is open. The object's
// address is the node's ID, so siblings with equal names do not clash and renaming does not fold
// the node.
void DevOverlay::DrawNode(Engine::GameObject& object) {
    const bool branch = HasLiveChildren(object);
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf is told not to push onto the tree stack, which is why the early return below can skip
    // TreePop for it even though ImGui reports it as open.
    if (!branch) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (_selected.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    const bool inactive = !object.activeInHierarchy();
    if (inactive) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    const bool open =
        ImGui::TreeNodeEx(static_cast<const void*>(&object), flags, "%s", object.name().c_str());
    if (inactive) ImGui::PopStyleColor();
    // These queries refer to the last submitted item, so they must directly follow the node. A
    // click on the arrow only folds or unfolds; a click elsewhere on the row selects.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) _selected = &object;
    if (!open || !branch) return;
    for (const auto& child : object.children())
        if (child->IsAlive()) DrawNode(*child);
    ImGui::TreePop();
}

// Reads the selected object afresh each frame and writes back only what a widget reports as
// changed, so values the game moves on its own keep showing live.
void DevOverlay::DrawInspector() {
    Engine::GameObject* object = _selected.get();
    if (!object) {
        ImGui::TextDisabled("Select an object in the hierarchy.");
        return;
    }
    ImGui::Text("%s", object->name().c_str());
    ImGui::Text("tag %s  layer %s", object->tag().c_str(),
                Engine::LayerNames::LayerToName(object->layer()).c_str());
    // This is the object's own flag. An object under an inactive parent can be ticked here and
    // still appear dimmed in the hierarchy, which goes by activeInHierarchy.
    bool active = object->activeSelf();
    if (ImGui::Checkbox("active", &active)) object->SetActive(active);

    Engine::Transform& t = object->transform();
    Engine::Vector3 position = t.localPosition();
    Engine::Vector3 euler = t.localEulerAngles();
    Engine::Vector3 scale = t.localScale();
    // The widget edits three consecutive floats starting at x, so this relies on Vector3 storing
    // x, y and z side by side.
    if (ImGui::DragFloat3("local position", &position.x, 0.05f)) t.SetLocalPosition(position);
    if (ImGui::DragFloat3("local rotation", &euler.x, 0.5f)) t.SetLocalEulerAngles(euler);
    if (ImGui::DragFloat3("local scale", &scale.x, 0.01f)) t.SetLocalScale(scale);

    int index = 0;
    for (const auto& component : object->components()) {
        // Counted before the skip, so each ID follows the component's place in the list, and two
        // components of the same type get separate headers and fields.
        ++index;
        // The transform has its own widgets above, so it is not listed a second time.
        if (!component->IsAlive() || component.get() == &t) continue;
        ImGui::PushID(index);
        const std::string header = component->TypeName();
        if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            if (auto* behaviour = dynamic_cast<Engine::Behaviour*>(component.get())) {
                bool enabled = behaviour->enabled();
                if (ImGui::Checkbox("enabled", &enabled)) behaviour->SetEnabled(enabled);
            }
            for (const InspectedField& field : InspectFields(*component)) {
                ImGui::PushID(field.name.c_str());
                // SetField returns an empty string on success, so a good edit also clears the
                // message left by an earlier refusal. After a refusal the component is unchanged,
                // and the next frame shows its real value again.
                if (auto value = EditField(field)) _backend->error = SetField(*component, field.name, *value);
                ImGui::PopID();
            }
        }
        ImGui::PopID();
    }
    if (!_backend->error.empty()) ImGui::TextColored(kError, "%s", _backend->error.c_str());
}

#endif

}  // namespace App::Desktop
