// upscale.h -- the upscaler's own programs, kept as source text.
//
// The dynamic-mesh program draws moving meshes into a float target holding
// their screen motion and depth; the motion pass merges that with the
// camera's reprojection into the motion vectors and the reactive and
// transparency masks the upscaler reads.
#pragma once

static const char UPSCALE_DYNAMIC_VERTEX_SRC[] = R"GLSL(#version 430 core
layout(location = 0) in vec3 a_PosCurr;
layout(location = 1) in vec3 a_PosPrev;
uniform mat4 u_ViewProjCurr;
uniform mat4 u_ViewProjPrev;
uniform vec2 u_JitterNdc;
out vec4 v_ClipCurr;
out vec4 v_ClipPrev;
void main()
{
    vec4 c = u_ViewProjCurr * vec4(a_PosCurr, 1.0);
    vec4 p = u_ViewProjPrev * vec4(a_PosPrev, 1.0);
    v_ClipCurr = c;
    v_ClipPrev = p;
    // Jitter in NDC, rows top-down, depth from 0..1 to GL's -1..1.
    gl_Position = vec4(c.x + u_JitterNdc.x * c.w, -c.y + u_JitterNdc.y * c.w, 2.0 * c.z - c.w, c.w);
}
)GLSL";

// Fragments at or behind w ≈ 0 are dropped. Motion is the previous screen position minus the
// current one, in render pixels, so it points back to where the surface was: a mesh that moved
// right by 0.01 of the width at 1920 wide gives x = −19.2. A previous position with w ≤ 1e-5
// leaves the motion at zero. Blue holds the window depth, and alpha 1 marks a covered texel, which
// the motion pass tests with a > 0.5.
static const char UPSCALE_DYNAMIC_FRAGMENT_SRC[] = R"GLSL(#version 430 core
in vec4 v_ClipCurr;
in vec4 v_ClipPrev;
uniform vec2 u_RenderSize;
layout(location = 0) out vec4 o_Motion;
vec2 ndc_to_uv(vec2 n)
{
    return vec2(n.x * 0.5 + 0.5, 0.5 - n.y * 0.5);
}
void main()
{
    if (v_ClipCurr.w <= 1e-5)
        discard;
    vec2 uv = ndc_to_uv(v_ClipCurr.xy / v_ClipCurr.w);
    vec2 motion = vec2(0.0);
    if (v_ClipPrev.w > 1e-5)
        motion = (ndc_to_uv(v_ClipPrev.xy / v_ClipPrev.w) - uv) * u_RenderSize;
    o_Motion = vec4(motion, clamp(gl_FragCoord.z, 0.0, 1.0), 1.0);
}
)GLSL";

// One invocation per render pixel; invocations past u_RenderSize return. Camera motion reprojects
// the pixel through last frame's matrix, and a depth ≤ 0 counts as sky, reprojected as a direction
// (w = 0). A dynamic sample is the pixel's own if its depth is within max(0.004, 5%), else the
// closest-depth neighbour within max(0.0025, 3%). Past 0.04 px from camera motion the masks grow
// with the gap: 1 px gives 0.28 and 0.80, while 3 px hits the caps 0.72 and 0.92. A static pixel
// under a nearer previous dynamic depth is set to 0.95/1.0 unless history resets.
static const char UPSCALE_MOTION_COMPUTE_SRC[] = R"GLSL(#version 430 core
layout(local_size_x = 16, local_size_y = 16) in;
layout(binding = 0) uniform sampler2D u_SceneDepth;
layout(binding = 1) uniform sampler2D u_DynMotion;
layout(binding = 2) uniform sampler2D u_PrevDynDepth;
layout(binding = 1, rg16f) uniform writeonly image2D u_MotionOut;
layout(binding = 2, r8) uniform writeonly image2D u_ReactiveOut;
layout(binding = 3, r8) uniform writeonly image2D u_TransCompOut;
layout(binding = 4, r32f) uniform writeonly image2D u_DynDepthOut;
uniform mat4 u_InvViewProjCurr;
uniform mat4 u_ViewProjPrev;
uniform vec2 u_RenderSize;
uniform int u_ResetHistory;

vec2 ndc_to_uv(vec2 n)
{
    return vec2(n.x * 0.5 + 0.5, 0.5 - n.y * 0.5);
}

float prev_dyn_depth_max(ivec2 centre, ivec2 size)
{
    float m = 0.0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
        {
            ivec2 q = clamp(centre + ivec2(dx, dy), ivec2(0), size - 1);
            m = max(m, texelFetch(u_PrevDynDepth, q, 0).r);
        }
    return m;
}

void main()
{
    ivec2 p = ivec2(gl_GlobalInvocationID.xy);
    ivec2 size = ivec2(u_RenderSize);
    if (p.x >= size.x || p.y >= size.y)
        return;
    vec2 uv = (vec2(p) + 0.5) / u_RenderSize;
    vec2 ndc = vec2(uv.x * 2.0 - 1.0, 1.0 - uv.y * 2.0);
    float depth = texelFetch(u_SceneDepth, p, 0).r;

    // Camera motion: sky pixels reproject as directions at infinity.
    vec4 prev_clip;
    if (depth <= 0.0)
    {
        vec4 far_point = u_InvViewProjCurr * vec4(ndc, 1.0, 1.0);
        prev_clip = u_ViewProjPrev * vec4(far_point.xyz / far_point.w, 0.0);
    }
    else
    {
        vec4 world = u_InvViewProjCurr * vec4(ndc, depth * 2.0 - 1.0, 1.0);
        prev_clip = u_ViewProjPrev * vec4(world.xyz / world.w, 1.0);
    }
    vec2 camera = vec2(0.0);
    if (prev_clip.w > 1e-5)
        camera = (ndc_to_uv(prev_clip.xy / prev_clip.w) - uv) * u_RenderSize;

    // Dynamic meshes: the pixel's own sample when its depth agrees, else the
    // neighbour with the closest depth.
    bool dynamic = false;
    vec2 motion = camera;
    if (depth > 0.0)
    {
        vec4 own = texelFetch(u_DynMotion, p, 0);
        if (own.a > 0.5 && abs(own.b - depth) <= max(0.004, 0.05 * depth))
        {
            dynamic = true;
            motion = own.rg;
        }
        else
        {
            float best = max(0.0025, 0.03 * depth);
            for (int dy = -1; dy <= 1; dy++)
                for (int dx = -1; dx <= 1; dx++)
                {
                    if (dx == 0 && dy == 0)
                        continue;
                    ivec2 q = clamp(p + ivec2(dx, dy), ivec2(0), size - 1);
                    vec4 s = texelFetch(u_DynMotion, q, 0);
                    float diff = abs(s.b - depth);
                    if (s.a > 0.5 && diff <= best)
                    {
                        best = diff;
                        dynamic = true;
                        motion = s.rg;
                    }
                }
        }
    }

    float reactive = 0.0;
    float trans_comp = 0.0;
    float dyn_depth = 0.0;
    float difference = length(motion - camera);
    if (dynamic && difference > 0.04)
    {
        dyn_depth = depth;
        reactive = clamp(0.28 * difference, 0.10, 0.72);
        trans_comp = clamp(0.45 + 0.35 * difference, 0.45, 0.92);
    }
    else if (!dynamic && u_ResetHistory == 0)
    {
        // Where a moving mesh stood last frame and has left, the history
        // beneath it is stale.
        ivec2 reprojected = ivec2(floor(vec2(p) + 0.5 + camera));
        float prev = max(prev_dyn_depth_max(reprojected, size), prev_dyn_depth_max(p, size));
        if (prev > depth + max(0.002, 0.025 * depth))
        {
            reactive = 0.95;
            trans_comp = 1.0;
        }
    }

    imageStore(u_MotionOut, p, vec4(motion, 0.0, 0.0));
    imageStore(u_ReactiveOut, p, vec4(reactive));
    imageStore(u_TransCompOut, p, vec4(trans_comp));
    imageStore(u_DynDepthOut, p, vec4(dyn_depth));
}
)GLSL";
