// One-shot effects drawn at a moment of the game (confetti when a level is won). The game starts them; a
// renderer, where there is one, plays them from where its camera looks; headless runs only count them.
#pragma once

namespace Engine {

enum class VisualEffect { Confetti };

class VisualEffects {
public:
    static void Play(VisualEffect effect);
    // How often `effect` was started in this runtime; a renderer starts its own burst whenever it grows.
    static int PlayCount(VisualEffect effect);
};

}  // namespace Engine
