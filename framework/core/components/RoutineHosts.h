// Components that own timed routines for code that is not a component: the global host survives scene
// changes, the scene host ends (with its routines) when the active scene unloads.
#pragma once

#include "engine/runtime/Routine.h"
#include "framework/core/components/GlobalSingleton.h"
#include "framework/core/components/SceneSingleton.h"

namespace Quillfen::Vessant::Common::Utility {

class GlobalRoutineHost final : public GlobalSingleton<GlobalRoutineHost> {};

class SceneRoutineHost final : public SceneSingleton<SceneRoutineHost> {};

namespace Extensions {

// Starts the routine on the host (it runs to its first wait before this returns) and returns its handle.
Engine::RoutineHandle StartCoroutineIn(Engine::Routine routine, Engine::Behaviour& host);
void StopCoroutineIn(Engine::RoutineHandle handle, Engine::Behaviour& host);
// The same on GlobalRoutineHost::Instance(); raise Engine::NullReferenceError while the application quits.
Engine::RoutineHandle StartCoroutineInGlobalSurrogate(Engine::Routine routine);
void StopCoroutineInGlobalSurrogate(Engine::RoutineHandle handle);
// The same on SceneRoutineHost::Instance().
Engine::RoutineHandle StartCoroutineInSceneSurrogate(Engine::Routine routine);
void StopCoroutineInSceneSurrogate(Engine::RoutineHandle handle);

}  // namespace Extensions

}  // namespace Quillfen::Vessant::Common::Utility
