# Shared helpers for the model scripts: an empty scene, flat-coloured materials, boxes and cylinders
# built into one mesh with bone weights, key framing in character space, and the .glb export.
import math
import os

import bmesh
import bpy
from mathutils import Euler, Matrix, Quaternion, Vector

FPS = 30
_materials = {}


def reset_scene():
    _materials.clear()
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 0
    return scene


def material(name, rgb, roughness=0.8):
    """A flat material: glTF keeps its base colour; the name tells the runtime what the part is."""
    key = (name, tuple(rgb))
    if key in _materials:
        return _materials[key]
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*rgb, 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    _materials[key] = mat
    return mat


class MeshBuilder:
    """Collects solid parts (boxes, prisms) into one bmesh; each part may belong to one bone."""

    def __init__(self, name):
        self.name = name
        self.bm = bmesh.new()
        self.deform = self.bm.verts.layers.deform.verify()
        self.materials = []
        self.groups = []

    def _material_index(self, mat):
        if mat not in self.materials:
            self.materials.append(mat)
        return self.materials.index(mat)

    def _group_index(self, bone):
        if bone not in self.groups:
            self.groups.append(bone)
        return self.groups.index(bone)

    def _finish(self, geom, mat, bone, matrix):
        verts = [e for e in geom if isinstance(e, bmesh.types.BMVert)]
        bmesh.ops.transform(self.bm, matrix=matrix, verts=verts)
        index = self._material_index(mat)
        faces = {f for v in verts for f in v.link_faces}
        for f in faces:
            f.material_index = index
        if bone:
            group = self._group_index(bone)
            for v in verts:
                v[self.deform][group] = 1.0

    def box(self, center, size, mat, bone=None, rotation=(0, 0, 0)):
        result = bmesh.ops.create_cube(self.bm, size=1.0)
        matrix = (Matrix.Translation(Vector(center)) @ Euler([math.radians(a) for a in rotation]).to_matrix().to_4x4()
                  @ Matrix.Diagonal((*size, 1.0)))
        self._finish(result["verts"], mat, bone, matrix)

    def cylinder(self, center, radius, depth, mat, bone=None, segments=8, rotation=(0, 0, 0), radius2=None):
        result = bmesh.ops.create_cone(self.bm, cap_ends=True, cap_tris=False, segments=segments,
                                       radius1=radius, radius2=radius if radius2 is None else radius2, depth=depth)
        matrix = Matrix.Translation(Vector(center)) @ Euler([math.radians(a) for a in rotation]).to_matrix().to_4x4()
        self._finish(result["verts"], mat, bone, matrix)

    def blob(self, center, radius, mat, bone=None, scale=(1, 1, 1), subdivisions=1):
        result = bmesh.ops.create_icosphere(self.bm, subdivisions=subdivisions, radius=radius)
        matrix = Matrix.Translation(Vector(center)) @ Matrix.Diagonal((*scale, 1.0))
        self._finish(result["verts"], mat, bone, matrix)

    def build(self, parent=None):
        mesh = bpy.data.meshes.new(self.name)
        self.bm.to_mesh(mesh)
        self.bm.free()
        for mat in self.materials:
            mesh.materials.append(mat)
        for poly in mesh.polygons:
            poly.use_smooth = False
        obj = bpy.data.objects.new(self.name, mesh)
        bpy.context.scene.collection.objects.link(obj)
        for bone in self.groups:
            obj.vertex_groups.new(name=bone)
        if parent is not None:
            obj.parent = parent
        return obj


def empty(name, location=(0, 0, 0), parent=None):
    obj = bpy.data.objects.new(name, None)
    obj.location = location
    bpy.context.scene.collection.objects.link(obj)
    if parent is not None:
        obj.parent = parent
    return obj


def push_clip(owner, name, action):
    """Puts an action on its own NLA track so that the exporter writes it as a clip of that name."""
    owner.animation_data_create()
    track = owner.animation_data.nla_tracks.new()
    track.name = name
    strip = track.strips.new(name, int(action.frame_range[0]), action)
    strip.name = name
    owner.animation_data.action = None


def linear_keys(action):
    for curve in action.fcurves:
        for point in curve.keyframe_points:
            point.interpolation = "LINEAR"


def export(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=False,
        export_texcoords=True, export_normals=True, export_colors=True, export_materials="EXPORT",
        export_cameras=False, export_lights=False, export_extras=False, export_skins=True,
        export_animations=True, export_nla_strips=True, export_force_sampling=True, export_frame_step=1,
        export_def_bones=False, export_optimize_animation_size=False, export_current_frame=False)
    print("make-models: wrote", os.path.basename(path))
