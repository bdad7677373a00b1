// model.cpp -- model records, vertex animation and the normal rebuild.
#include "simulation/model.h"

#include <stdlib.h>
#include <string.h>

#include "platform/console.h"
#include "platform/mixer.h"
#include "simulation/entity.h"
#include "simulation/playback.h"
#include "simulation/scene.h"
#include "simulation/sim_math.h"

// The three slot tables released by models_free_all; each slot's loaded flag says whether its
// model owns memory.
ModelSlots g_models;
// One player per scene object: anim_models_update pairs player j with scene object j, so objects
// past ANIM_PLAYERS never animate.
AnimPlayer g_anim_players[ANIM_PLAYERS];
// Next mixer channel for scene animation sounds; it cycles 4..7 separately from the entity event
// channel.
int32_t g_anim_event_channel = 4;

#define EVENT_VOLUME FX_ONE
// 50 units in 16.16.
#define EVENT_RADIUS (50 * FX_ONE)

// ---- checks where the data enters ------------------------------------------------------

static int clip_fits(const AnimSet* set, int clip)
{
    // A clip needs two keys because the morph reads key k0 and k0 + 1, and its keys must lie
    // inside the set; e.g. first_key 10 with 5 keys needs a set key_count of at least 15.
    const AnimClip* c = &set->clips[clip];
    return c->key_count >= 2 && (uint32_t)c->first_key + c->key_count <= set->key_count;
}

int anim_set_check(const AnimSet* set, const ModelRecord* model)
{
    // The morph writes set->vertex_count entries into current_vertices, so a set with more
    // vertices than the model is refused.
    if (!set || !model || set->clip_count > ANIM_CLIPS || set->vertex_count > model->vertex_count)
        return 0;
    for (int i = 0; i < set->clip_count; i++)
        if (!clip_fits(set, i))
            return 0;
    return 1;
}

// Returns 0 and leaves the player untouched on a bad set or clip; on success it restarts forward
// from key 0 but keeps blend_length, so a blend set before the start still runs.
int anim_player_start(AnimPlayer* player, const ModelRecord* model, int clip, int32_t mode,
                      Fixed speed)
{
    if (!player || !model || !anim_set_check(model->current_set, model))
        return 0;
    if (clip < 0 || clip >= model->current_set->clip_count)
        return 0;
    player->clip = (int8_t)clip;
    player->playing = 1;
    player->mode = mode;
    player->time = 0;
    player->speed = speed;
    player->direction = 1;
    player->current_key = 0;
    player->blend_time = 0;
    return 1;
}

// ---- the anim step ---------------------------------------------------------------------------

static void copy_previous(ModelRecord* m)
{
    // At least one element is allocated so a model with no vertices still gets a non-null buffer.
    if (!m->previous_vertices)
        m->previous_vertices =
            (FixVec4*)calloc(m->vertex_count ? m->vertex_count : 1, sizeof(FixVec4));
    if (m->previous_vertices) // else tried again at the next morph
        memcpy(m->previous_vertices, m->current_vertices,
               (size_t)m->vertex_count * sizeof(FixVec4));
}

// t is the event key, o the old key and n the new one, all clip-local. Forward without a wrap, o 2
// and n 5 fire t 3, 4 and 5 but not 2; after a forward wrap (n < o) keys above o or up to n fire;
// going back, n <= t < o fires, and every event fires once time reaches 0.
static int event_fires(int t, int o, int n, int8_t direction, Fixed time)
{
    if (n > o)
        return o < t && t <= n;
    if (direction >= 0) // a forward wrap
        return t > o || t <= n;
    if (time <= 0)
        return 1;
    return n <= t && t < o;
}

static void fire_event(const AnimEvent* ev, int frame, int local, int o, int n,
                       const FixVec4* position, AnimForm form)
{
    // The stored name need not be terminated, so it is copied into a buffer with room for a
    // terminator.
    char name[ANIM_EVENT_NAME + 1];
    memcpy(name, ev->sound, ANIM_EVENT_NAME);
    name[ANIM_EVENT_NAME] = 0;
    int32_t* channel = form == ANIM_FORM_SCENE ? &g_anim_event_channel : &g_entity_event_channel;
    const WavSample* sample = sound_cache_get(name);
    if (!sample)
    {
        // A refused name was already logged by the sound cache; other failures (load error, full
        // cache) are reported here on every event.
        if (sound_name_safe(name)) // a refused name has already said so, once
            console_print(form == ANIM_FORM_SCENE
                              ? "Anim evt %.12s triggered, but sound failed to load!"
                              : "Ent evt %.12s triggered, but sound failed to load!",
                          name);
        return;
    }
    if (form == ANIM_FORM_SCENE)
        console_print("Anim evt %.12s at %d (local %d, %d->%d)", name, frame, local, o, n);
    // Each play moves to the next channel, wrapping 7 back to 4, so up to four event sounds
    // overlap.
    mix_play(*channel, sample, position, EVENT_VOLUME, EVENT_RADIUS, 0);
    *channel += 1;
    if (*channel > 7)
        *channel = 4;
}

void anim_step(AnimPlayer* p, ModelRecord* m, Fixed dt, const FixVec4* sound_position,
               AnimForm form)
{
    if (!p || !m || p->playing != 1 || p->clip < 0 || p->clip >= ANIM_CLIPS)
        return;
    AnimSet* set = m->current_set;
    if (!set || !m->current_vertices || p->clip >= set->clip_count)
        return;
    // A set that anim_set_check would refuse is never stepped.
    if (set->clip_count > ANIM_CLIPS || set->vertex_count > m->vertex_count ||
        !clip_fits(set, p->clip))
        return;
    int have_frames = set->key_times && set->vertex_frames;
    // An entity without frame data does nothing; a scene object still runs its clock and fires
    // events.
    if (form == ANIM_FORM_ENTITY && !have_frames)
        return;
    // Scene objects save the previous pose on every step, entities only when a morph follows.
    if (form == ANIM_FORM_SCENE)
        copy_previous(m);

    const AnimClip* clip = &set->clips[p->clip];
    // Moves time, direction and the playing flag according to the mode and clip length.
    play_advance(&p->time, &p->direction, &p->playing, p->mode, p->speed, dt, clip->length);

    // Without key times the clock runs but no key is passed.
    int o = p->current_key;
    int n = o;
    if (set->key_times)
        n = play_key_search(set->key_times + clip->first_key, 1, clip->key_count, p->current_key,
                            p->time);
    // current_key is clip-local; events are looked at only when it changed.
    p->current_key = (uint16_t)n;

    if (n != o && set->events)
    {
        for (int i = 0; i < set->event_count; i++)
        {
            const AnimEvent* ev = &set->events[i];
            if (ev->kind != ANIM_EVENT_SOUND)
                continue;
            // The event's set-wide frame becomes a clip-local key. A scene object skips events
            // outside the clip; an entity moves earlier ones to key 0, e.g. first_key 10 and frame
            // 7 give t = -3, then 0.
            int t = (int)ev->frame - clip->first_key;
            if (form == ANIM_FORM_SCENE)
            {
                if (t < 0 || t >= clip->key_count)
                    continue;
            }
            else if (t < 0)
                t = 0;
            if (event_fires(t, o, n, p->direction, p->time))
                fire_event(ev, ev->frame, t, o, n, sound_position, form);
        }
    }

    // k1 is the set-wide index of the key after the current one; when it passes the set's last key
    // no morph happens and normals are not rebuilt.
    int k1 = clip->first_key + n + 1;
    if (!have_frames || k1 >= set->key_count)
        return;
    if (form == ANIM_FORM_ENTITY)
        copy_previous(m);
    int k0 = k1 - 1;
    Fixed span = sim_sub(set->key_times[k1], set->key_times[k0]);
    // Weight inside the key span, clamped to 0..1: keys at 1.0 and 3.0 with time 2.5 give w =
    // 0.75; a zero or negative span gives 0.
    Fixed w = span > 0 ? fx_div(sim_sub(p->time, set->key_times[k0]), span) : 0;
    if (w < 0)
        w = 0;
    if (w > FX_ONE)
        w = FX_ONE;
    size_t vc = set->vertex_count;
    // Frames are stored key after key, each holding vc x, y, z triples.
    const Fixed* f0 = set->vertex_frames + (size_t)k0 * vc * 3;
    const Fixed* f1 = set->vertex_frames + (size_t)k1 * vc * 3;
    for (size_t v = 0; v < vc; v++)
    {
        FixVec4* out = &m->current_vertices[v];
        out->x = sim_lerp(f0[v * 3], f1[v * 3], w);
        out->y = sim_lerp(f0[v * 3 + 1], f1[v * 3 + 1], w);
        out->z = sim_lerp(f0[v * 3 + 2], f1[v * 3 + 2], w);
        out->w = FX_ONE;
    }

    // Fades from blend_source into the morphed pose: with blend_length 0.5 and blend_time 0.125, f
    // = 0.25 keeps 75% of the source. When the time is used up both are cleared and the plain
    // morph stands that frame.
    if (p->blend_length > 0 && m->blend_source)
    {
        p->blend_time = sim_add(p->blend_time, dt);
        if (p->blend_time >= p->blend_length)
        {
            p->blend_time = 0;
            p->blend_length = 0;
        }
        else
        {
            Fixed f = fx_div(p->blend_time, p->blend_length);
            for (int v = 0; v < m->vertex_count; v++)
            {
                const FixVec4* s = &m->blend_source[v];
                FixVec4* c = &m->current_vertices[v];
                c->x = sim_lerp(s->x, c->x, f);
                c->y = sim_lerp(s->y, c->y, f);
                c->z = sim_lerp(s->z, c->z, f);
            }
        }
    }
    // Normals follow only a morph; the early returns above leave them as they were.
    mesh_rebuild_normals(m);
}

void anim_models_update(Fixed dt, WorldScene* scene)
{
    int count = scene->object_count;
    if (count > ANIM_PLAYERS)
        count = ANIM_PLAYERS;
    for (int j = 0; j < count; j++)
    {
        SceneObject* o = &scene->objects[j];
        anim_step(&g_anim_players[j], &o->model, dt, &o->position, ANIM_FORM_SCENE);
    }
}

// ---- normals
// -------------------------------------------------------------------------------------

static const FixVec4 NORMAL_UP = {0, FX_ONE, 0, 0};

void mesh_rebuild_normals(ModelRecord* m)
{
    FixVec4* pos = m->current_vertices;
    FixVec4* nrm = m->current_normals;
    // At least one full triangle is needed; otherwise the normals keep their old values.
    if (!pos || !nrm || !m->indices || m->index_count <= 2)
        return;
    int vc = m->vertex_count;
    memset(nrm, 0, (size_t)vc * sizeof(FixVec4));
    for (int i = 0; i + 2 < m->index_count; i += 3)
    {
        int a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
        // A triangle with a corner past the vertex count is left out of every sum.
        if (a >= vc || b >= vc || c >= vc)
            continue;
        // Edges at 1/256 precision; the cross products wrap in 32 bits.
        uint32_t e1x = (uint32_t)sim_wrap32(((int64_t)pos[b].x - pos[a].x) >> 8);
        uint32_t e1y = (uint32_t)sim_wrap32(((int64_t)pos[b].y - pos[a].y) >> 8);
        uint32_t e1z = (uint32_t)sim_wrap32(((int64_t)pos[b].z - pos[a].z) >> 8);
        uint32_t e2x = (uint32_t)sim_wrap32(((int64_t)pos[c].x - pos[a].x) >> 8);
        uint32_t e2y = (uint32_t)sim_wrap32(((int64_t)pos[c].y - pos[a].y) >> 8);
        uint32_t e2z = (uint32_t)sim_wrap32(((int64_t)pos[c].z - pos[a].z) >> 8);
        Fixed fx = (Fixed)(e1y * e2z - e1z * e2y) >> 4;
        Fixed fy = (Fixed)(e1z * e2x - e1x * e2z) >> 4;
        Fixed fz = (Fixed)(e1x * e2y - e1y * e2x) >> 4;
        const int corner[3] = {a, b, c};
        for (int k = 0; k < 3; k++)
        {
            FixVec4* n = &nrm[corner[k]];
            n->x = sim_add(n->x, fx);
            n->y = sim_add(n->y, fy);
            n->z = sim_add(n->z, fz);
        }
    }
    for (int v = 0; v < vc; v++)
    {
        FixVec4* n = &nrm[v];
        int64_t c[3] = {n->x, n->y, n->z};
        // Scaling by the largest component puts it at exactly 1.0, so the squares stay small; e.g.
        // (300, -600, 0) becomes (0.5, -1.0, 0), l2 = 1.25, l is about 1.118 and x about 0.447.
        int64_t g = 0;
        for (int k = 0; k < 3; k++)
        {
            int64_t mag = c[k] < 0 ? -c[k] : c[k];
            if (mag > g)
                g = mag;
        }
        // A vertex in no triangle, or whose face normals cancel, points straight up.
        if (g == 0)
        {
            *n = NORMAL_UP;
            continue;
        }
        int64_t l2 = 0;
        for (int k = 0; k < 3; k++)
        {
            c[k] = c[k] * 65536 / g;
            l2 += (c[k] * c[k]) >> 16;
        }
        if (l2 <= 0)
        {
            *n = NORMAL_UP;
            continue;
        }
        int64_t l = (int64_t)sim_isqrt64((uint64_t)l2 * 65536);
        if (l < 1)
        {
            *n = NORMAL_UP;
            continue;
        }
        n->x = fx_div((Fixed)c[0], (Fixed)l);
        n->y = fx_div((Fixed)c[1], (Fixed)l);
        n->z = fx_div((Fixed)c[2], (Fixed)l);
        // w 0 marks a direction.
        n->w = 0;
    }
}

// ---- release
// ----------------------------------------------------------------------------------------

void model_free(ModelRecord* m)
{
    if (!m)
        return;
    // Each pointer is freed and the record zeroed at the end, so a second call only frees nulls.
    free(m->mesh_aux0);
    free(m->source_positions);
    free(m->mesh_aux1);
    free(m->source_normals);
    free(m->mesh_aux2);
    free(m->indices);
    free(m->materials);
    // Counts are clamped to the table sizes, so a bad count cannot index past them.
    int textures = m->texture_count < MODEL_TEXTURES ? m->texture_count : MODEL_TEXTURES;
    for (int i = 0; i < textures; i++)
        free(m->textures[i]);
    int sets = m->set_count < ANIM_SETS ? m->set_count : ANIM_SETS;
    for (int i = 0; i < sets; i++)
    {
        AnimSet* s = m->anim_sets[i];
        if (!s)
            continue;
        free(s->key_times);
        free(s->vertex_frames);
        free(s->aux);
        free(s->events);
        memset(s, 0, sizeof(*s));
        free(s);
    }
    free(m->current_vertices);
    free(m->current_normals);
    free(m->blend_source);
    free(m->previous_vertices);
    memset(m, 0, sizeof(*m));
}

void models_free_all(void)
{
    // General slots are reset, id -1 included, even when not loaded; extra and single slots that
    // are not loaded are left as they are.
    for (int i = 0; i < MODEL_GENERAL_SLOTS; i++)
    {
        ModelSlotGeneral* s = &g_models.general[i];
        if (s->loaded)
            model_free(&s->model);
        s->loaded = 0;
        s->in_use = 0;
        s->id = -1;
    }
    for (int i = 0; i < MODEL_EXTRA_SLOTS; i++)
    {
        ModelSlotExtra* s = &g_models.extra[i];
        if (!s->loaded)
            continue;
        model_free(&s->model);
        s->loaded = 0;
        s->in_use = 0;
    }
    for (int i = 0; i < MODEL_SINGLE_SLOTS; i++)
    {
        ModelSlotSingle* s = &g_models.single[i];
        if (!s->loaded)
            continue;
        model_free(&s->model);
        s->loaded = 0;
        s->companion = 0;
    }
}
