// jit.h -- the tracer's x86-64 code emitter.
//
// One 1 MiB read-write-execute block holds routines written at run time: a
// 12-byte thunk per material that jumps to the shading entry, a GiStub per
// material that hands a block of material constants to the probe lighting,
// an 80-byte SH evaluator and the fog routine, a packed slab test of up to 32
// fog boxes that calls the fog shader only for rays crossing a box. Every
// emitted routine follows the Microsoft x64 convention (RCX, RDX, R8, R9,
// a float third argument in XMM2, the fifth on the stack above the 32-byte
// home area), so it is called through ms_abi pointers, and the C++ routines
// it calls are ms_abi too.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "render3d/materials.h"

#define JIT_ARENA_BYTES     1048576u
#define JIT_EMIT_LIMIT      524288u // emitters stop when less than this minus used stays
#define JIT_THUNK_BYTES     12
#define JIT_GI_STUB_BYTES   68 // 32-byte block + 36 bytes of code
#define JIT_SH_EVAL_BYTES   80
#define JIT_SLAB_TEST_BYTES 93
#define JIT_FOG_REGION      4608
#define JIT_FOG_CODE_AT     1120
#define JIT_FOG_BOXES       32
#define JIT_LIQUID_STUB     21

#define JIT_MS __attribute__((ms_abi))

struct RayHit;
struct RayLight;
struct Vec3f;

struct JitArena
{
    uint8_t* base; // null when absent
    uint8_t* cursor;
    uint64_t capacity;
    uint64_t used; // from base, alignment padding included
};

// The constant block in front of each GiStub's code.
struct GiStub
{
    float albedo_pi[3]; // albedo x 1/pi
    float flag;         // texture and emission flag
    float emission[3];
    float material; // the slot number
};
static_assert(sizeof(GiStub) == 32, "GiStub block is 32 bytes");

// One box of the fog routine's list: min x, y, z, a fourth word, max x, y, z,
// far limit.
struct FogTestBox
{
    float v[8];
};
static_assert(sizeof(FogTestBox) == 32, "FogTestBox is 32 bytes");

typedef void(JIT_MS* JitEntryFn)(const RayHit* hit, const RayLight* lights, int32_t count,
                                 Vec3f* out);
// coefficients: the four quadruples of a probe; normal x, y, z; out r, g, b.
typedef void(JIT_MS* JitShEvalFn)(const float* coefficients, const float* normal, float* out);
typedef void(JIT_MS* JitVolumeFn)(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour);
typedef void(JIT_MS* JitFogTargetFn)(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour,
                                     uint32_t mask);

extern JitArena g_jit_arena;
extern int32_t g_ray_jit_enabled; // 1: the emitted routines are used
extern JitEntryFn g_jit_material_entries[MATERIAL_SLOTS];
extern JitEntryFn g_jit_gi_stubs[MATERIAL_SLOTS];
extern JitEntryFn g_jit_default_entry; // stored, never called
extern JitShEvalFn g_jit_sh_eval;
extern uint8_t* g_jit_fog_region;                  // carved once per rewind
extern int32_t g_jit_fog_count;                    // volumes of the emitted fog code, -1 none
extern const void* g_jit_fog_target;               // what the fog code calls
extern FogTestBox g_fog_test_boxes[JIT_FOG_BOXES]; // filled by the fog compile

// Allocates the block; 0 when no executable memory could be had.
int jit_arena_create(void);
void jit_arena_release(void);
// Cursor back to the base, every table and routine pointer cleared.
void jit_arena_rewind(void);
// Clears the entry tables, the evaluator, the fog region and its state, and
// the fog and liquid routines.
void jit_clear_tables(void);

void jit_init_shaders(void);
void* jit_emit_thunk(void);
void* jit_emit_gi_stub(int16_t m);
void* jit_emit_sh_eval(void);
uint8_t* jit_emit_volume_test(uint8_t* dst, int32_t disp_min, int32_t disp_max);
// Builds the fog region from the fog test box list and returns the routine.
JitVolumeFn jit_compile_fog_volumes(int32_t count);
// The same with another call target; the list comes from boxes.
JitVolumeFn jit_compile_fog_volumes_for(int32_t count, const FogTestBox* boxes,
                                        JitFogTargetFn target);
// The liquid call stub at the cursor: 21 bytes, or a lone ret when empty.
JitVolumeFn jit_emit_liquid_stub(int32_t volume_count);

// The thunks' target: the generic shader with the hit's own direction.
JIT_MS void jit_shade_entry(const RayHit* hit, const RayLight* lights, int32_t count, Vec3f* out);
// The fog and liquid routines' call targets, over the C++ passes.
JIT_MS void jit_fog_target(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour,
                           uint32_t mask);
JIT_MS void jit_liquid_target(const Vec3f* origin, const Vec3f* dir, float t, Vec3f* colour);
// Direct light at a probe ray's hit; block is a GiStub's or null.
JIT_MS void gi_light_probe(const RayHit* hit, const RayLight* lights, int32_t count, Vec3f* out,
                           const GiStub* block);

// The plain forms of the evaluator and the block, for the fallbacks.
void jit_sh_eval_c(const float* coefficients, const float* normal, float* out);
void jit_gi_stub_block(int16_t m, GiStub* out);
