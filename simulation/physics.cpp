// physics.cpp -- the fixed-point physics step and its worker pool.
#include "simulation/physics.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "platform/clock.h"
#include "simulation/collision.h"
#include "simulation/physx.h"
#include "simulation/physx_bridge.h"
#include "simulation/sim_math.h"

// Workers actually started; phys_step uses the pool only when this is above 1.
int32_t g_phys_worker_count = 0;
// Read by each worker after every start event; 0 makes the worker return.
int32_t g_phys_run = 0;
SysThread g_phys_threads[PHYS_MAX_WORKERS];
SysEvent g_phys_start_events[PHYS_MAX_WORKERS];
SysEvent g_phys_done_events[PHYS_MAX_WORKERS];
int32_t g_physics_mode = 0;
Fixed g_phys_dt = 0;
// 0 selects the body phase and 1 the pair phase. It is written before the start events are set.
int32_t g_phys_phase = 0;
// Body indices in ascending slot order. Position k also selects row k of g_phys_world_contacts and
// g_phys_world_contact_counts.
int32_t g_phys_body_list[ENTITY_SLOTS];
int32_t g_phys_body_count = 0;
int32_t g_phys_body_next = 0;
EntityContact g_phys_world_contacts[ENTITY_SLOTS][PHYS_BODY_CONTACTS];
int32_t g_phys_world_contact_counts[ENTITY_SLOTS];
int32_t g_phys_pair_list[ENTITY_SLOTS];
int32_t g_phys_pair_count = 0;
int32_t g_phys_pair_next = 0;
// Filled by workers in any order. The count can pass the capacity, and contacts past it are
// dropped.
EntityContact g_pair_contacts[PHYS_PAIR_CONTACTS];
int32_t g_pair_contact_count = 0;

int phys_workers_start(int n)
{
    if (n < 1)
        n = 1;
    if (n > PHYS_MAX_WORKERS)
        n = PHYS_MAX_WORKERS;
    // The flag is set before any thread starts, so each new worker sees it after its first start
    // event.
    __atomic_store_n(&g_phys_run, 1, __ATOMIC_RELEASE);
    g_phys_worker_count = 0;
    // Stops at the first failure and destroys that worker's events. The count covers only fully
    // started workers, so it can be below n, and phys_workers_stop joins exactly those.
    for (int i = 0; i < n; i++)
    {
        if (!sys_event_create(&g_phys_start_events[i], 0, 0))
            break;
        if (!sys_event_create(&g_phys_done_events[i], 0, 0))
        {
            sys_event_destroy(&g_phys_start_events[i]);
            break;
        }
        if (!sys_thread_start(&g_phys_threads[i], phys_worker, (void*)(intptr_t)i))
        {
            sys_event_destroy(&g_phys_start_events[i]);
            sys_event_destroy(&g_phys_done_events[i]);
            break;
        }
        g_phys_worker_count = i + 1;
    }
    return g_phys_worker_count;
}

void phys_workers_stop(void)
{
    // Workers check the flag after each wake, so waking them all after clearing it makes each
    // return and lets the joins finish.
    __atomic_store_n(&g_phys_run, 0, __ATOMIC_RELEASE);
    for (int i = 0; i < g_phys_worker_count; i++)
        sys_event_set(&g_phys_start_events[i]);
    for (int i = 0; i < g_phys_worker_count; i++)
    {
        sys_thread_join(&g_phys_threads[i]);
        memset(&g_phys_threads[i], 0, sizeof(g_phys_threads[i]));
        sys_event_destroy(&g_phys_start_events[i]);
        sys_event_destroy(&g_phys_done_events[i]);
    }
    g_phys_worker_count = 0;
}

// ---- constants of the step --------------------------------------------------------------------

#define PHYS_GRAVITY    -642252 // -9.8 per second squared on y
#define PHYS_DT_CAP     6553    // one below 0.1 s
#define PHYS_REST_SPEED 256     // horizontal speeds below this may rest
#define PHYS_REST_FALL  -3276   // and a fall no faster than -0.05 per second
#define PHYS_GROUND_NY  45875   // 0.7: a contact normal this steep is ground
#define PHYS_PUSH       64      // 1/1024 beyond the penetration

#define PROP_REACH     131072 // cells within 2.0 of a body are searched
#define PROP_BAND_LOW  117965 // a prop stops bodies from 1.8 below its y
#define PROP_BAND_HIGH 294912 // up to 4.5 above it

// ---- world collide-and-slide ------------------------------------------------------------------

// v loses its component into n (a unit normal) when it points into it.
static void phys_slide(FixVec3* v, const CollisionContact* n)
{
    // k is v dot n. Falling at v = (0, -1.0, 0) onto n = (0, 1.0, 0) gives k = -1.0, so v.y
    // becomes 0 while x and z stay.
    int64_t k = ((int64_t)v->x * n->nx + (int64_t)v->y * n->ny + (int64_t)v->z * n->nz) >> 16;
    if (k >= 0)
        return;
    v->x = sim_wrap32(v->x - (((int64_t)n->nx * k) >> 16));
    v->y = sim_wrap32(v->y - (((int64_t)n->ny * k) >> 16));
    v->z = sim_wrap32(v->z - (((int64_t)n->nz * k) >> 16));
}

int collide_slide_capsule(FixVec4* position, Fixed radius, Fixed height, FixVec3* velocity,
                          EntitySlot* entity, int32_t index, EntityContact* buffer, int32_t* count,
                          int32_t limit)
{
    // Without a world the position and velocity stay unchanged and the result is 0.
    if (!g_world_collision.loaded)
        return 0;
    int grounded = 0;
    // Each pass queries again at the moved position and pushes out of only the deepest contact.
    // Overlap left after four passes remains.
    for (int pass = 0; pass < 4; pass++)
    {
        CollisionContact c[COLLISION_MAX_HITS];
        FixVec3 a = {position->x, position->y, position->z};
        int n;
        if (height > 0)
        {
            FixVec3 b = {a.x, sim_add(a.y, height), a.z};
            n = world_query_capsule(&g_world_collision, &a, &b, radius, c, COLLISION_MAX_HITS);
        }
        else
            n = world_query_sphere(&g_world_collision, &a, radius, c, COLLISION_MAX_HITS);
        if (n == 0)
            break;

        int deepest = -1;
        for (int i = 0; i < n; i++)
        {
            // A normal steeper than 0.7 marks ground even at depth 0, and such touching ground
            // still loses its downward velocity.
            if (c[i].ny > PHYS_GROUND_NY)
            {
                grounded = 1;
                if (c[i].depth == 0 && velocity)
                    phys_slide(velocity, &c[i]);
            }
            if (c[i].depth > 0 && (deepest < 0 || c[i].depth > c[deepest].depth))
                deepest = i;
        }
        if (deepest < 0)
            break;

        const CollisionContact& d = c[deepest];
        // A wall or ceiling is pushed 1/1024 past its depth. Ground is moved exactly its depth,
        // which leaves the body touching it.
        int64_t move = (int64_t)d.depth + (d.ny > PHYS_GROUND_NY ? 0 : PHYS_PUSH);
        position->x = sim_wrap32(position->x + ((d.nx * move) >> 16));
        position->y = sim_wrap32(position->y + ((d.ny * move) >> 16));
        position->z = sim_wrap32(position->z + ((d.nz * move) >> 16));
        if (velocity)
            phys_slide(velocity, &d);
        if (entity && entity->on_contact)
        {
            // other -1 marks a world contact.
            EntityContact ec = {index, -1, d.nx, d.ny, d.nz, d.depth};
            // With a buffer, contacts past the limit are dropped. Without one, the callback runs
            // at once on the calling thread.
            if (buffer && count)
            {
                if (*count < limit)
                    buffer[(*count)++] = ec;
            }
            else
                entity->on_contact(entity, &ec);
        }
        if (d.ny > PHYS_GROUND_NY)
            grounded = 1;
    }
    return grounded;
}

int collide_slide_sphere(FixVec4* position, Fixed radius, FixVec3* velocity, EntitySlot* entity,
                         int32_t index, EntityContact* buffer, int32_t* count, int32_t limit)
{
    return collide_slide_capsule(position, radius, 0, velocity, entity, index, buffer, count,
                                 limit);
}

// ---- props ------------------------------------------------------------------------------------

// The cell of a coordinate: the integer part of (offset x cells per unit).
static int prop_cell(int64_t offset, Fixed scale)
{
    // 16.16 times 16.16 is 32.32, and the shift keeps the integer cell. An offset of 5.0 at 0.5
    // cells per unit gives 2.5, so cell 2. Out-of-grid values clamp to the border cells.
    int64_t c = (offset * scale) >> 32;
    return c < 0 ? 0 : (c > PROP_GRID - 1 ? PROP_GRID - 1 : (int)c);
}

int props_push_out(FixVec4* position, Fixed radius)
{
    const PropGrid& g = g_prop_grid;
    if (!g.enabled)
        return 0;
    int64_t ox = (int64_t)position->x - g.origin_x, oz = (int64_t)position->z - g.origin_z;
    int x0 = prop_cell(ox - PROP_REACH, g.scale_x), x1 = prop_cell(ox + PROP_REACH, g.scale_x);
    int z0 = prop_cell(oz - PROP_REACH, g.scale_z), z1 = prop_cell(oz + PROP_REACH, g.scale_z);
    int moved = 0;
    for (int cz = z0; cz <= z1; cz++)
        for (int cx = x0; cx <= x1; cx++)
        {
            const PropCell& cell = g.cells[cz][cx];
            if (!cell.used)
                continue;
            // A cell never reaches past the prop table.
            for (int k = cell.first; k < cell.first + cell.count && k < PROP_RECORDS; k++)
            {
                const PropRecord& p = g_props[k];
                if ((p.flags & PROP_SOLID_BITS) != PROP_SOLID_BITS)
                    continue;
                int64_t y = position->y;
                if (y < (int64_t)p.y - PROP_BAND_LOW || y > (int64_t)p.y + PROP_BAND_HIGH)
                    continue;
                // The prop radius is in 1/256 units, so 128 becomes 0.5 here.
                int64_t reach = (int64_t)radius + (int64_t)p.radius * 256;
                int64_t dx = (int64_t)position->x - p.x, dz = (int64_t)position->z - p.z;
                // An integer square test comes before the float distance.
                if (!(dx < reach && -dx < reach && dz < reach && -dz < reach))
                    continue;
                float fd = (float)reach / 65536.0f;
                float fx = (float)dx / 65536.0f, fz = (float)dz / 65536.0f;
                float q = fx * fx + fz * fz;
                if (!(fd * fd > q))
                    continue;
                if (q > 1e-6f)
                {
                    float r = sqrtf(q);
                    // Moves out along the horizontal direction onto the circle of radius reach. At
                    // reach 1.0 and distance 0.6 on x the body moves 0.4 on x; y never changes.
                    // Later props see the moved position.
                    position->x = sim_wrap32(position->x + (int64_t)(fx * (fd - r) / r * 65536.0f));
                    position->z = sim_wrap32(position->z + (int64_t)(fz * (fd - r) / r * 65536.0f));
                }
                else
                    position->x = sim_wrap32(position->x + reach);
                moved = 1;
            }
        }
    return moved;
}

// ---- bodies and pairs -------------------------------------------------------------------------

static int phys_is_body(int32_t index)
{
    if (index < 0 || index >= ENTITY_SLOTS)
        return 0;
    const uint16_t want = ENTITY_ACTIVE | ENTITY_BODY;
    return (g_entities[index].flags & want) == want;
}

static int phys_is_pair_body(int32_t index)
{
    return phys_is_body(index) && (g_entities[index].collision_bits & ENTITY_COLLIDE_BODIES);
}

// Gravity, then the world and the props; contacts go to the buffer when
// one is given, else straight to the callback.
static void phys_body_step(int32_t index, Fixed dt, EntityContact* buffer, int32_t* count)
{
    EntitySlot* e = &g_entities[index];
    if (e->flags & ENTITY_GRAVITY)
        e->velocity.y = sim_wrap32(e->velocity.y + (((int64_t)dt * PHYS_GRAVITY) >> 16));
    if (!(e->collision_bits & ENTITY_COLLIDE_WORLD))
        return;
    FixVec3* v = &e->velocity;
    // While profiling, a world-colliding body is held grounded and still without any query.
    if (g_tick_profiling)
    {
        e->grounded = 1;
        *v = {0, 0, 0};
        return;
    }
    // The rest test compares against 256 raw units horizontally and -0.05..0 vertically, after
    // this step's gravity.
    if (e->grounded && v->x < PHYS_REST_SPEED && v->x > -PHYS_REST_SPEED &&
        v->z < PHYS_REST_SPEED && v->z > -PHYS_REST_SPEED && v->y >= PHYS_REST_FALL && v->y <= 0)
    {
        v->y = 0; // resting: no query this step
        return;
    }
    // The grounded flag is replaced by this step's result, and the props push afterwards without
    // another world query.
    e->grounded = (uint8_t)collide_slide_capsule(&e->position, e->radius, e->height, v, e, index,
                                                 buffer, count, PHYS_BODY_CONTACTS);
    props_push_out(&e->position, e->radius);
}

// The square of a difference of two 32-bit words, which fits 64 unsigned bits.
static uint64_t phys_sq(int64_t v)
{
    uint64_t a = (uint64_t)(v < 0 ? -v : v);
    return a * a;
}

// Capsule against capsule; the normal points from b towards a.
static int phys_pair_test(int32_t ia, int32_t ib, EntityContact* out)
{
    const EntitySlot* a = &g_entities[ia];
    const EntitySlot* b = &g_entities[ib];
    FixVec3 a0 = {a->position.x, a->position.y, a->position.z};
    FixVec3 b0 = {b->position.x, b->position.y, b->position.z};
    // A body of height 0 or less is a sphere: its segment is a point.
    FixVec3 a1 = {a0.x, sim_add(a0.y, a->height > 0 ? a->height : 0), a0.z};
    FixVec3 b1 = {b0.x, sim_add(b0.y, b->height > 0 ? b->height : 0), b0.z};
    FixVec3 pa, pb;
    // The closest points of the two vertical segments.
    coll_segment_closest(&a0, &a1, &b0, &b1, &pa, &pb);

    int64_t dx = (int64_t)pa.x - pb.x, dy = (int64_t)pa.y - pb.y, dz = (int64_t)pa.z - pb.z;
    // The squared distance in 32.32 units.
    uint64_t w = phys_sq(dx) + phys_sq(dy) + phys_sq(dz);
    int64_t s = (int64_t)a->radius + b->radius;
    uint64_t ss = phys_sq(s);
    // In 64 bits: as 32-bit words these wrap for bodies about 181 units apart.
    if (!((w >> 16) < (ss >> 16)))
        return 0;
    // The square root of 32.32 is 16.16, rounded to nearest and clamped to INT32_MAX.
    double root = sqrt((double)w) + 0.5;
    int64_t length = root >= 2147483647.0 ? INT32_MAX : (int64_t)root;
    FixVec3 n = {0, FX_ONE, 0};
    // Coincident closest points have no direction, so the normal stays +y and the depth is the
    // full radius sum.
    if (w == 0 || length == 0)
        length = 0;
    else
    {
        FixVec3 d = {(Fixed)dx, (Fixed)dy, (Fixed)dz};
        fx_normalize(&d, &n);
    }
    *out = {ia, ib, n.x, n.y, n.z, sim_wrap32(s - length)};
    return 1;
}

// Moves both bodies apart by half the depth plus a little, then tells both.
static void phys_resolve(const EntityContact* c)
{
    // In the worker path contacts are resolved after they are found, so bodies that stopped being
    // bodies in between are skipped.
    if (!phys_is_body(c->entity) || !phys_is_body(c->other))
        return;
    EntitySlot* a = &g_entities[c->entity];
    EntitySlot* b = &g_entities[c->other];
    // Depth 0.2 moves each body 0.1 + 1/1024 along the normal, so together they end 2/1024 apart.
    int64_t e = (c->depth >> 1) + PHYS_PUSH;
    int64_t mx = ((int64_t)c->nx * e) >> 16, my = ((int64_t)c->ny * e) >> 16,
            mz = ((int64_t)c->nz * e) >> 16;
    a->position.x = sim_wrap32(a->position.x + mx);
    a->position.y = sim_wrap32(a->position.y + my);
    a->position.z = sim_wrap32(a->position.z + mz);
    b->position.x = sim_wrap32(b->position.x - mx);
    b->position.y = sim_wrap32(b->position.y - my);
    b->position.z = sim_wrap32(b->position.z - mz);
    // a gets the contact as found and b a mirrored copy, so each callback sees itself as entity
    // and the normal pointing towards itself.
    if (a->on_contact)
        a->on_contact(a, c);
    if (b->on_contact)
    {
        EntityContact m = {c->other, c->entity, -c->nx, -c->ny, -c->nz, c->depth};
        b->on_contact(b, &m);
    }
}

// ---- the step on the calling thread -----------------------------------------------------------

static void phys_step_here(Fixed dt)
{
    // Serial path: bodies step in slot order and world contacts reach their callbacks at once.
    for (int32_t i = 0; i < ENTITY_SLOTS; i++)
        if (phys_is_body(i))
            phys_body_step(i, dt, nullptr, nullptr);
    // Pairs are separated at once, so later pairs see the moved bodies.
    for (int32_t i = 0; i < ENTITY_SLOTS; i++)
        for (int32_t j = i + 1; j < ENTITY_SLOTS; j++)
        {
            // Each unordered pair is tested once, in i < j order, over all slots.
            if (!phys_is_pair_body(i) || !phys_is_pair_body(j))
                continue;
            EntityContact c;
            if (phys_pair_test(i, j, &c))
                phys_resolve(&c);
        }
}

// ---- the step on the workers ------------------------------------------------------------------

static void phys_run_workers(void)
{
    // Returns only after every worker has signalled; the calling thread does no phase work
    // meanwhile.
    for (int i = 0; i < g_phys_worker_count; i++)
        sys_event_set(&g_phys_start_events[i]);
    for (int i = 0; i < g_phys_worker_count; i++)
        sys_event_wait(&g_phys_done_events[i], SYS_WAIT_INFINITE);
}

static int contact_before(const EntityContact& a, const EntityContact& b)
{
    // Pair entity comes from an earlier list position than other, so each pair is one distinct
    // key.
    return a.entity < b.entity || (a.entity == b.entity && a.other < b.other);
}

static void phys_step_workers(Fixed dt)
{
    // Body phase: each worker steps whole bodies and buffers their contacts.
    g_phys_dt = dt;
    // Written before the start events, which each worker waits on before reading them.
    g_phys_body_next = 0;
    g_phys_phase = 0;
    memset(g_phys_world_contact_counts, 0, sizeof(g_phys_world_contact_counts));
    phys_run_workers();
    // World contact callbacks run here on the calling thread, in body-list order after every body
    // has moved, and only for entities still active.
    for (int32_t k = 0; k < g_phys_body_count; k++)
    {
        int32_t index = g_phys_body_list[k];
        if (index < 0 || index >= ENTITY_SLOTS)
            continue;
        EntitySlot* e = &g_entities[index];
        int32_t n = g_phys_world_contact_counts[k];
        for (int32_t c = 0; c < n && c < PHYS_BODY_CONTACTS; c++)
            if ((e->flags & ENTITY_ACTIVE) && e->on_contact)
                e->on_contact(e, &g_phys_world_contacts[k][c]);
    }

    // Pair phase: the workers only find contacts on the unmoved bodies; they
    // are resolved here in a fixed order, whatever the worker count.
    if (g_phys_pair_count < 2)
        return;
    g_phys_pair_next = 0;
    g_pair_contact_count = 0;
    g_phys_phase = 1;
    phys_run_workers();
    // The counter can pass the capacity because workers reserve before checking.
    int32_t n =
        g_pair_contact_count < PHYS_PAIR_CONTACTS ? g_pair_contact_count : PHYS_PAIR_CONTACTS;
    // An insertion sort by (entity, other) makes the resolution order independent of which worker
    // found each contact. Unlike the serial path, all contacts were found on unmoved bodies.
    for (int32_t i = 1; i < n; i++)
    {
        EntityContact c = g_pair_contacts[i];
        int32_t j = i - 1;
        while (j >= 0 && contact_before(c, g_pair_contacts[j]))
        {
            g_pair_contacts[j + 1] = g_pair_contacts[j];
            j--;
        }
        g_pair_contacts[j + 1] = c;
    }
    for (int32_t i = 0; i < n; i++)
        phys_resolve(&g_pair_contacts[i]);
}

void phys_step(Fixed dt, WorldScene* scene)
{
    (void)scene;
    // A 0.25 s frame steps once at about 0.1 s; the rest of the time is not stepped.
    if (dt > PHYS_DT_CAP)
        dt = PHYS_DT_CAP;
    // In mode 1 with the bridge ready the whole step is physx_entity_step.
    if (g_physics_mode == 1 && g_px_ready)
    {
        physx_entity_step(dt);
        return;
    }
    if (g_phys_worker_count > 1)
    {
        g_phys_body_count = 0;
        g_phys_pair_count = 0;
        // Both lists are rebuilt every step in ascending slot order; the pair list is the subset
        // with the body-collision bit.
        for (int32_t i = 0; i < ENTITY_SLOTS; i++)
        {
            if (!phys_is_body(i))
                continue;
            g_phys_body_list[g_phys_body_count++] = i;
            if (g_entities[i].collision_bits & ENTITY_COLLIDE_BODIES)
                g_phys_pair_list[g_phys_pair_count++] = i;
        }
        // With fewer than two bodies the serial path runs instead.
        if (g_phys_body_count >= 2)
        {
            phys_step_workers(dt);
            return;
        }
    }
    phys_step_here(dt);
}

static void phys_worker_bodies(void)
{
    for (;;)
    {
        // Each position k is claimed by one worker, which writes only row k of the contact
        // buffers.
        int32_t k = __atomic_fetch_add(&g_phys_body_next, 1, __ATOMIC_RELAXED);
        if (k >= g_phys_body_count)
            return;
        int32_t index = g_phys_body_list[k];
        // A skipped entry keeps the count of 0 cleared before the phase.
        if (!phys_is_body(index))
            continue;
        g_phys_world_contact_counts[k] = 0;
        phys_body_step(index, g_phys_dt, g_phys_world_contacts[k], &g_phys_world_contact_counts[k]);
    }
}

static void phys_worker_pairs(void)
{
    for (;;)
    {
        int32_t k = __atomic_fetch_add(&g_phys_pair_next, 1, __ATOMIC_RELAXED);
        if (k >= g_phys_pair_count)
            return;
        int32_t a = g_phys_pair_list[k];
        if (!phys_is_pair_body(a))
            continue;
        // Row k is tested against every later entry, so each pair is tested once and earlier rows
        // carry more work.
        for (int32_t m = k + 1; m < g_phys_pair_count; m++)
        {
            int32_t b = g_phys_pair_list[m];
            if (!phys_is_pair_body(b))
                continue;
            EntityContact c;
            if (!phys_pair_test(a, b, &c))
                continue;
            // The slot is reserved atomically; reservations past the capacity are counted but not
            // stored.
            int32_t slot = __atomic_fetch_add(&g_pair_contact_count, 1, __ATOMIC_RELAXED);
            if (slot < PHYS_PAIR_CONTACTS)
                g_pair_contacts[slot] = c;
        }
    }
}

unsigned phys_worker(void* arg)
{
    int index = (int)(intptr_t)arg;
    for (;;)
    {
        // arg is the worker's index into the start and done events.
        sys_event_wait(&g_phys_start_events[index], SYS_WAIT_INFINITE);
        // Checked after every wake, so the wake from phys_workers_stop ends the thread instead of
        // running a phase.
        if (!__atomic_load_n(&g_phys_run, __ATOMIC_ACQUIRE))
            return 0;
        if (g_phys_phase == 0)
            phys_worker_bodies();
        else
            phys_worker_pairs();
        sys_event_set(&g_phys_done_events[index]);
    }
}
