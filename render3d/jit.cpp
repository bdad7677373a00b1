// jit.cpp -- the tracer's x86-64 code emitter.
#include "render3d/jit.h"

#include <string.h>

#include "platform/sys.h"
#include "render3d/fog.h"
#include "render3d/liquid.h"
#include "render3d/textures.h"

JitArena g_jit_arena;
int32_t g_ray_jit_enabled = 1;
JitEntryFn g_jit_material_entries[MATERIAL_SLOTS];
JitEntryFn g_jit_gi_stubs[MATERIAL_SLOTS];
JitEntryFn g_jit_default_entry;
JitShEvalFn g_jit_sh_eval;
uint8_t* g_jit_fog_region;
int32_t g_jit_fog_count = -1;
const void* g_jit_fog_target;
FogTestBox g_fog_test_boxes[JIT_FOG_BOXES];

// ---- arena -------------------------------------------------------------------

int jit_arena_create(void)
{
    if (g_jit_arena.base)
        return 1;
    uint8_t* base = (uint8_t*)sys_exec_alloc(JIT_ARENA_BYTES);
    if (!base)
        return 0;
    g_jit_arena.base = base;
    g_jit_arena.cursor = base;
    g_jit_arena.capacity = JIT_ARENA_BYTES;
    g_jit_arena.used = 0;
    jit_clear_tables();
    return 1;
}

void jit_clear_tables(void)
{
    memset(g_jit_material_entries, 0, sizeof(g_jit_material_entries));
    memset(g_jit_gi_stubs, 0, sizeof(g_jit_gi_stubs));
    g_jit_default_entry = NULL;
    g_jit_sh_eval = NULL;
    g_jit_fog_region = NULL;
    g_jit_fog_count = -1;
    g_jit_fog_target = NULL;
    // Stored by the fog and liquid compiles, but they point into this block too.
    g_fog_routine = NULL;
    g_liquid_routine = NULL;
}

void jit_arena_rewind(void)
{
    g_jit_arena.cursor = g_jit_arena.base;
    g_jit_arena.used = 0;
    jit_clear_tables();
}

void jit_arena_release(void)
{
    if (g_jit_arena.base)
        sys_exec_free(g_jit_arena.base, JIT_ARENA_BYTES);
    memset(&g_jit_arena, 0, sizeof(g_jit_arena));
    jit_clear_tables();
}

// Emission stops at half the block: what is left below that limit.
static int jit_room(uint64_t need)
{
    if (!g_jit_arena.base || g_jit_arena.used > JIT_EMIT_LIMIT)
        return 0;
    return JIT_EMIT_LIMIT - g_jit_arena.used >= need;
}

static uint64_t jit_align_pad(void)
{
    return (uint64_t)((16 - ((uintptr_t)g_jit_arena.cursor & 15)) & 15);
}

static void jit_advance(uint64_t bytes)
{
    g_jit_arena.cursor += bytes;
    g_jit_arena.used += bytes;
}

// ---- byte writer ---------------------------------------------------------------

static uint8_t* put(uint8_t* p, const uint8_t* bytes, size_t n)
{
    memcpy(p, bytes, n);
    return p + n;
}

static uint8_t* put_u32(uint8_t* p, uint32_t v)
{
    memcpy(p, &v, 4);
    return p + 4;
}

static uint8_t* put_ptr(uint8_t* p, const void* v)
{
    uint64_t a = (uint64_t)(uintptr_t)v;
    memcpy(p, &a, 8);
    return p + 8;
}

// mov rax, imm64
static uint8_t* put_mov_rax(uint8_t* p, const void* v)
{
    static const uint8_t op[] = {0x48, 0xB8};
    return put_ptr(put(p, op, 2), v);
}

// ---- routines --------------------------------------------------------------------

void* jit_emit_thunk(void)
{
    if (!jit_room(32))
        return NULL;
    uint8_t* start = g_jit_arena.cursor;
    uint8_t* p = put_mov_rax(start, (const void*)&jit_shade_entry);
    static const uint8_t jmp_rax[] = {0xFF, 0xE0};
    p = put(p, jmp_rax, 2);
    sys_flush_icache(start, JIT_THUNK_BYTES);
    jit_advance(JIT_THUNK_BYTES);
    return start;
}

static float jit_emission_scale(int32_t m, int* has)
{
    const uint8_t I = g_materials.emissive_intensity[m];
    *has = 1;
    if ((g_materials.flags[m] & MAT_EMISSIVE) && I == 0)
        return 1.0f;
    if (I != 0)
        return I <= 31 ? (float)I / 31.0f : 1.0f + 0.6f * (float)(I - 31) / 224.0f;
    *has = 0;
    return 0.0f;
}

void jit_gi_stub_block(int16_t m, GiStub* out)
{
    float albedo[3] = {0.6f, 0.6f, 0.6f};
    float flag = 0.0f;
    float emission[3] = {0.0f, 0.0f, 0.0f};
    if (m >= 0 && m < MATERIAL_SLOTS)
    {
        const int16_t tex = g_materials.texture[m];
        if (tex >= 0 && tex < TEXTURE_SLOTS && g_tex_albedo.slots[tex].pixels)
            flag = 1.0f;
        const uint8_t* a = g_materials.albedo_rgb[m];
        if (a[0] || a[1] || a[2])
            for (int c = 0; c < 3; c++)
                albedo[c] = (float)a[c] / 255.0f;
        int has = 0;
        const float e = jit_emission_scale(m, &has);
        if (has)
        {
            const uint8_t* em = g_materials.emissive_rgb[m];
            const int any = em[0] || em[1] || em[2];
            for (int c = 0; c < 3; c++)
                emission[c] = (any ? (float)em[c] / 255.0f : albedo[c]) * e;
            if (flag > 0.5f)
                flag = e + 1.0f;
        }
    }
    for (int c = 0; c < 3; c++)
    {
        out->albedo_pi[c] = albedo[c] * 0.31830987f;
        out->emission[c] = emission[c];
    }
    out->flag = flag;
    out->material = (float)m;
}

void* jit_emit_gi_stub(int16_t m)
{
    if (!jit_room(128))
        return NULL;
    const uint64_t pad = jit_align_pad();
    uint8_t* block = g_jit_arena.cursor + pad;
    GiStub b;
    jit_gi_stub_block(m, &b);
    memcpy(block, &b, sizeof(b));
    uint8_t* code = block + sizeof(GiStub);
    static const uint8_t sub_rsp[] = {0x48, 0x83, 0xEC, 0x28};
    static const uint8_t store5[] = {0x48, 0x89, 0x44, 0x24, 0x20};
    static const uint8_t call_rax[] = {0xFF, 0xD0};
    static const uint8_t add_rsp_ret[] = {0x48, 0x83, 0xC4, 0x28, 0xC3};
    uint8_t* p = put(code, sub_rsp, 4);
    p = put_mov_rax(p, block);
    p = put(p, store5, 5);
    p = put_mov_rax(p, (const void*)&gi_light_probe);
    p = put(p, call_rax, 2);
    p = put(p, add_rsp_ret, 5);
    sys_flush_icache(code, (size_t)(p - code));
    jit_advance(pad + JIT_GI_STUB_BYTES);
    return code;
}

static const uint8_t SH_EVAL_CODE[JIT_SH_EVAL_BYTES] = {
    0x0F, 0x10, 0x01,                   // movups xmm0, [rcx]
    0x0F, 0x10, 0x49, 0x10,             // movups xmm1, [rcx+16]
    0xF3, 0x0F, 0x10, 0x62, 0x04,       // movss xmm4, [rdx+4]
    0x0F, 0xC6, 0xE4, 0x00,             // shufps xmm4, xmm4, 0
    0x0F, 0x59, 0xCC,                   // mulps xmm1, xmm4
    0x0F, 0x58, 0xC1,                   // addps xmm0, xmm1
    0x0F, 0x10, 0x51, 0x20,             // movups xmm2, [rcx+32]
    0xF3, 0x0F, 0x10, 0x62, 0x08,       // movss xmm4, [rdx+8]
    0x0F, 0xC6, 0xE4, 0x00,             // shufps xmm4, xmm4, 0
    0x0F, 0x59, 0xD4,                   // mulps xmm2, xmm4
    0x0F, 0x58, 0xC2,                   // addps xmm0, xmm2
    0x0F, 0x10, 0x59, 0x30,             // movups xmm3, [rcx+48]
    0xF3, 0x0F, 0x10, 0x22,             // movss xmm4, [rdx]
    0x0F, 0xC6, 0xE4, 0x00,             // shufps xmm4, xmm4, 0
    0x0F, 0x59, 0xDC,                   // mulps xmm3, xmm4
    0x0F, 0x58, 0xC3,                   // addps xmm0, xmm3
    0x0F, 0x57, 0xE4,                   // xorps xmm4, xmm4
    0x0F, 0x5F, 0xC4,                   // maxps xmm0, xmm4
    0x41, 0x0F, 0x13, 0x00,             // movlps [r8], xmm0
    0x0F, 0xC6, 0xC0, 0xAA,             // shufps xmm0, xmm0, 0xAA
    0xF3, 0x41, 0x0F, 0x11, 0x40, 0x08, // movss [r8+8], xmm0
    0xC3,                               // ret
};

void* jit_emit_sh_eval(void)
{
    if (!jit_room(128))
        return NULL;
    uint8_t* start = g_jit_arena.cursor;
    memcpy(start, SH_EVAL_CODE, sizeof(SH_EVAL_CODE));
    sys_flush_icache(start, sizeof(SH_EVAL_CODE));
    jit_advance(sizeof(SH_EVAL_CODE));
    return start;
}

// The same sum in the same order as the vector code: ((c0 + c1 y) + c2 z) + c3 x,
// then the maximum with 0 (maxps returns its second operand for a NaN).
void jit_sh_eval_c(const float* c, const float* n, float* out)
{
    for (int k = 0; k < 3; k++)
    {
        float s = c[k] + c[4 + k] * n[1];
        s = s + c[8 + k] * n[2];
        s = s + c[12 + k] * n[0];
        out[k] = s > 0.0f ? s : 0.0f;
    }
}

uint8_t* jit_emit_volume_test(uint8_t* dst, int32_t disp_min, int32_t disp_max)
{
    static const uint8_t part1[] = {0x0F, 0x5C, 0xC4,  // subps xmm0, xmm4
                                    0x0F, 0x59, 0xC5}; // mulps xmm0, xmm5
    static const uint8_t part2[] = {
        0x0F, 0x5C, 0xCC,             // subps xmm1, xmm4
        0x0F, 0x59, 0xCD,             // mulps xmm1, xmm5
        0x0F, 0x28, 0xD8,             // movaps xmm3, xmm0
        0x0F, 0x5D, 0xC1,             // minps xmm0, xmm1
        0x0F, 0x5F, 0xCB,             // maxps xmm1, xmm3
        0x66, 0x0F, 0x70, 0xD8, 0x55, // pshufd xmm3, xmm0, 0x55
        0xF3, 0x0F, 0x5F, 0xC3,       // maxss xmm0, xmm3
        0x66, 0x0F, 0x70, 0xD8, 0xAA, // pshufd xmm3, xmm0, 0xAA
        0xF3, 0x0F, 0x5F, 0xC3,       // maxss xmm0, xmm3
        0x0F, 0x57, 0xDB,             // xorps xmm3, xmm3
        0xF3, 0x0F, 0x5F, 0xC3,       // maxss xmm0, xmm3
        0x66, 0x0F, 0x70, 0xD9, 0x55, // pshufd xmm3, xmm1, 0x55
        0xF3, 0x0F, 0x5D, 0xCB,       // minss xmm1, xmm3
        0x66, 0x0F, 0x70, 0xD9, 0xAA, // pshufd xmm3, xmm1, 0xAA
        0xF3, 0x0F, 0x5D, 0xCB,       // minss xmm1, xmm3
        0xF3, 0x0F, 0x5D, 0xCA,       // minss xmm1, xmm2
        0xF3, 0x0F, 0x5D, 0x88,       // minss xmm1, [rax+B+12]
    };
    static const uint8_t movaps0[] = {0x0F, 0x28, 0x80}; // movaps xmm0, [rax+A]
    static const uint8_t movaps1[] = {0x0F, 0x28, 0x88}; // movaps xmm1, [rax+B]
    static const uint8_t ucomiss[] = {0x0F, 0x2E, 0xC8}; // ucomiss xmm1, xmm0
    uint8_t* p = put(dst, movaps0, 3);
    p = put_u32(p, (uint32_t)disp_min);
    p = put(p, part1, sizeof(part1));
    p = put(p, movaps1, 3);
    p = put_u32(p, (uint32_t)disp_max);
    p = put(p, part2, sizeof(part2));
    p = put_u32(p, (uint32_t)(disp_max + 12));
    return put(p, ucomiss, 3);
}

static const uint8_t FOG_PROLOGUE_TAIL[] = {
    0xF2, 0x0F, 0x10, 0x21,       // movsd xmm4, [rcx]
    0xF3, 0x0F, 0x10, 0x41, 0x08, // movss xmm0, [rcx+8]
    0x0F, 0x16, 0xE0,             // movlhps xmm4, xmm0
    0xF2, 0x0F, 0x10, 0x2A,       // movsd xmm5, [rdx]
    0xF3, 0x0F, 0x10, 0x42, 0x08, // movss xmm0, [rdx+8]
    0x0F, 0x16, 0xE8,             // movlhps xmm5, xmm0
    0x0F, 0x28, 0xC5,             // movaps xmm0, xmm5
    0x0F, 0x54, 0x00,             // andps xmm0, [rax]      sign
    0x0F, 0x54, 0x68, 0x10,       // andps xmm5, [rax+16]   magnitude
    0x0F, 0x5F, 0x68, 0x20,       // maxps xmm5, [rax+32]   at least 1e-7
    0x0F, 0x56, 0xE8,             // orps xmm5, xmm0        sign back
    0x0F, 0x28, 0x40, 0x30,       // movaps xmm0, [rax+48]  ones
    0x0F, 0x5E, 0xC5,             // divps xmm0, xmm5
    0x0F, 0x28, 0xE8,             // movaps xmm5, xmm0
};

// Carves the 16-byte aligned region once per rewind.
static uint8_t* jit_fog_region(void)
{
    if (g_jit_fog_region)
        return g_jit_fog_region;
    const uint64_t pad = jit_align_pad();
    if (!jit_room(pad + JIT_FOG_REGION))
        return NULL;
    g_jit_fog_region = g_jit_arena.cursor + pad;
    jit_advance(pad + JIT_FOG_REGION);
    return g_jit_fog_region;
}

JitVolumeFn jit_compile_fog_volumes_for(int32_t count, const FogTestBox* boxes,
                                        JitFogTargetFn target)
{
    if (!g_ray_jit_enabled || !g_jit_arena.base)
        return NULL;
    uint8_t* region = jit_fog_region();
    if (!region)
        return NULL;
    if (count <= 0)
    {
        if (g_jit_fog_count != 0)
        {
            region[0] = 0xC3;
            sys_flush_icache(region, 1);
            g_jit_fog_count = 0;
            g_jit_fog_target = NULL;
        }
        return (JitVolumeFn)(void*)region;
    }
    const int32_t n = count < JIT_FOG_BOXES ? count : JIT_FOG_BOXES;

    static const uint32_t rows[16] = {
        0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u,
        0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu, 0x7FFFFFFFu,
    };
    memcpy(region, rows, 32);
    const float eps_row[8] = {1e-7f, 1e-7f, 1e-7f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    memcpy(region + 32, eps_row, 32);
    memcpy(region + 96, boxes, (size_t)n * sizeof(FogTestBox));
    float uni[8];
    memcpy(uni, boxes[0].v, sizeof(uni));
    for (int32_t i = 1; i < n; i++)
        for (int k = 0; k < 3; k++)
        {
            if (boxes[i].v[k] < uni[k])
                uni[k] = boxes[i].v[k];
            if (boxes[i].v[4 + k] > uni[4 + k])
                uni[4 + k] = boxes[i].v[4 + k];
            if (k == 0 && boxes[i].v[7] > uni[7])
                uni[7] = boxes[i].v[7];
        }
    memcpy(region + 64, uni, sizeof(uni));

    uint8_t* code = region + JIT_FOG_CODE_AT;
    if (n == g_jit_fog_count && g_jit_fog_target == (const void*)target)
        return (JitVolumeFn)(void*)code;
    g_jit_fog_count = n;
    g_jit_fog_target = (const void*)target;

    uint8_t* p = put_mov_rax(code, region);
    p = put(p, FOG_PROLOGUE_TAIL, sizeof(FOG_PROLOGUE_TAIL));
    if (n >= 2)
    {
        static const uint8_t ja_ret[] = {0x77, 0x01, 0xC3};
        p = jit_emit_volume_test(p, 64, 80);
        p = put(p, ja_ret, 3);
    }
    static const uint8_t xor_r10[] = {0x45, 0x31, 0xD2};
    p = put(p, xor_r10, 3);
    for (int32_t i = 0; i < n; i++)
    {
        static const uint8_t jbe_or[] = {0x76, 0x07, 0x41, 0x81, 0xCA};
        p = jit_emit_volume_test(p, 96 + 32 * i, 112 + 32 * i);
        p = put(p, jbe_or, 5);
        p = put_u32(p, 1u << i);
    }
    static const uint8_t epi_head[] = {
        0x45, 0x85, 0xD2,             // test r10d, r10d
        0x75, 0x01,                   // jnz +1
        0xC3,                         // ret
        0x48, 0x83, 0xEC, 0x28,       // sub rsp, 40
        0x44, 0x89, 0x54, 0x24, 0x20, // mov [rsp+32], r10d
    };
    static const uint8_t epi_tail[] = {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3};
    p = put(p, epi_head, sizeof(epi_head));
    p = put_mov_rax(p, (const void*)target);
    p = put(p, epi_tail, sizeof(epi_tail));
    sys_flush_icache(code, (size_t)(p - code));
    return (JitVolumeFn)(void*)code;
}

JitVolumeFn jit_compile_fog_volumes(int32_t count)
{
    return jit_compile_fog_volumes_for(count, g_fog_test_boxes, jit_fog_target);
}

JitVolumeFn jit_emit_liquid_stub(int32_t volume_count)
{
    if (!g_ray_jit_enabled || !jit_room(64))
        return NULL;
    uint8_t* start = g_jit_arena.cursor;
    uint8_t* p = start;
    if (volume_count > 0)
    {
        static const uint8_t sub_rsp[] = {0x48, 0x83, 0xEC, 0x28};
        static const uint8_t call_tail[] = {0xFF, 0xD0, 0x48, 0x83, 0xC4, 0x28, 0xC3};
        p = put(p, sub_rsp, 4);
        p = put_mov_rax(p, (const void*)&jit_liquid_target);
        p = put(p, call_tail, sizeof(call_tail));
    }
    else
        *p++ = 0xC3;
    sys_flush_icache(start, (size_t)(p - start));
    jit_advance((uint64_t)(p - start));
    return (JitVolumeFn)(void*)start;
}

void jit_init_shaders(void)
{
    if (!g_jit_arena.base)
        return;
    g_jit_sh_eval = (JitShEvalFn)jit_emit_sh_eval();
    g_jit_default_entry = (JitEntryFn)jit_emit_thunk();
    for (int m = 0; m < MATERIAL_SLOTS; m++)
    {
        g_jit_material_entries[m] = (JitEntryFn)jit_emit_thunk();
        g_jit_gi_stubs[m] = (JitEntryFn)jit_emit_gi_stub((int16_t)m);
    }
}
