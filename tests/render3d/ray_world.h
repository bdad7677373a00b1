// ray_world.h -- small triangle worlds and mesh slots built by hand for the
// ray tracer's tests and benchmark, and the reset of everything it reads.
#pragma once

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "platform/palette.h"
#include "render3d/materials.h"
#include "render3d/mesh_slots.h"
#include "render3d/probes.h"
#include "render3d/ray_query.h"
#include "render3d/ray_sample.h"
#include "render3d/ray_tile.h"
#include "render3d/textures.h"
#include "simulation/scene.h"

// Palette entry i: red = i mod 64, green = (i / 4) mod 64, blue = 63 - i mod 64.
inline void ray_test_palette(void)
{
    for (int i = 0; i < 256; i++)
    {
        g_palette.rgb[i][0] = (uint8_t)(i % 64);
        g_palette.rgb[i][1] = (uint8_t)((i / 4) % 64);
        g_palette.rgb[i][2] = (uint8_t)(63 - i % 64);
    }
}

// Empties every table the tracer reads.
inline void ray_test_reset(void)
{
    free(g_ray_bvh);
    g_ray_bvh = nullptr;
    memset(&g_ray_world_mesh, 0, sizeof(g_ray_world_mesh));
    memset(g_ray_cell_boxes, 0, sizeof(g_ray_cell_boxes));
    memset(g_ray_cell_shadow, 0, sizeof(g_ray_cell_shadow));
    raymesh_free_all();
    tex_free_all();
    // Materials start blank: no maps, no key, opaque, every byte 0.
    memset(&g_materials, 0, sizeof(g_materials));
    for (int i = 0; i < MATERIAL_SLOTS; i++)
    {
        free(g_material_names[i]);
        g_material_names[i] = nullptr;
        MaterialTable& M = g_materials;
        M.texture[i] = M.lod_texture[i] = M.heightmap[i] = M.normalmap[i] = -1;
        M.roughmap[i] = M.metalmap[i] = M.specmap[i] = M.color_key[i] = -1;
        M.alpha[i] = 255;
    }
    memset(g_ray_lights, 0, sizeof(g_ray_lights));
    g_ray_light_count = 0;
    memset(&g_ray_environment, 0, sizeof(g_ray_environment));
    // Probes as before any init: the shader's ambient samples them, and a
    // probe test leaves them filled.
    memset(g_probe_sh, 0, sizeof(g_probe_sh));
    memset(g_probe_sites, 0, sizeof(g_probe_sites));
    memset(g_probe_dirs, 0, sizeof(g_probe_dirs));
    memset(g_probe_orientation, 0, sizeof(g_probe_orientation));
    memset(g_probe_volume, 0, sizeof(g_probe_volume));
    g_probe_volume_count = 0;
    g_probes_ready = 0;
    g_world_scene.object_count = 0;
    g_ray_scene = nullptr;
    g_ray_scene_gen++;
    g_ray_camera = nullptr;
    ray_test_palette();
}

// A world of triangles in one zone of one cell (a single-cell zone skips
// the box test), every cell casting shadows.
struct TestWorld
{
    std::vector<float> pos, nrm, uv;
    std::vector<uint32_t> idx;
    std::vector<int16_t> mats;
    std::vector<RayTriangle> tris;
    std::vector<RayZone> zones;
    std::vector<uint16_t> refs;

    uint32_t vertex(Vec3f p, Vec3f n, float u, float v)
    {
        pos.insert(pos.end(), {p.x, p.y, p.z});
        nrm.insert(nrm.end(), {n.x, n.y, n.z});
        uv.insert(uv.end(), {u, v});
        return (uint32_t)(pos.size() / 3 - 1);
    }

    // One triangle a, b, c (counter-clockwise seen from the front) with its
    // face normal as vertex normals; returns its index.
    uint32_t tri(Vec3f a, Vec3f b, Vec3f c, int16_t material, uint8_t flags = 0,
                 uint8_t alpha = 255, const float* uvs = nullptr)
    {
        Vec3f n = v3_unit(v3_cross(v3_sub(b, a), v3_sub(c, a)));
        static const float UV[6] = {0, 0, 1, 0, 0, 1};
        if (!uvs)
            uvs = UV;
        uint32_t i0 = vertex(a, n, uvs[0], uvs[1]), i1 = vertex(b, n, uvs[2], uvs[3]),
                 i2 = vertex(c, n, uvs[4], uvs[5]);
        idx.insert(idx.end(), {i0, i1, i2});
        mats.push_back(material);
        RayTriangle t = {a, v3_sub(b, a), v3_sub(c, a), n, material, flags, alpha};
        tris.push_back(t);
        return (uint32_t)(tris.size() - 1);
    }

    // A quad of corners a, b, c, d in order, uv (0,0) (1,0) (1,1) (0,1) times scale.
    void quad(Vec3f a, Vec3f b, Vec3f c, Vec3f d, int16_t material, float scale = 1.0f,
              uint8_t flags = 0, uint8_t alpha = 255)
    {
        const float t1[6] = {0, 0, scale, 0, scale, scale};
        const float t2[6] = {0, 0, scale, scale, 0, scale};
        tri(a, b, c, material, flags, alpha, t1);
        tri(a, c, d, material, flags, alpha, t2);
    }

    // Points the tracer's world at these arrays: one zone, one cell.
    void install()
    {
        RayWorldMesh& W = g_ray_world_mesh;
        W.positions = pos.data();
        W.normals = nrm.data();
        W.uvs = uv.data();
        W.uvs2 = nullptr;
        W.indices = idx.data();
        W.materials = mats.data();
        W.triangles = tris.data();
        W.triangle_count = (uint32_t)tris.size();
        W.ready = 1;
        free(g_ray_bvh);
        g_ray_bvh = (RayBvh*)calloc(1, sizeof(RayBvh));
        zones.assign(1, RayZone{});
        zones[0].first_cell_ref = 0;
        zones[0].cell_ref_count = 1;
        refs.assign(1, 0);
        g_ray_bvh->zones = zones.data();
        g_ray_bvh->zone_count = 1;
        g_ray_bvh->cell_refs = refs.data();
        g_ray_bvh->cell_ref_count = 1;
        g_ray_bvh->cell_count = 1;
        g_ray_bvh->cell_tri_start[0] = 0;
        g_ray_bvh->cell_tri_count[0] = (int32_t)tris.size();
        g_ray_cell_shadow[0] = 1;
    }
};

// A pool for the mesh slots; the table owns the arrays once installed.
struct TestPool
{
    std::vector<float> pos, nrm, tan, col, sc;
    std::vector<uint32_t> idx;

    // Vertex tangents point up (strands hang down the surface).
    uint32_t tri(Vec3f a, Vec3f b, Vec3f c, Vec3f colour, float scalar)
    {
        Vec3f n = v3_unit(v3_cross(v3_sub(b, a), v3_sub(c, a)));
        Vec3f t = v3(0, 1, 0);
        for (Vec3f p : {a, b, c})
        {
            pos.insert(pos.end(), {p.x, p.y, p.z});
            nrm.insert(nrm.end(), {n.x, n.y, n.z});
            tan.insert(tan.end(), {t.x, t.y, t.z});
            col.insert(col.end(), {colour.x, colour.y, colour.z});
            sc.push_back(scalar);
        }
        uint32_t base = (uint32_t)(pos.size() / 3 - 3);
        idx.insert(idx.end(), {base, base + 1, base + 2});
        return (uint32_t)(idx.size() / 3 - 1);
    }

    template <typename T> static T* heap_copy(const std::vector<T>& v)
    {
        T* p = (T*)malloc(v.size() * sizeof(T));
        memcpy(p, v.data(), v.size() * sizeof(T));
        return p;
    }

    // Initialises the table, copies the pool in and puts every triangle in
    // static slot 0 as one node; box = the pool's bounds.
    void install()
    {
        raymesh_init();
        RayMeshTable& T = g_raymesh;
        T.positions = heap_copy(pos);
        T.normals = heap_copy(nrm);
        T.tangents = heap_copy(tan);
        T.colours = heap_copy(col);
        T.scalars = heap_copy(sc);
        T.indices = heap_copy(idx);
        T.counters[1] = (int32_t)(idx.size() / 3);
        RayBox box = {v3(1e30f, 1e30f, 1e30f), v3(-1e30f, -1e30f, -1e30f)};
        for (size_t i = 0; i < pos.size(); i += 3)
        {
            box.min = v3(fminf(box.min.x, pos[i]), fminf(box.min.y, pos[i + 1]),
                         fminf(box.min.z, pos[i + 2]));
            box.max = v3(fmaxf(box.max.x, pos[i]), fmaxf(box.max.y, pos[i + 1]),
                         fmaxf(box.max.z, pos[i + 2]));
        }
        T.box = box;
        T.ready = 1;
        RayMeshStatic& s = T.statics[0];
        s.in_use = 1;
        s.box = box;
        s.node_count = 1;
        s.nodes[0].box = box;
        s.nodes[0].first = 0;
        s.nodes[0].count = (uint32_t)(idx.size() / 3);
    }
};

// Camera at eye looking along +z (right +x, up +y), focal and centre in pixels.
inline RayCamera ray_test_camera(Vec3f eye, float focal, float cx, float cy)
{
    RayCamera c;
    memset(&c, 0, sizeof(c));
    c.x = (Fixed)(eye.x * 65536.0f);
    c.y = (Fixed)(eye.y * 65536.0f);
    c.z = (Fixed)(eye.z * 65536.0f);
    c.right[0] = 65536;
    c.up[1] = 65536;
    c.forward[2] = 65536;
    c.focal = (Fixed)(focal * 65536.0f);
    c.centre_x = (Fixed)(cx * 65536.0f);
    c.centre_y = (Fixed)(cy * 65536.0f);
    return c;
}

// Renders every tile of a width x height target, one after another.
inline void ray_test_render(int32_t width, int32_t height)
{
    RayJobBlock& J = g_ray_jobs;
    J.target_width = width;
    J.target_height = height;
    J.rect_x0 = J.rect_y0 = 0;
    J.rect_x1 = width;
    J.rect_y1 = height;
    J.tiles_per_row = (width + RAY_TILE - 1) / RAY_TILE;
    J.tile_count = J.tiles_per_row * ((height + RAY_TILE - 1) / RAY_TILE);
    J.kind = 1;
    for (int32_t t = 0; t < J.tile_count; t++)
        ray_render_tile(t);
}
