# The splash logo: a small island with a tree and a log pile on a ring of water, tilted towards the viewer,
# over the game's name in chunky block letters with a dark outline. Its front faces Blender's +Y (the
# game's -Z, towards a camera looking along +Z); seen from there, Blender's -X is on the viewer's right.
import build

# The letters as rows of pixels from the top; "#" is a block.
LETTERS = {
    "Q": [".##.", "#..#", "#..#", "#.#.", ".#.#"],
    "U": ["#..#", "#..#", "#..#", "#..#", ".##."],
    "I": ["###", ".#.", ".#.", ".#.", "###"],
    "L": ["#..", "#..", "#..", "#..", "###"],
    "F": ["###", "#..", "##.", "#..", "#.."],
    "E": ["###", "#..", "##.", "#..", "###"],
    "N": ["#..#", "##.#", "#.##", "#..#", "#..#"],
}
NAME = "QUILLFEN"
PIXEL = 0.18
OUTLINE = 0.05
DEPTH = 0.3
OUTLINE_COLOUR = (0.42, 0.16, 0.1)
LETTER_TINTS = [(0.95, 0.6, 0.1), (0.95, 0.75, 0.15)]


def runs(row):
    """The (start, length) of each run of blocks in one row of a letter."""
    found, start = [], None
    for i, c in enumerate(row + "."):
        if c == "#" and start is None:
            start = i
        elif c != "#" and start is not None:
            found.append((start, i - start))
            start = None
    return found


def letter(m, rows, left, lift, face, outline):
    """One letter whose left edge is `left` (towards the viewer's right), its bottom `lift` high."""
    for r, row in enumerate(rows):
        z = lift + (len(rows) - 1 - r) * PIXEL
        for start, length in runs(row):
            x = -(left + (start + length / 2) * PIXEL)
            width = length * PIXEL
            m.box((x, 0, z), (width, DEPTH, PIXEL), face)
            # A slightly larger block behind draws the outline around the letter.
            m.box((x, -0.1, z), (width + 2 * OUTLINE, DEPTH, PIXEL + 2 * OUTLINE), outline)


def wordmark():
    m = build.MeshBuilder("Wordmark")
    outline = build.material("LetterOutline", OUTLINE_COLOUR)
    widths = [len(LETTERS[c][0]) * PIXEL for c in NAME]
    total = sum(widths) + PIXEL * (len(NAME) - 1)
    left = 0.0
    for i, c in enumerate(NAME):
        face = build.material("Letter%d" % (i % 2), LETTER_TINTS[i % 2], 0.5)
        # Every other letter stands a little higher, like toy blocks.
        letter(m, LETTERS[c], left - total / 2, 0.08 if i % 2 else 0, face, outline)
        left += widths[i] + PIXEL
    obj = m.build()
    obj.location = (0, 1.0, 0)  # in front of the island, out of its shadow
    return obj


def emblem():
    m = build.MeshBuilder("Emblem")
    m.cylinder((0, 0, -0.12), 1.9, 0.16, build.material("Water", (0.2, 0.6, 0.92), 0.3), segments=12)
    m.cylinder((0, 0, 0.2), 1.5, 0.6, build.material("Sand", (0.98, 0.86, 0.55)), segments=6,
               radius2=1.35)
    m.cylinder((0, 0, 0.55), 1.3, 0.12, build.material("Grass", (0.4, 0.8, 0.3)), segments=6)
    bark, leaves = build.material("Bark", (0.55, 0.34, 0.17)), build.material("Leaves", (0.3, 0.75, 0.25))
    m.cylinder((0.4, -0.3, 1.2), 0.16, 1.2, bark, radius2=0.12)
    m.blob((0.4, -0.3, 2.05), 0.7, leaves, scale=(1, 1, 0.85))
    m.blob((0.75, -0.1, 2.3), 0.4, build.material("LeavesLight", (0.5, 0.88, 0.3)))
    cut = build.material("WoodCut", (0.93, 0.78, 0.5))
    for x, z in ((-0.35, 0.73), (-0.61, 0.73), (-0.48, 0.95)):  # a small pile of logs, cut ends to the front
        m.cylinder((x, 0.5, z), 0.12, 0.6, bark, rotation=(90, 0, 0))
        m.cylinder((x, 0.81, z), 0.09, 0.02, cut, rotation=(90, 0, 0))
    obj = m.build()
    obj.location = (0, 0, 2.1)  # clear of the letters once tilted
    obj.rotation_euler = (-0.45, 0, 0)  # tilted towards the viewer so that the grass top shows
    return obj


def make(path):
    build.reset_scene()
    root = build.empty("Logo")
    emblem().parent = root
    wordmark().parent = root
    build.export(path)
