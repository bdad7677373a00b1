// ray_scene.h -- the small scene the picture test and the ray benchmark
// render: a checked floor, a back wall with a glowing panel, a mirror, a
// box in a mesh slot, a sun, a point light and a gradient sky.
#pragma once

#include "simulation/scene.h"
#include "tests/render3d/ray_world.h"

#define RAY_SCENE_W 96
#define RAY_SCENE_H 64

struct RayScene
{
    TestWorld world;
    TestPool pool;
    RayCamera camera;

    void build()
    {
        ray_test_reset();
        // Floor texture: 16 x 16 checks of palette 12 and 40.
        TextureSlot& t = g_tex_albedo.slots[0];
        t.width = t.height = 16;
        t.pixels = (uint8_t*)malloc(256);
        t.name = strdup("CHECK.RAW");
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                t.pixels[y * 16 + x] = ((x / 8) ^ (y / 8)) ? 12 : 40;
        g_material_names[1] = strdup("CHECK");
        g_materials.texture[1] = 0;
        g_materials.roughness[1] = 200;
        // Wall: rough pale blue. Panel: glowing orange. Mirror: smooth metal.
        g_materials.albedo_rgb[2][0] = 120;
        g_materials.albedo_rgb[2][1] = 150;
        g_materials.albedo_rgb[2][2] = 210;
        g_materials.roughness[2] = 230;
        g_materials.flags[3] = MAT_EMISSIVE;
        g_materials.emissive_intensity[3] = 200;
        g_materials.emissive_rgb[3][0] = 255;
        g_materials.emissive_rgb[3][1] = 140;
        g_materials.emissive_rgb[3][2] = 30;
        for (int c = 0; c < 3; c++)
            g_materials.albedo_rgb[4][c] = 230;
        g_materials.metalness[4] = 255;
        g_materials.roughness[4] = 20;

        world.quad(v3(-8, 0, -8), v3(-8, 0, 8), v3(8, 0, 8), v3(8, 0, -8), 1, 4.0f); // floor, up
        world.quad(v3(-8, 0, 8), v3(-8, 4, 8), v3(8, 4, 8), v3(8, 0, 8), 2); // wall, facing -z
        world.quad(v3(-1, 1.5f, 7.9f), v3(-1, 3, 7.9f), v3(1, 3, 7.9f), v3(1, 1.5f, 7.9f),
                   3);                                                     // panel
        world.quad(v3(3, 0, 0), v3(4, 0, 4), v3(4, 3, 4), v3(3, 3, 0), 4); // mirror, facing -x
        world.install();

        // A box of 10 triangles (no bottom, no back) in mesh slot 0.
        const Vec3f o = v3(-2.2f, 0, 1.5f);
        const Vec3f P[8] = {v3_add(o, v3(0, 0, 0)),          v3_add(o, v3(1.2f, 0, 0)),
                            v3_add(o, v3(1.2f, 1.2f, 0)),    v3_add(o, v3(0, 1.2f, 0)),
                            v3_add(o, v3(0, 0, 1.2f)),       v3_add(o, v3(1.2f, 0, 1.2f)),
                            v3_add(o, v3(1.2f, 1.2f, 1.2f)), v3_add(o, v3(0, 1.2f, 1.2f))};
        const int faces[5][4] = {
            {0, 3, 2, 1}, {1, 2, 6, 5}, {4, 7, 3, 0}, {3, 7, 6, 2}, {5, 6, 7, 4}};
        const Vec3f box_colour = v3(0.9f, 0.45f, 0.2f);
        for (const auto& f : faces)
        {
            pool.tri(P[f[0]], P[f[1]], P[f[2]], box_colour, 0.6f);
            pool.tri(P[f[0]], P[f[2]], P[f[3]], box_colour, 0.6f);
        }
        pool.install();

        g_ray_lights[0].direction = v3_unit(v3(0.5f, -1.0f, 0.6f));
        g_ray_lights[0].colour = v3(1.0f, 0.95f, 0.85f);
        g_ray_lights[0].intensity = 2.2f;
        g_ray_lights[0].directional = 1;
        g_ray_lights[1].position = v3(1.5f, 1.2f, 2.0f);
        g_ray_lights[1].colour = v3(0.4f, 0.7f, 1.0f);
        g_ray_lights[1].intensity = 3.0f;
        g_ray_lights[1].range = 5.0f;
        g_ray_light_count = 2;

        RayEnvironment& e = g_ray_environment;
        e.sky_enabled = 1;
        e.zenith = v3(0.15f, 0.3f, 0.75f);
        e.horizon = v3(0.7f, 0.75f, 0.8f);
        e.sun_dir = v3_unit(v3(-0.5f, 1.0f, -0.6f));
        e.daylight = 1.0f;
        e.sky_ambient = v3(0.5f, 0.55f, 0.7f);
        e.ground_ambient = v3(0.3f, 0.25f, 0.2f);

        camera = ray_test_camera(v3(0, 1.6f, -5.5f), 70.0f, RAY_SCENE_W / 2.0f, RAY_SCENE_H / 2.0f);
        camera.forward[1] = -(Fixed)(0.12f * 65536.0f); // a little downwards
        g_ray_camera = &camera;
    }
};

// A green fog box over the floor in front of the wall, and a blue pool on
// the floor near the camera.
inline void ray_scene_add_media(WorldScene* s)
{
    FogVolume& f = s->fog[s->fog_count++];
    memset(&f, 0, sizeof(f));
    f.cy = 1 * 65536;
    f.cz = 3 * 65536;
    f.hx = f.hz = 3 * 65536 / 2;
    f.hy = 1 * 65536;
    f.density = 52429; // 0.8
    f.type = 2;
    f.enabled = 1;
    LiquidVolume& l = s->liquids[s->liquid_count++];
    memset(&l, 0, sizeof(l));
    l.cx = -1 * 65536;
    l.cy = 1 * 65536 / 4;
    l.cz = -1 * 65536;
    l.hx = l.hz = 1 * 65536;
    l.hy = 1 * 65536 / 4;
    l.extinction = 65536;
    l.r = 20;
    l.g = 80;
    l.b = 200;
    l.enabled = 1;
}
