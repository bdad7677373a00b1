// entity.cpp -- the entity slots, the entity update and the sound cache.
#include "simulation/entity.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include "platform/console.h"
#include "platform/mixer.h"
#include "simulation/particles.h"
#include "simulation/physics.h"
#include "simulation/physx_bridge.h"
#include "simulation/sim_math.h"

EntitySlot g_entities[ENTITY_SLOTS];
int32_t g_entity_event_channel = 4;
SoundCacheEntry g_sound_cache[SOUND_CACHE_SLOTS];
int32_t g_sound_cache_count = 0;
char g_sound_refused[SOUND_CACHE_SLOTS][SOUND_CACHE_NAME];
int32_t g_sound_refused_count = 0;

// ---- sound cache ------------------------------------------------------------------------------

int sound_name_safe(const char* name)
{
    for (const char* c = name; *c; c++)
        if (*c == '/' || *c == '\\' || (c[0] == '.' && c[1] == '.'))
            return 0;
    return 1;
}

// A name that could leave the sound folder is never opened; it is logged
// the first time it is asked for.
static void refuse_name(const char* name)
{
    for (int i = 0; i < g_sound_refused_count; i++)
        if (strncmp(g_sound_refused[i], name, SOUND_CACHE_NAME - 1) == 0)
            return;
    if (g_sound_refused_count >= SOUND_CACHE_SLOTS)
        return; // the table is full: stay quiet rather than repeat
    snprintf(g_sound_refused[g_sound_refused_count++], SOUND_CACHE_NAME, "%s", name);
    console_print("Refused sound name: %.12s", name);
}

const WavSample* sound_cache_get(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < g_sound_cache_count; i++)
        if (strncasecmp(g_sound_cache[i].name, name, SOUND_CACHE_NAME - 1) == 0)
            return &g_sound_cache[i].sample;
    if (g_sound_cache_count >= SOUND_CACHE_SLOTS)
        return nullptr;
    if (!sound_name_safe(name))
    {
        refuse_name(name);
        return nullptr;
    }
    char path[64];
    snprintf(path, sizeof(path), "ASSTS/SOUND/%.12s.WAV", name);
    SoundCacheEntry* e = &g_sound_cache[g_sound_cache_count];
    if (!wav_load(path, &e->sample))
    {
        memset(e, 0, sizeof(*e));
        console_print("Failed to load sound: %s", path);
        return nullptr;
    }
    snprintf(e->name, sizeof(e->name), "%s", name);
    g_sound_cache_count++;
    return &e->sample;
}

// ---- the update
// -------------------------------------------------------------------------------------

void entity_path_step(TrackPlayer* player, Fixed dt, FixVec4* position, FixMat4* pose,
                      Fixed* scalar)
{
    track_step(player, dt, position, pose, scalar);
}

static void entity_remove(int index)
{
    EntitySlot* e = &g_entities[index];
    if (e->flags & (ENTITY_BODY | ENTITY_VEHICLE))
        physx_remove_entity(index);
    if (e->flags & ENTITY_RAGDOLL)
    {
        physx_remove_entity(index);
        skinned_instance_free(e);
    }
    if ((e->flags & ENTITY_SOUND) && e->sound_channel >= 0)
        mix_stop(e->sound_channel);
    if ((e->flags & ENTITY_EMITTER) && e->emitter >= 0 && e->emitter < EMITTERS)
        memset(&g_emitters[e->emitter], 0, sizeof(g_emitters[e->emitter]));
    memset(e, 0, sizeof(*e));
}

// The step s = v x dt, limited to the body radius under the built-in
// physics. The squared lengths are taken in 64 bits: in 32 bits they wrap
// once a step passes about 181 units and the limit would be skipped.
static void entity_move(EntitySlot* e, Fixed dt)
{
    if (!e->velocity.x && !e->velocity.y && !e->velocity.z)
        return;
    int64_t s[3] = {sim_mul(e->velocity.x, dt), sim_mul(e->velocity.y, dt),
                    sim_mul(e->velocity.z, dt)};
    if (e->flags & ENTITY_BODY)
    {
        if (g_physics_mode == 1)
            return; // the rigid-body layer moves the body
        Fixed r = e->radius;
        uint64_t sum = (uint64_t)(s[0] * s[0]) + (uint64_t)(s[1] * s[1]) + (uint64_t)(s[2] * s[2]);
        uint64_t l2 = sum >> 16;
        uint64_t r2 = (uint64_t)((int64_t)r * r) >> 16;
        if (l2 > r2)
        {
            int64_t l = (int64_t)sim_isqrt64(l2 << 16);
            // k = r / l as fx_div gives it; l may pass 32 bits here.
            int64_t mag = r < 0 ? -(int64_t)r : r;
            int64_t k = (mag << 16) / l;
            if (r < 0)
                k = -k;
            for (int i = 0; i < 3; i++)
                s[i] = sim_wrap32((s[i] * k) >> 16);
        }
    }
    e->position.x = sim_add(e->position.x, (Fixed)s[0]);
    e->position.y = sim_add(e->position.y, (Fixed)s[1]);
    e->position.z = sim_add(e->position.z, (Fixed)s[2]);
}

static void entity_vertex_anim(EntitySlot* e, Fixed dt)
{
    const uint16_t need = ENTITY_VERTEX_ANIM | ENTITY_MODEL;
    if ((e->flags & need) != need || !e->model)
        return;
    // anim_step checks the player, the set and its clip before it steps.
    anim_step(&e->anim, e->model, dt, &e->position, ANIM_FORM_ENTITY);
}

void entity_update(Fixed dt)
{
    for (int i = 0; i < ENTITY_SLOTS; i++)
    {
        EntitySlot* e = &g_entities[i];
        if (!(e->flags & ENTITY_ACTIVE))
            continue;
        if (e->flags & ENTITY_KILL)
        {
            entity_remove(i);
            continue;
        }
        if ((e->flags & ENTITY_CALLBACK) && e->update)
        {
            e->update(e, dt);
            if (e->flags & ENTITY_KILL)
                continue;
        }
        if (e->flags & ENTITY_VEHICLE)
            vehicle_step_fixed(e, dt);
        else
            entity_move(e, dt);
        if ((e->flags & ENTITY_PATH) && e->path.playing == 1)
            entity_path_step(&e->path, dt, &e->position, &e->pose, &e->scalar);
        entity_vertex_anim(e, dt);
        if ((e->flags & ENTITY_SOUND) && e->sound_channel >= 0 && e->sound_channel < MIX_CHANNELS)
        {
            mix_lock();
            g_mix_channels[e->sound_channel].position = e->position;
            mix_unlock();
        }
        // The emitter table has 512 entries: an index past it is not moved.
        if ((e->flags & ENTITY_EMITTER) && e->emitter >= 0 && e->emitter < EMITTERS)
            g_emitters[e->emitter].position = e->position;
        e->age = sim_add(e->age, dt);
        if (e->lifetime > 0 && e->age >= e->lifetime)
            e->flags |= ENTITY_KILL;
    }
}
