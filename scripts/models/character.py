# The humanoid: a boxy low-poly body on a rig of 14 bones with its clips, facing -Y in Blender (+Z in the
# game) with its right hand at -X. Parts follow one bone each (rigid skinning), which suits the blocky style.
import math

import bpy
from mathutils import Euler, Quaternion, Vector

import build

SKIN = (1.0, 0.78, 0.6)
HAIR = (0.35, 0.2, 0.1)
EYE = (0.05, 0.05, 0.08)
WHITE = (1.0, 1.0, 1.0)
SHOE = (0.25, 0.18, 0.15)
PANTS = (0.2, 0.3, 0.6)
MOUTH = (0.75, 0.25, 0.25)

# name: (head, tail, parent)
BONES = {
    "Hips": ((0, 0, 0.92), (0, 0, 1.05), None),
    "Spine": ((0, 0, 1.05), (0, 0, 1.45), "Hips"),
    "Head": ((0, 0, 1.47), (0, 0, 1.85), "Spine"),
    "Back": ((0, 0.16, 1.22), (0, 0.3, 1.22), "Spine"),
    "UpperArm.L": ((0.31, 0, 1.41), (0.31, 0, 1.16), "Spine"),
    "LowerArm.L": ((0.31, 0, 1.16), (0.31, 0, 0.92), "UpperArm.L"),
    "Hand.L": ((0.31, 0, 0.92), (0.31, 0, 0.8), "LowerArm.L"),
    "UpperArm.R": ((-0.31, 0, 1.41), (-0.31, 0, 1.16), "Spine"),
    "LowerArm.R": ((-0.31, 0, 1.16), (-0.31, 0, 0.92), "UpperArm.R"),
    "Hand.R": ((-0.31, 0, 0.92), (-0.31, 0, 0.8), "LowerArm.R"),
    "UpperLeg.L": ((0.11, 0, 0.9), (0.11, 0, 0.48), "Hips"),
    "LowerLeg.L": ((0.11, 0, 0.48), (0.11, 0, 0.06), "UpperLeg.L"),
    "UpperLeg.R": ((-0.11, 0, 0.9), (-0.11, 0, 0.48), "Hips"),
    "LowerLeg.R": ((-0.11, 0, 0.48), (-0.11, 0, 0.06), "UpperLeg.R"),
}


def make_rig():
    data = bpy.data.armatures.new("Rig")
    rig = bpy.data.objects.new("Character", data)
    bpy.context.scene.collection.objects.link(rig)
    bpy.context.view_layer.objects.active = rig
    bpy.ops.object.mode_set(mode="EDIT")
    for name, (head, tail, parent) in BONES.items():
        bone = data.edit_bones.new(name)
        bone.head, bone.tail, bone.roll = head, tail, 0.0
        if parent:
            bone.parent = data.edit_bones[parent]
            bone.use_connect = False
    bpy.ops.object.mode_set(mode="OBJECT")
    return rig


def make_body(rig):
    body = build.material("Body", WHITE)  # tinted per character at run time
    skin, hair, eye = build.material("Skin", SKIN), build.material("Hair", HAIR), build.material("Eye", EYE)
    pants, shoe, mouth = build.material("Pants", PANTS), build.material("Shoe", SHOE), build.material("Mouth", MOUTH)
    m = build.MeshBuilder("Body")
    m.box((0, 0, 0.97), (0.44, 0.26, 0.16), pants, "Hips")
    m.box((0, 0, 1.24), (0.5, 0.3, 0.42), body, "Spine")
    m.box((0, -0.02, 1.43), (0.3, 0.22, 0.06), skin, "Spine")  # neck line
    m.box((0, 0, 1.66), (0.4, 0.36, 0.36), skin, "Head")
    m.box((0, 0.03, 1.86), (0.44, 0.38, 0.08), hair, "Head")
    m.box((0, 0.17, 1.7), (0.42, 0.06, 0.3), hair, "Head")
    for side in (1, -1):
        m.box((0.09 * side, -0.185, 1.69), (0.07, 0.02, 0.09), eye, "Head")
        m.box((0.09 * side, -0.19, 1.71), (0.025, 0.01, 0.025), build.material("Shine", WHITE), "Head")
        s = "L" if side > 0 else "R"
        m.box((0.31 * side, 0, 1.29), (0.15, 0.16, 0.26), body, "UpperArm." + s)
        m.box((0.31 * side, 0, 1.04), (0.12, 0.13, 0.24), skin, "LowerArm." + s)
        m.box((0.31 * side, -0.01, 0.86), (0.13, 0.13, 0.12), skin, "Hand." + s)
        m.box((0.11 * side, 0, 0.69), (0.17, 0.19, 0.42), pants, "UpperLeg." + s)
        m.box((0.11 * side, 0, 0.3), (0.15, 0.17, 0.38), pants, "LowerLeg." + s)
        m.box((0.11 * side, -0.05, 0.05), (0.17, 0.3, 0.1), shoe, "LowerLeg." + s)
    m.box((0, -0.195, 1.62), (0.06, 0.05, 0.06), build.material("Nose", (1.0, 0.62, 0.45)), "Head")
    m.box((0, -0.185, 1.55), (0.12, 0.02, 0.03), mouth, "Head")
    obj = m.build(parent=rig)
    modifier = obj.modifiers.new("Rig", "ARMATURE")
    modifier.object = rig
    return obj


def rest_rotation(rig, bone):
    return rig.data.bones[bone].matrix_local.to_quaternion()


def pose(rig, bone, frame, rotation=(0, 0, 0), move=(0, 0, 0)):
    """Keys a bone at `frame`: `rotation` is XYZ Euler degrees about the bone's head and `move` a
    translation, both in character space, converted to the bone's own frame."""
    rest = rest_rotation(rig, bone)
    world = Euler([math.radians(a) for a in rotation]).to_quaternion()
    local = rest.inverted() @ world @ rest
    pb = rig.pose.bones[bone]
    pb.rotation_mode = "QUATERNION"
    pb.rotation_quaternion = local
    pb.location = rest.inverted() @ Vector(move)
    pb.keyframe_insert("rotation_quaternion", frame=frame, group=bone)
    pb.keyframe_insert("location", frame=frame, group=bone)


def clip(rig, name, seconds, keys):
    """keys: {bone: [(time in seconds, rotation, move?), ...]}; every bone not named rests."""
    action = bpy.data.actions.new(name)
    rig.animation_data_create()
    rig.animation_data.action = action
    frames = round(seconds * build.FPS)
    for bone in BONES:
        for entry in keys.get(bone, [(0, (0, 0, 0)), (seconds, (0, 0, 0))]):
            time, rotation = entry[0], entry[1]
            move = entry[2] if len(entry) > 2 else (0, 0, 0)
            pose(rig, bone, min(frames, round(time * build.FPS)), rotation, move)
    build.linear_keys(action)
    build.push_clip(rig, name, action)


def cycle(seconds, values):
    """Evenly spaced keys over a loop, the first repeated at the end."""
    step = seconds / len(values)
    out = [(i * step, *v) for i, v in enumerate(values)]
    return out + [(seconds, *values[0])]


def make_clips(rig):
    clip(rig, "Idle", 1.2, {
        "Spine": cycle(1.2, [((0, 0, 0),), ((-3, 0, 0),)]),
        "Head": cycle(1.2, [((0, 0, 0),), ((4, 0, 0),)]),
        "UpperArm.L": cycle(1.2, [((0, -6, 0),), ((0, -9, 0),)]),
        "UpperArm.R": cycle(1.2, [((0, 6, 0),), ((0, 9, 0),)]),
        "Hips": cycle(1.2, [((0, 0, 0), (0, 0, 0)), ((0, 0, 0), (0, 0, -0.015))]),
    })
    swing, knee = 40, 70
    clip(rig, "Run", 0.6, {
        "Hips": cycle(0.6, [((0, 0, 0), (0, 0, 0)), ((0, 0, 0), (0, 0, 0.06)),
                            ((0, 0, 0), (0, 0, 0)), ((0, 0, 0), (0, 0, 0.06))]),
        "Spine": cycle(0.6, [((12, 0, 6),), ((12, 0, 0),), ((12, 0, -6),), ((12, 0, 0),)]),
        "UpperLeg.L": cycle(0.6, [((-swing, 0, 0),), ((0, 0, 0),), ((swing, 0, 0),), ((0, 0, 0),)]),
        "LowerLeg.L": cycle(0.6, [((10, 0, 0),), ((knee, 0, 0),), ((30, 0, 0),), ((20, 0, 0),)]),
        "UpperLeg.R": cycle(0.6, [((swing, 0, 0),), ((0, 0, 0),), ((-swing, 0, 0),), ((0, 0, 0),)]),
        "LowerLeg.R": cycle(0.6, [((30, 0, 0),), ((20, 0, 0),), ((10, 0, 0),), ((knee, 0, 0),)]),
        "UpperArm.L": cycle(0.6, [((swing, -8, 0),), ((0, -8, 0),), ((-swing, -8, 0),), ((0, -8, 0),)]),
        "LowerArm.L": cycle(0.6, [((-50, 0, 0),), ((-50, 0, 0),), ((-70, 0, 0),), ((-50, 0, 0),)]),
        "UpperArm.R": cycle(0.6, [((-swing, 8, 0),), ((0, 8, 0),), ((swing, 8, 0),), ((0, 8, 0),)]),
        "LowerArm.R": cycle(0.6, [((-70, 0, 0),), ((-50, 0, 0),), ((-50, 0, 0),), ((-50, 0, 0),)]),
    })
    # The chop: wind up over the head, strike down at 0.2 s (the damage event), recover.
    clip(rig, "Attack", 0.5, {
        "Spine": [(0, (0, 0, 0)), (0.12, (-12, 0, 15)), (0.22, (25, 0, -10)), (0.5, (0, 0, 0))],
        "UpperArm.R": [(0, (0, 0, 0)), (0.12, (-165, 20, 0)), (0.22, (-45, 0, 0)), (0.5, (0, 0, 0))],
        "LowerArm.R": [(0, (0, 0, 0)), (0.12, (-40, 0, 0)), (0.22, (-10, 0, 0)), (0.5, (0, 0, 0))],
        "UpperArm.L": [(0, (0, 0, 0)), (0.12, (20, -25, 0)), (0.22, (-20, -10, 0)), (0.5, (0, 0, 0))],
        "UpperLeg.L": [(0, (0, 0, 0)), (0.22, (-25, 0, 0)), (0.5, (0, 0, 0))],
        "LowerLeg.L": [(0, (0, 0, 0)), (0.22, (25, 0, 0)), (0.5, (0, 0, 0))],
    })
    up_l, up_r = (0, -150, 0), (0, 150, 0)
    clip(rig, "Dance1", 1.6, {
        "Hips": cycle(1.6, [((0, 10, 0),), ((0, 0, 0),), ((0, -10, 0),), ((0, 0, 0),)]),
        "Spine": cycle(1.6, [((0, -12, 0),), ((0, 0, 0),), ((0, 12, 0),), ((0, 0, 0),)]),
        "UpperArm.L": cycle(1.6, [(up_l,), ((0, -120, 0),), (up_l,), ((0, -170, 0),)]),
        "LowerArm.L": cycle(1.6, [((0, -30, 0),), ((0, 20, 0),), ((0, -30, 0),), ((0, 20, 0),)]),
        "UpperArm.R": cycle(1.6, [((0, 170, 0),), (up_r,), ((0, 120, 0),), (up_r,)]),
        "LowerArm.R": cycle(1.6, [((0, -20, 0),), ((0, 30, 0),), ((0, -20, 0),), ((0, 30, 0),)]),
        "Head": cycle(1.6, [((0, 0, 10),), ((0, 0, 0),), ((0, 0, -10),), ((0, 0, 0),)]),
    })
    clip(rig, "Dance2", 1.4, {
        "Hips": cycle(1.4, [((0, 0, 0), (0, 0, -0.12)), ((0, 0, 0), (0, 0, 0.18)),
                            ((0, 0, 0), (0, 0, -0.12)), ((0, 0, 0), (0, 0, 0.18))]),
        "UpperLeg.L": cycle(1.4, [((-40, 0, 0),), ((0, 0, 0),), ((-40, 0, 0),), ((0, 0, 0),)]),
        "LowerLeg.L": cycle(1.4, [((75, 0, 0),), ((5, 0, 0),), ((75, 0, 0),), ((5, 0, 0),)]),
        "UpperLeg.R": cycle(1.4, [((-40, 0, 0),), ((0, 0, 0),), ((-40, 0, 0),), ((0, 0, 0),)]),
        "LowerLeg.R": cycle(1.4, [((75, 0, 0),), ((5, 0, 0),), ((75, 0, 0),), ((5, 0, 0),)]),
        "UpperArm.L": cycle(1.4, [((-40, -20, 0),), ((-170, -10, 0),), ((-40, -20, 0),), ((-170, -10, 0),)]),
        "UpperArm.R": cycle(1.4, [((-40, 20, 0),), ((-170, 10, 0),), ((-40, 20, 0),), ((-170, 10, 0),)]),
        "Head": cycle(1.4, [((10, 0, 0),), ((-8, 0, 0),), ((10, 0, 0),), ((-8, 0, 0),)]),
    })
    clip(rig, "Dance3", 1.8, {
        "Hips": cycle(1.8, [((0, 0, 0),), ((0, 0, 90),), ((0, 0, 180),), ((0, 0, 270),)]),
        "UpperArm.L": cycle(1.8, [((0, -90, 0),), ((0, -100, 15),), ((0, -90, 0),), ((0, -100, -15),)]),
        "UpperArm.R": cycle(1.8, [((0, 90, 0),), ((0, 100, -15),), ((0, 90, 0),), ((0, 100, 15),)]),
        "LowerArm.L": cycle(1.8, [((0, 0, 0),), ((0, -30, 0),), ((0, 0, 0),), ((0, -30, 0),)]),
        "LowerArm.R": cycle(1.8, [((0, 0, 0),), ((0, 30, 0),), ((0, 0, 0),), ((0, 30, 0),)]),
        "Head": cycle(1.8, [((-10, 0, 0),), ((-10, 0, 0),)]),
    })
    # Crying: head bowed, hands to the eyes, shoulders shaking.
    clip(rig, "Cry", 2.0, {
        "Spine": cycle(2.0, [((18, 0, 0),), ((15, 0, 0),), ((18, 0, 0),), ((15, 0, 0),),
                             ((18, 0, 0),), ((15, 0, 0),), ((18, 0, 0),), ((15, 0, 0),)]),
        "Head": cycle(2.0, [((22, 0, 4),), ((22, 0, -4),)]),
        "UpperArm.L": cycle(2.0, [((-75, 15, 0),), ((-70, 15, 0),)]),
        "LowerArm.L": cycle(2.0, [((-95, 0, 0),), ((-100, 0, 0),)]),
        "UpperArm.R": cycle(2.0, [((-75, -15, 0),), ((-70, -15, 0),)]),
        "LowerArm.R": cycle(2.0, [((-95, 0, 0),), ((-100, 0, 0),)]),
        "UpperLeg.L": cycle(2.0, [((0, 0, 0),), ((0, 0, 0),)]),
    })
    # Death: knees give, then the body falls on its back and stays.
    clip(rig, "Death", 1.0, {
        "Hips": [(0, (0, 0, 0)), (0.3, (0, 0, 0), (0, 0, -0.25)), (0.75, (-90, 0, 0), (0, 0.2, -0.74)),
                 (1.0, (-90, 0, 0), (0, 0.2, -0.74))],
        "UpperLeg.L": [(0, (0, 0, 0)), (0.3, (-40, 0, 0)), (0.75, (10, 0, 0)), (1.0, (10, 0, 0))],
        "LowerLeg.L": [(0, (0, 0, 0)), (0.3, (70, 0, 0)), (0.75, (0, 0, 0)), (1.0, (0, 0, 0))],
        "UpperLeg.R": [(0, (0, 0, 0)), (0.3, (-40, 0, 0)), (0.75, (5, 0, 0)), (1.0, (5, 0, 0))],
        "LowerLeg.R": [(0, (0, 0, 0)), (0.3, (70, 0, 0)), (0.75, (0, 0, 0)), (1.0, (0, 0, 0))],
        "UpperArm.L": [(0, (0, 0, 0)), (0.75, (0, -80, 0)), (1.0, (0, -80, 0))],
        "UpperArm.R": [(0, (0, 0, 0)), (0.75, (0, 80, 0)), (1.0, (0, 80, 0))],
        "Head": [(0, (0, 0, 0)), (0.75, (0, 0, 20)), (1.0, (0, 0, 20))],
    })


def make(path):
    build.reset_scene()
    rig = make_rig()
    make_body(rig)
    make_clips(rig)
    build.export(path)
