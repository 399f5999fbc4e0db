# The props: tree, log, bridge block, weapon chest, one sword per chest tier, island tiles, rocks,
# plants, the podium and the finish arch. In the game Blender's -Y is forward (+Z), Z is up and -X is right.
import build

BARK = (0.55, 0.34, 0.17)
BARK_DARK = (0.4, 0.24, 0.12)
WOOD_CUT = (0.93, 0.78, 0.5)
LEAVES = (0.3, 0.75, 0.25)
LEAVES_LIGHT = (0.5, 0.88, 0.3)
PLANK = (0.8, 0.6, 0.35)
PLANK_DARK = (0.62, 0.44, 0.24)
GOLD = (1.0, 0.8, 0.2)
GRASS = (0.4, 0.8, 0.3)
SAND = (0.98, 0.86, 0.55)
STONE = (0.62, 0.64, 0.68)


def mat(name, rgb, roughness=0.8):
    return build.material(name, rgb, roughness)


def tree(path):
    build.reset_scene()
    root = build.empty("Tree")
    trunk = build.empty("Trunk", parent=root)
    # Four stacked trunk segments, each its own node so the game can hide them one by one as the
    # tree is cut; a dark band and a cut-wood ring mark where one segment ends.
    for i in range(4):
        m = build.MeshBuilder("Segment%d" % i)
        m.cylinder((0, 0, 0), 0.28 - 0.02 * i, 0.5, mat("Bark", BARK), radius2=0.26 - 0.02 * i)
        m.cylinder((0, 0, -0.27), 0.3 - 0.02 * i, 0.06, mat("BarkDark", BARK_DARK))
        m.cylinder((0, 0, 0.26), 0.2 - 0.02 * i, 0.03, mat("WoodCut", WOOD_CUT))
        obj = m.build(parent=trunk)
        obj.location = (0, 0, 0.5 + 0.6 * i)
    crown = build.MeshBuilder("Crown")
    crown.blob((0, 0, 0), 0.85, mat("Leaves", LEAVES), scale=(1, 1, 0.85))
    crown.blob((0.35, -0.3, 0.35), 0.5, mat("LeavesLight", LEAVES_LIGHT))
    crown.blob((-0.4, 0.2, 0.25), 0.45, mat("LeavesLight", LEAVES_LIGHT))
    crown.build(parent=trunk).location = (0, 0, 3.3)
    stump = build.MeshBuilder("Stump")
    stump.cylinder((0, 0, 0), 0.34, 0.2, mat("Bark", BARK), radius2=0.3)
    stump.cylinder((0, 0, 0.1), 0.24, 0.02, mat("WoodCut", WOOD_CUT))
    stump.build(parent=root).location = (0, 0, 0.1)
    build.export(path)


def log(path):
    build.reset_scene()
    m = build.MeshBuilder("Log")
    m.cylinder((0, 0, 0), 0.15, 0.45, mat("Bark", BARK))
    for z in (-0.226, 0.226):
        m.cylinder((0, 0, z), 0.12, 0.01, mat("WoodCut", WOOD_CUT))
    m.box((0.1, -0.08, 0.12), (0.05, 0.05, 0.06), mat("BarkDark", BARK_DARK))
    m.build()
    build.export(path)


def block(path):
    build.reset_scene()
    m = build.MeshBuilder("Block")
    m.box((0, 0, -0.05), (1.9, 1.9, 0.3), mat("PlankDark", PLANK_DARK))
    for i in range(4):
        shade = mat("Plank", PLANK) if i % 2 == 0 else mat("PlankLight", (0.88, 0.68, 0.42))
        m.box((-0.735 + 0.49 * i, 0, 0.12), (0.46, 1.96, 0.16), shade)
    for y in (-0.75, 0.75):
        m.box((0, y, 0.205), (1.9, 0.08, 0.02), mat("Nail", (0.35, 0.35, 0.38)))
    m.build()
    build.export(path)


def chest_trim(name, metal, gem=None):
    """Metal bands, corner caps and the lock of the chest's body, drawn in their own colours."""
    m = build.MeshBuilder(name)
    for x in (-0.42, 0.42):
        m.box((x, 0, 0.3), (0.1, 0.94, 0.64), metal)
    for x in (-0.6, 0.6):
        for y in (-0.45, 0.45):
            m.box((x, y, 0.3), (0.08, 0.08, 0.64), metal)  # the corners
    for y in (-0.47, 0.47):  # a lock plate on both long faces
        m.box((0, y, 0.46), (0.22, 0.04, 0.24), metal)
        if gem:
            m.blob((0, y * 1.06, 0.46), 0.07, gem, subdivisions=1)
    return m.build()


def chest_lid_trim(name, metal, gem=None):
    """The lid's bands over its stepped top, about the same hinge as the lid."""
    m = build.MeshBuilder(name)
    for x in (0.18, 1.02):
        m.box((x, 0, 0.065), (0.1, 0.94, 0.14), metal)
        m.box((x, 0, 0.18), (0.1, 0.76, 0.12), metal)
        m.box((x, 0, 0.27), (0.1, 0.48, 0.1), metal)
    if gem:
        m.blob((0.6, 0, 0.33), 0.09, gem, scale=(1, 1, 0.6), subdivisions=1)
    obj = m.build()
    obj.location = (-0.6, 0, 0.6)
    return obj


def chest(path):
    build.reset_scene()
    root = build.empty("Chest")
    # The wood is the part the chest tier's material colours: authored white and light grey (the plank
    # joints), so that a tint shows the planks. The metal is separate nodes with their own colours, one set
    # per tier, so that neither the tint nor the greying of a used tier dulls it.
    wood, joint = mat("Wood", (1.0, 1.0, 1.0)), mat("WoodJoint", (0.72, 0.72, 0.72))
    body = build.MeshBuilder("Body")
    body.box((0, 0, 0.3), (1.16, 0.86, 0.6), joint)
    for z in (0.1, 0.3, 0.5):
        body.box((0, 0, z), (1.2, 0.9, 0.18), wood)
    body.build(parent=root)
    # The lid turns about its hinge along one top edge (the game's local Z axis); Blender's -X is the
    # game's +X, where the game expects the hinge. Its top rises in three low steps.
    lid = build.MeshBuilder("Lid")
    lid.box((0.6, 0, 0.06), (1.2, 0.9, 0.12), wood)
    lid.box((0.6, 0, 0.17), (1.2, 0.72, 0.1), joint)
    lid.box((0.6, 0, 0.26), (1.2, 0.44, 0.08), wood)
    lid.build(parent=root).location = (-0.6, 0, 0.6)
    iron, gold = mat("Iron", (0.55, 0.6, 0.68), 0.35), mat("ChestGold", GOLD, 0.35)
    ruby = mat("Ruby", (0.95, 0.12, 0.3), 0.2)
    for name, metal, gem in (("Iron", iron, None), ("Gold", gold, ruby)):
        chest_trim("Trim" + name, metal, gem).parent = root
        chest_lid_trim("LidTrim" + name, metal, gem).parent = root
    build.export(path)


def sword(path, name, blade, guard, handle):
    build.reset_scene()
    m = build.MeshBuilder(name)
    m.box((0, 0, 0.42), (0.12, 0.04, 0.62), mat("Blade", blade, 0.35))
    m.box((0, 0, 0.76), (0.08, 0.03, 0.06), mat("Blade", blade, 0.35), rotation=(0, 45, 0))
    m.box((0, 0, 0.1), (0.3, 0.07, 0.05), mat("Guard", guard, 0.4))
    m.box((0, 0, -0.02), (0.05, 0.05, 0.2), mat("Handle", handle))
    m.build()
    build.export(path)


def island_tile(path):
    build.reset_scene()
    # 2 m square and 2 m deep like the island colliders, scaled per island: sand sides and a sand rim
    # around the grass top, which stands 6 cm above the sand.
    m = build.MeshBuilder("IslandTile")
    m.box((0, 0, -1.0), (2.0, 2.0, 2.0), mat("Sand", SAND))
    m.box((0, 0, 0.03), (1.8, 1.8, 0.06), mat("Grass", GRASS))
    m.build()
    build.export(path)


def rock(path):
    build.reset_scene()
    m = build.MeshBuilder("Rock")
    m.blob((0, 0, 0.15), 0.35, mat("Stone", STONE), scale=(1.2, 1, 0.7), subdivisions=1)
    m.blob((0.3, 0.15, 0.08), 0.2, mat("StoneLight", (0.72, 0.74, 0.78)), subdivisions=1)
    m.build()
    build.export(path)


def plant(path):
    build.reset_scene()
    m = build.MeshBuilder("Plant")
    for i, angle in enumerate((0, 72, 144, 216, 288)):
        m.box((0, 0, 0.25), (0.08, 0.02, 0.5), mat("Leaf", (0.2, 0.7, 0.3)), rotation=(25, 0, angle))
    m.blob((0, 0, 0.45), 0.07, mat("Flower", (1.0, 0.4, 0.55)))
    m.build()
    build.export(path)


def digit_bars(m, digit, center, material):
    """A blocky digit 1, 2 or 3 from seven-segment bars, lying on a step's top in front of where the
    character stands: its foot towards the camera (+Y), which looks down on the tops."""
    x, y, z = center
    w, h, t = 0.62, 0.72, 0.2
    # Seen from +Y, Blender's -X is on the viewer's right; the digit's top is away from the viewer (-Y).
    bars = {"top": (x, y - h / 2, w, t), "mid": (x, y, w, t), "bottom": (x, y + h / 2, w, t),
            "upright": (x - w / 2, y - h / 4, t, h / 2), "downright": (x - w / 2, y + h / 4, t, h / 2),
            "upleft": (x + w / 2, y - h / 4, t, h / 2), "downleft": (x + w / 2, y + h / 4, t, h / 2),
            "stem": (x, y, t, h), "flag": (x + t, y - h / 2 + t / 2, t, t)}
    shapes = {1: ["stem", "flag"], 2: ["top", "upright", "mid", "downleft", "bottom"],
              3: ["top", "upright", "mid", "downright", "bottom"]}
    for bar in shapes[digit]:
        bx, by, sx, sy = bars[bar]
        m.box((bx, by, z), (sx + t / 2, sy + t / 2, 0.03), material)


def podium(path):
    build.reset_scene()
    root = build.empty("Podium")
    # Heights from the ground under the island's top: the winner's step stands 0.8 above it, the
    # second's 0.5 and the third's 0.2. Seen by the race camera, second is on the left, third on the right.
    # Each character stands over its step's origin; the top reaches further towards the camera (+Y), where
    # the place's digit lies, large enough to read from the race camera and clear of the character's feet.
    width, back, front, plate = 1.75, 0.75, 1.45, 0.06
    depth, middle = back + front, (front - back) / 2
    steps = {1: (0, 1.8, mat("PodiumGold", GOLD, 0.4)), 2: (1.9, 1.5, mat("PodiumSilver", (0.8, 0.82, 0.88), 0.4)),
             3: (-1.9, 1.2, mat("PodiumBronze", (0.85, 0.5, 0.25), 0.4))}
    ink = mat("PodiumDigit", (0.12, 0.16, 0.32), 0.5)
    for place, (x, height, material) in steps.items():
        m = build.MeshBuilder("Step%d" % place)
        m.box((0, middle, (height - plate) / 2), (width, depth, height - plate), mat("PodiumStone", (0.95, 0.95, 0.97)))
        m.box((0, middle, height - plate / 2), (width + 0.04, depth + 0.04, plate), material)
        digit_bars(m, place, (0, 0.88, height + 0.015), ink)
        m.build(parent=root).location = (x, 0, 0)
    build.export(path)


def finish_arch(path):
    build.reset_scene()
    m = build.MeshBuilder("FinishArch")
    red, white = mat("ArchRed", (0.95, 0.25, 0.25)), mat("ArchWhite", (1, 1, 1))
    for x in (-2.2, 2.2):
        m.box((x, 0, 1.5), (0.4, 0.4, 3.0), red)
    m.box((0, 0, 3.2), (4.8, 0.4, 0.6), white)
    for y in (-0.21, 0.21):  # the checks on both faces of the banner
        for i in range(8):
            m.box((-2.1 + 0.6 * i, y, 3.2 + (0.15 if i % 2 else -0.15)), (0.3, 0.02, 0.3), red)
    m.build()
    build.export(path)


MODELS = {
    "Tree": tree, "Log": log, "Block": block, "Chest": chest,
    "WoodenSword": lambda p: sword(p, "WoodenSword", (0.8, 0.6, 0.35), (0.55, 0.34, 0.17), (0.4, 0.24, 0.12)),
    "IronSword": lambda p: sword(p, "IronSword", (0.82, 0.85, 0.9), (0.3, 0.32, 0.38), (0.45, 0.28, 0.14)),
    "GoldSword": lambda p: sword(p, "GoldSword", (1.0, 0.85, 0.3), (0.9, 0.25, 0.3), (0.35, 0.2, 0.1)),
    "IslandTile": island_tile, "Rock": rock, "Plant": plant, "Podium": podium, "FinishArch": finish_arch,
}
