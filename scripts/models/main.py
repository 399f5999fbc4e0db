# Entry point run by scripts/make-models inside Blender: `blender --background --python main.py -- <assets>`.
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import character  # noqa: E402
import logo  # noqa: E402
import props  # noqa: E402

assets = sys.argv[sys.argv.index("--") + 1]
models = os.path.join(assets, "Models")
character.make(os.path.join(models, "Character.glb"))
logo.make(os.path.join(models, "Logo.glb"))
for name, make in props.MODELS.items():
    make(os.path.join(models, name + ".glb"))
