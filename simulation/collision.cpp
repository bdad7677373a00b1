// collision.cpp -- the static world collision and the round props.
//
// All geometry is 16.16 with 64-bit products shifted right by 16. Squared
// distances are compared in 64 bits: taken as 32-bit words they wrap once two
// points are about 181 units apart and turn far misses into deep contacts.
#include "simulation/collision.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "simulation/sim_math.h"

// Answers sphere, capsule and ray queries against a static triangle mesh that is committed once,
// and frees its buffers. The mesh sits under a depth-first node array with escape indices; nodes
// list objects and loose triangles, and an object may carry its own flat list of sub-boxes. Each
// query fills a CollisionQuery, walks the nodes with query_run and tests each surviving triangle
// with one of the primitives. Sphere and capsule queries gather up to COLLISION_MAX_HITS contacts,
// while a ray keeps only its nearest hit and uses it as the limit for later box tests. Queries
// return nothing until world_collision_commit has checked every index and set loaded.
WorldCollision g_world_collision;
PropRecord g_props[PROP_RECORDS];
PropGrid g_prop_grid;

// ---- 16.16 vector helpers ---------------------------------------------------------------------

struct V64
{
    // Each field holds a 16.16 value widened to 64 bits, so a difference of two 32-bit coordinates
    // is exact.
    int64_t x, y, z;
};

static V64 v_sub(const FixVec3* a, const FixVec3* b)
{
    // Subtracting in 64 bits keeps far-apart points from wrapping, for example 0x7FFF0000 minus
    // -0x7FFF0000.
    return {(int64_t)a->x - b->x, (int64_t)a->y - b->y, (int64_t)a->z - b->z};
}

// (a . b) >> 16, the three products summed in 64 bits.
static int64_t v_dot(const V64& a, const V64& b)
{
    return (a.x * b.x + a.y * b.y + a.z * b.z) >> 16;
}

static int64_t v_dot_raw(const V64& a, const V64& b)
{
    // The sum stays at 32.32 with no shift, for callers that need only a sign or a ratio of two
    // such sums.
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

static V64 v_cross(const V64& a, const V64& b)
{
    // Each component is shifted back to 16.16 after its subtraction, so very small edges can round
    // to a zero cross product.
    return {(a.y * b.z - a.z * b.y) >> 16, (a.z * b.x - a.x * b.z) >> 16,
            (a.x * b.y - a.y * b.x) >> 16};
}

static V64 v_of(const FixVec3* a)
{
    return {a->x, a->y, a->z};
}

// p + (d x t) >> 16 per axis.
static FixVec3 v_along(const FixVec3* p, const V64& d, int64_t t)
{
    // With t at 0x8000 (one half) the result is the midpoint of p and p + d.
    return {sim_wrap32(p->x + ((d.x * t) >> 16)), sim_wrap32(p->y + ((d.y * t) >> 16)),
            sim_wrap32(p->z + ((d.z * t) >> 16))};
}

// The square of a difference of two 32-bit words fits 64 unsigned bits.
static uint64_t sq_u64(int64_t v)
{
    uint64_t a = (uint64_t)(v < 0 ? -v : v);
    return a * a;
}

static uint64_t v_length_sq(const V64& d)
{
    // The sum is a 32.32 squared length; callers shift it right by 16 before comparing it with a
    // squared radius.
    return sq_u64(d.x) + sq_u64(d.y) + sq_u64(d.z);
}

// The distance of a squared length, rounded to nearest, capped at 2^31 - 1.
static Fixed coll_distance(uint64_t sq)
{
    // Adding 0.5 before truncation rounds to nearest. Because the input is 32.32, the root is
    // 16.16: a squared length of 2^32 gives 65536, that is 1.0.
    double root = sqrt((double)sq) + 0.5;
    return root >= 2147483647.0 ? INT32_MAX : (Fixed)root;
}

// Divides by the largest magnitude first, so that the squares stay small;
// fails on a zero or degenerate vector.
static int coll_normalise(const V64& v, FixVec3* out)
{
    int64_t ax = v.x < 0 ? -v.x : v.x, ay = v.y < 0 ? -v.y : v.y, az = v.z < 0 ? -v.z : v.z;
    int64_t m = ax > ay ? ax : ay;
    if (az > m)
        m = az;
    if (m == 0)
        m = 1;
    // Scaling by the largest magnitude makes that component exactly 1.0, so the squared sum stays
    // between 1.0 and 3.0. The 128-bit product keeps v*65536 from overflowing. Example: (3,4,0)
    // gives c = (49152, 65536, 0).
    int64_t c[3] = {(int64_t)((__int128)v.x * 65536 / m), (int64_t)((__int128)v.y * 65536 / m),
                    (int64_t)((__int128)v.z * 65536 / m)};
    int64_t sum = ((c[0] * c[0]) >> 16) + ((c[1] * c[1]) >> 16) + ((c[2] * c[2]) >> 16);
    if (sum <= 0)
        return 0;
    // Shifting the 16.16 sum left by 16 makes the integer root a 16.16 length. For the (3,4,0)
    // example, sum 102400 (1.5625) gives root 81920 (1.25), and the division yields (0.6, 0.8, 0).
    int64_t root = (int64_t)sim_isqrt64((uint64_t)sum << 16);
    if (root <= 0)
        return 0;
    out->x = fx_div((Fixed)c[0], (Fixed)root);
    out->y = fx_div((Fixed)c[1], (Fixed)root);
    out->z = fx_div((Fixed)c[2], (Fixed)root);
    return 1;
}

static int coll_face_normal(const FixVec3* t0, const FixVec3* t1, const FixVec3* t2, FixVec3* n)
{
    // The normal follows the winding t0, t1, t2, and coll_inside relies on that winding. Collinear
    // corners give a zero cross product and fail.
    return coll_normalise(v_cross(v_sub(t1, t0), v_sub(t2, t0)), n);
}

// Q lies inside the triangle when it is on the inner side of all three edges.
static int coll_inside(const FixVec3* n, const FixVec3* q, const FixVec3* t0, const FixVec3* t1,
                       const FixVec3* t2)
{
    // Repeating t0 at the end lets edge i run from corners[i] to corners[i+1], which covers the
    // closing edge t2 to t0.
    const FixVec3* corners[4] = {t0, t1, t2, t0};
    V64 nv = v_of(n);
    for (int i = 0; i < 3; i++)
    {
        V64 c = v_cross(v_sub(corners[i + 1], corners[i]), v_sub(q, corners[i]));
        // Only the sign matters, so the raw dot is used; a point exactly on an edge gives zero and
        // counts as inside.
        if (v_dot_raw(nv, c) < 0)
            return 0;
    }
    return 1;
}

// The point of segment a..b nearest to p.
static FixVec3 coll_project(const FixVec3* p, const FixVec3* a, const FixVec3* b)
{
    V64 d = v_sub(b, a);
    // o / n is the projection parameter along a..b. When a equals b both are zero, and a is
    // returned.
    int64_t n = v_dot_raw(d, d);
    int64_t o = v_dot_raw(d, v_sub(p, a));
    if (o <= 0)
        return *a;
    if (o >= n)
        return *b;
    // Both values are halved until n fits 31 bits, so o * 65536 cannot overflow; the quotient is a
    // 16.16 fraction between 0 and 1.
    while (n > INT32_MAX)
    {
        o >>= 1;
        n /= 2;
    }
    return v_along(a, d, o * 65536 / n);
}

static void coll_negate(FixVec3* n)
{
    n->x = -n->x;
    n->y = -n->y;
    n->z = -n->z;
}

// ---- primitives -------------------------------------------------------------------------------

int coll_sphere_triangle(const FixVec3* centre, Fixed radius, const FixVec3* t0, const FixVec3* t1,
                         const FixVec3* t2, CollisionContact* out)
{
    FixVec3 n;
    if (!coll_face_normal(t0, t1, t2, &n))
        return 0;
    // j is the signed 16.16 distance of the centre from the plane. Its sign chooses the side whose
    // normal the contact uses.
    int64_t j = v_dot(v_of(&n), v_sub(centre, t0));
    if (j > radius || j < -(int64_t)radius)
        return 0;

    FixVec3 face = n;
    if (j < 0)
        coll_negate(&face);
    // Moving the centre by -n*j lands on the plane whichever side it was on, because j carries the
    // sign.
    FixVec3 q = {sim_wrap32(centre->x - ((n.x * j) >> 16)),
                 sim_wrap32(centre->y - ((n.y * j) >> 16)),
                 sim_wrap32(centre->z - ((n.z * j) >> 16))};
    // Inside the face the depth is radius - |j|; for example radius 1.0 and j = -0.25 give depth
    // 0.75 along the flipped normal.
    if (coll_inside(&n, &q, t0, t1, t2))
    {
        *out = {face.x, face.y, face.z, (Fixed)(radius - (j < 0 ? -j : j))};
        return 1;
    }

    // Outside the face: the nearest point of the three edges; a later edge
    // wins only when strictly nearer.
    const FixVec3* corners[4] = {t0, t1, t2, t0};
    // best_sq starts at zero but is always replaced on the first edge because of the i == 0 test.
    FixVec3 best = *t0;
    uint64_t best_sq = 0;
    for (int i = 0; i < 3; i++)
    {
        FixVec3 p = coll_project(centre, corners[i], corners[i + 1]);
        uint64_t sq = v_length_sq(v_sub(centre, &p));
        if (i == 0 || sq < best_sq)
        {
            best = p;
            best_sq = sq;
        }
    }
    // Both squares are compared after the same shift, so a distance equal to the radius at that
    // precision counts as a miss.
    if ((best_sq >> 16) >= (sq_u64(radius) >> 16))
        return 0;
    Fixed dist = coll_distance(best_sq);
    // The contact normal points from the nearest edge point to the centre. A centre lying on an
    // edge has no such direction, so it falls back to the face normal with the full radius as
    // depth.
    if (best_sq > 0 && dist >= 1)
    {
        FixVec3 d = {centre->x - best.x, centre->y - best.y, centre->z - best.z};
        FixVec3 dn;
        fx_normalize(&d, &dn);
        *out = {dn.x, dn.y, dn.z, radius - dist};
    }
    else
        *out = {face.x, face.y, face.z, radius};
    return 1;
}

// Halves numerator and denominator together while the denominator is
// beyond 32 bits, then divides at 16.16.
static int64_t coll_ratio(__int128 num, __int128 den)
{
    // Both values are shifted together so the ratio is kept while num * 65536 stays in range.
    // Callers pass den of at least 1, so the division never sees zero.
    while (den > INT32_MAX)
    {
        num >>= 1;
        den >>= 1;
    }
    return (int64_t)(num * 65536 / den);
}

static int64_t coll_unit_clamp(int64_t s)
{
    // Clamps a 16.16 segment parameter to the range 0 to 1.0.
    return s < 0 ? 0 : (s > FX_ONE ? FX_ONE : s);
}

void coll_segment_closest(const FixVec3* p1, const FixVec3* q1, const FixVec3* p2,
                          const FixVec3* q2, FixVec3* c1, FixVec3* c2)
{
    V64 d1 = v_sub(q1, p1), d2 = v_sub(q2, p2), w = v_sub(p1, p2);
    // a, e and f are raw 32.32 squared lengths and dot products; b and c are shifted to 16.16. The
    // products below therefore all come out at 32.32.
    int64_t a = v_dot_raw(d1, d1);
    int64_t e = v_dot_raw(d2, d2);
    int64_t b = v_dot_raw(d1, d2) >> 16;
    int64_t c = v_dot_raw(d1, w) >> 16;
    int64_t f = v_dot_raw(d2, w);

    int64_t s = 0;
    // den is |d1|^2 |d2|^2 - (d1.d2)^2. It drops below 1 for parallel segments, and s then stays
    // 0, which is the first end of segment 1.
    __int128 den = (__int128)(a >> 16) * (e >> 16) - (__int128)b * b;
    if (den >= 1)
        s = coll_ratio((__int128)(f >> 16) * b - (__int128)(e >> 16) * c, den);
    s = coll_unit_clamp(s);

    int64_t t = 0;
    // t = (b*s + f) / e. The low 16 bits of f are masked before adding b*s, and a second segment
    // whose squared length is below 2^-16 keeps t at 0.
    if (e >= 65536)
        t = (int64_t)(((__int128)(f & ~(int64_t)0xFFFF) + (__int128)b * s) / (e >> 16));
    // When t leaves the range it is clamped, and s is recomputed for that end of segment 2: -c/a
    // for t = 0 and (b - c)/a for t = 1.0.
    if (t < 0)
    {
        t = 0;
        if (a > 65535)
            s = coll_unit_clamp(coll_ratio(-(__int128)c, a >> 16));
    }
    else if (t > FX_ONE)
    {
        t = FX_ONE;
        if (a > 65535)
            s = coll_unit_clamp(coll_ratio((__int128)b - c, a >> 16));
    }
    *c1 = v_along(p1, d1, s);
    *c2 = v_along(p2, d2, t);
}

int coll_capsule_segment(const FixVec3* a0, const FixVec3* a1, Fixed ra, const FixVec3* b0,
                         const FixVec3* b1, Fixed rb, CollisionContact* out)
{
    FixVec3 pa, pb;
    coll_segment_closest(a0, a1, b0, b1, &pa, &pb);
    // The two radii are summed in 64 bits, so two large Fixed radii cannot wrap before squaring.
    int64_t s = (int64_t)ra + rb;
    V64 d = v_sub(&pa, &pb);
    uint64_t sq = v_length_sq(d);
    if ((sq >> 16) >= (sq_u64(s) >> 16))
        return 0;
    Fixed dist = coll_distance(sq);
    FixVec3 n = {0, FX_ONE, 0};
    // The normal points from segment b toward segment a. Coincident closest points give no
    // direction, so an up normal with the full radius sum as depth is used.
    if (dist == 0 || !coll_normalise(d, &n))
    {
        *out = {0, FX_ONE, 0, (Fixed)s};
        return 1;
    }
    *out = {n.x, n.y, n.z, (Fixed)(s - dist)};
    return 1;
}

int coll_swept_sphere_triangle(const FixVec3* p0, const FixVec3* p1, Fixed radius,
                               const FixVec3* t0, const FixVec3* t1, const FixVec3* t2,
                               CollisionContact* out)
{
    CollisionContact best = {}, c;
    int found = 0;
    // Five candidates are tried: the sphere at each end, the capsule against each edge, and the
    // pass through the face. Only a strictly deeper later contact replaces an earlier one.
    if (coll_sphere_triangle(p0, radius, t0, t1, t2, &c))
    {
        best = c;
        found = 1;
    }
    if (coll_sphere_triangle(p1, radius, t0, t1, t2, &c) && (!found || c.depth > best.depth))
    {
        best = c;
        found = 1;
    }
    const FixVec3* corners[4] = {t0, t1, t2, t0};
    for (int i = 0; i < 3; i++)
        if (coll_capsule_segment(p0, p1, radius, corners[i], corners[i + 1], 0, &c) &&
            (!found || c.depth > best.depth))
        {
            best = c;
            found = 1;
        }

    // A capsule that crosses the plane: where it passes through the face.
    FixVec3 n;
    if (coll_face_normal(t0, t1, t2, &n))
    {
        int64_t d0 = v_dot(v_of(&n), v_sub(p0, t0));
        int64_t d1 = v_dot(v_of(&n), v_sub(p1, t0));
        // The ends lie on opposite sides of the plane, or one end lies on it.
        if ((d0 < 0) != (d1 < 0) || d0 == 0 || d1 == 0)
        {
            int64_t a0 = d0 < 0 ? -d0 : d0, a1 = d1 < 0 ? -d1 : d1;
            if (a0 + a1 != 0)
            {
                // k is the fraction of p0..p1 where the plane is crossed; d0 = 3 and d1 = -1 give
                // k = 0.75.
                Fixed k = fx_div(sim_wrap32(a0), sim_wrap32(a0 + a1));
                FixVec3 x = v_along(p0, v_sub(p1, p0), k);
                int64_t low = d0 < d1 ? d0 : d1;
                // Only a capsule reaching behind the face, the side opposite the winding normal,
                // counts here. Its depth is the radius plus how far the deeper end sits behind the
                // plane.
                if (coll_inside(&n, &x, t0, t1, t2) && low < 0)
                {
                    Fixed depth = sim_wrap32(radius - low);
                    if (!found || depth > best.depth)
                    {
                        best = {n.x, n.y, n.z, depth};
                        found = 1;
                    }
                }
            }
        }
    }
    if (found)
        *out = best;
    return found;
}

int coll_ray_aabb(const FixVec3* origin, const FixVec3* direction, const FixVec3* box_min,
                  const FixVec3* box_max, Fixed limit, Fixed* entry)
{
    const Fixed o[3] = {origin->x, origin->y, origin->z};
    const Fixed d[3] = {direction->x, direction->y, direction->z};
    const Fixed lo[3] = {box_min->x, box_min->y, box_min->z};
    const Fixed hi[3] = {box_max->x, box_max->y, box_max->z};
    // This is the slab method, with enter and leave measured in units of the direction vector.
    // Starting them at 0 and limit keeps only the part of the ray from the origin to the limit.
    int64_t enter = 0, leave = limit;
    for (int i = 0; i < 3; i++)
    {
        if (d[i] != 0)
        {
            // k is the reciprocal of the direction component, so the products give the ray
            // parameter at each of the two planes of this axis.
            int64_t k = fx_div(FX_ONE, d[i]);
            int64_t t1 = (k * ((int64_t)hi[i] - o[i])) >> 16;
            int64_t t2 = (k * ((int64_t)lo[i] - o[i])) >> 16;
            int64_t near = t1 < t2 ? t1 : t2, far = t1 < t2 ? t2 : t1;
            if (near > enter)
                enter = near;
            if (far < leave)
                leave = far;
        }
        else if (o[i] < lo[i] || o[i] > hi[i])
            return 0;
        if (enter > leave)
            return 0;
    }
    // An origin inside the box gives an entry of 0.
    if (leave < 0 || enter > limit)
        return 0;
    *entry = (Fixed)enter;
    return 1;
}

int coll_ray_triangle(const FixVec3* origin, const FixVec3* direction, Fixed limit,
                      const FixVec3* t0, const FixVec3* t1, const FixVec3* t2, Fixed* distance,
                      FixVec3* normal)
{
    FixVec3 n;
    if (!coll_face_normal(t0, t1, t2, &n))
        return 0;
    int64_t along = v_dot(v_of(&n), v_of(direction));
    // |n . d| at or below 16 (16/65536) counts as parallel, which keeps the later division away
    // from tiny denominators.
    if (along >= -16 && along <= 16)
        return 0; // the ray runs along the plane
    // t is measured in units of direction, so it is a distance only for a unit direction.
    Fixed t = fx_div(sim_wrap32(v_dot(v_of(&n), v_sub(t0, origin))), sim_wrap32(along));
    if (t < 0 || t > limit)
        return 0;
    FixVec3 p = v_along(origin, v_of(direction), t);
    if (!coll_inside(&n, &p, t0, t1, t2))
        return 0;
    // Both faces can be hit; the normal is flipped so that it always opposes the ray direction.
    if (along > 0)
        coll_negate(&n);
    *distance = t;
    *normal = n;
    return 1;
}

// ---- queries ----------------------------------------------------------------------------------

enum
{
    QUERY_SPHERE,
    QUERY_CAPSULE,
    QUERY_RAY
};

struct CollisionQuery
{
    const WorldCollision* world;
    int kind;
    FixVec3 a, b; // sphere centre / capsule ends / ray origin and direction
    Fixed radius;
    // These bounds are 64-bit so that adding the radius cannot wrap.
    int64_t lo[3], hi[3]; // the query box of the sphere and capsule
    CollisionContact* contacts;
    int count;
    Fixed best; // the ray's nearest hit so far, and the limit of later tests
    FixVec3 best_normal;
    // Set once a ray hit has replaced best.
    int hit;
};

static int query_box_passes(const CollisionQuery* q, const FixVec3* bmin, const FixVec3* bmax)
{
    if (q->kind == QUERY_RAY)
    {
        Fixed entry;
        // The ray's current best is the limit, so boxes beyond the nearest hit so far are skipped.
        return coll_ray_aabb(&q->a, &q->b, bmin, bmax, q->best, &entry);
    }
    // Touching counts as overlap.
    return q->lo[0] <= bmax->x && q->hi[0] >= bmin->x && q->lo[1] <= bmax->y &&
           q->hi[1] >= bmin->y && q->lo[2] <= bmax->z && q->hi[2] >= bmin->z;
}

static void query_triangle(CollisionQuery* q, uint32_t tri)
{
    const WorldCollision* w = q->world;
    const uint32_t* idx = w->triangles + 3 * (size_t)tri;
    FixVec3 t[3];
    for (int i = 0; i < 3; i++)
    {
        const FixVec4& v = w->vertices[idx[i]];
        t[i] = {v.x, v.y, v.z};
    }
    if (q->kind == QUERY_RAY)
    {
        Fixed dist;
        FixVec3 n;
        // coll_ray_triangle already limits t to best; the strict < keeps the first of equal hits
        // and leaves out a hit exactly at max_distance.
        if (coll_ray_triangle(&q->a, &q->b, q->best, &t[0], &t[1], &t[2], &dist, &n) &&
            dist < q->best)
        {
            q->best = dist;
            q->best_normal = n;
            q->hit = 1;
        }
        return;
    }
    // Once the contact buffer is full, no further sphere or capsule tests are made.
    if (q->count >= COLLISION_MAX_HITS)
        return;
    FixVec3 lo, hi;
    lo.x = hi.x = t[0].x;
    lo.y = hi.y = t[0].y;
    lo.z = hi.z = t[0].z;
    for (int i = 1; i < 3; i++)
    {
        if (t[i].x < lo.x)
            lo.x = t[i].x;
        if (t[i].x > hi.x)
            hi.x = t[i].x;
        if (t[i].y < lo.y)
            lo.y = t[i].y;
        if (t[i].y > hi.y)
            hi.y = t[i].y;
        if (t[i].z < lo.z)
            lo.z = t[i].z;
        if (t[i].z > hi.z)
            hi.z = t[i].z;
    }
    // The triangle's own box is checked against the query box before the exact test.
    if (!query_box_passes(q, &lo, &hi))
        return;
    CollisionContact c;
    int found = q->kind == QUERY_SPHERE
                    ? coll_sphere_triangle(&q->a, q->radius, &t[0], &t[1], &t[2], &c)
                    : coll_swept_sphere_triangle(&q->a, &q->b, q->radius, &t[0], &t[1], &t[2], &c);
    if (found)
        q->contacts[q->count++] = c;
}

static int query_full(const CollisionQuery* q)
{
    // A ray query never fills up, so it always walks every node that passes.
    return q->kind != QUERY_RAY && q->count >= COLLISION_MAX_HITS;
}

static void query_object(CollisionQuery* q, uint32_t o)
{
    const WorldCollision* w = q->world;
    if (!query_box_passes(q, &w->object_min[o], &w->object_max[o]))
        return;
    // An object with sub-nodes is tested through their boxes and triangle ranges; otherwise its
    // whole contiguous triangle range is tested.
    if (w->object_nodes && w->object_node_count[o] != 0)
    {
        for (uint32_t k = 0; k < w->object_node_count[o] && !query_full(q); k++)
        {
            const ObjectNode& on = w->object_nodes[w->object_first_node[o] + k];
            if (!query_box_passes(q, &on.box_min, &on.box_max))
                continue;
            for (uint32_t t = 0; t < on.triangle_count && !query_full(q); t++)
                query_triangle(q, on.first_triangle + t);
        }
        return;
    }
    for (uint32_t t = 0; t < w->object_count_tris[o] && !query_full(q); t++)
        query_triangle(q, w->object_first[o] + t);
}

static void query_run(CollisionQuery* q)
{
    const WorldCollision* w = q->world;
    // One bit per object, so an object listed by several nodes is tested at most once per query.
    // Validation keeps every listed index below COLLISION_OBJECTS.
    uint32_t tested[COLLISION_OBJECTS / 32];
    memset(tested, 0, sizeof(tested));
    int32_t i = 0;
    // On a box miss, escape skips the node's whole subtree; on a pass, i + 1 moves to the first
    // child or the next node. Validation makes every escape greater than its index, so the walk
    // always ends.
    while (i < w->node_count && !query_full(q))
    {
        const CollisionNode& node = w->nodes[i];
        if (!query_box_passes(q, &node.box_min, &node.box_max))
        {
            i = node.escape;
            continue;
        }
        for (uint32_t k = 0; k < node.object_count && !query_full(q); k++)
        {
            uint32_t o = w->node_objects[node.first_object + k];
            if (tested[o >> 5] & (1u << (o & 31)))
                continue;
            tested[o >> 5] |= 1u << (o & 31);
            query_object(q, o);
        }
        // Loose triangles carry no bitmask, so one listed under several passing nodes is tested
        // once per node.
        for (uint32_t k = 0; k < node.extra_count && !query_full(q); k++)
            query_triangle(q, w->extra_triangles[node.first_extra + k]);
        i++;
    }
}

static int world_present(const WorldCollision* w)
{
    // loaded is set only by a successful commit.
    return w && w->loaded && w->node_count > 0 && w->nodes;
}

static void query_set_box(CollisionQuery* q, const FixVec3* a, const FixVec3* b, Fixed r)
{
    const Fixed pa[3] = {a->x, a->y, a->z}, pb[3] = {b->x, b->y, b->z};
    for (int i = 0; i < 3; i++)
    {
        int64_t lo = pa[i] < pb[i] ? pa[i] : pb[i];
        int64_t hi = pa[i] < pb[i] ? pb[i] : pa[i];
        // For a capsule the box spans both end points, and for a sphere both points are the
        // centre; each side is widened by the radius.
        q->lo[i] = lo - r;
        q->hi[i] = hi + r;
    }
}

int world_query_sphere(const WorldCollision* world, const FixVec3* centre, Fixed radius,
                       CollisionContact* contacts, int limit)
{
    (void)limit; // every query stops at four
    // contacts must hold COLLISION_MAX_HITS entries whatever limit says. The return is the number
    // of contacts written, 0 when no world is loaded.
    if (!world_present(world))
        return 0;
    CollisionQuery q = {};
    q.world = world;
    q.kind = QUERY_SPHERE;
    q.a = q.b = *centre;
    q.radius = radius;
    q.contacts = contacts;
    query_set_box(&q, centre, centre, radius);
    query_run(&q);
    return q.count;
}

int world_query_capsule(const WorldCollision* world, const FixVec3* a, const FixVec3* b,
                        Fixed radius, CollisionContact* contacts, int limit)
{
    (void)limit;
    if (!world_present(world))
        return 0;
    CollisionQuery q = {};
    q.world = world;
    q.kind = QUERY_CAPSULE;
    q.a = *a;
    q.b = *b;
    q.radius = radius;
    q.contacts = contacts;
    // The capsule is the sphere swept from a to b; each contact is the deepest of the tests in
    // coll_swept_sphere_triangle.
    query_set_box(&q, a, b, radius);
    query_run(&q);
    return q.count;
}

int world_query_ray(const WorldCollision* world, const FixVec3* origin, const FixVec3* direction,
                    Fixed max_distance, Fixed* distance, FixVec3* normal)
{
    // direction need not be unit length; distance is returned in units of it. distance and normal
    // are written only on a hit.
    if (!world_present(world) || max_distance <= 0)
        return 0;
    CollisionQuery q = {};
    q.world = world;
    q.kind = QUERY_RAY;
    q.a = *origin;
    q.b = *direction;
    q.best = max_distance; // a hit exactly at the limit is not reported
    query_run(&q);
    if (!q.hit)
        return 0;
    *distance = q.best;
    *normal = q.best_normal;
    return 1;
}

// ---- building and release ---------------------------------------------------------------------

static int range_fits(uint64_t first, uint64_t count, uint64_t size)
{
    // Summing in 64 bits stops first + count from wrapping, for example first 0xFFFFFFFF and count
    // 2.
    return first + count <= size;
}

static int world_collision_valid(const WorldCollision* w, uint32_t node_object_entries,
                                 uint32_t object_node_entries)
{
    if (w->vertex_count && !w->vertices)
        return 0;
    if (w->triangle_count && !w->triangles)
        return 0;
    // 3ull keeps the bound from overflowing 32 bits for large triangle counts.
    for (uint64_t i = 0; i < 3ull * w->triangle_count; i++)
        if (w->triangles[i] >= w->vertex_count)
            return 0;
    if (w->node_count < 0 || (w->node_count > 0 && !w->nodes))
        return 0;
    if (w->object_count > COLLISION_OBJECTS)
        return 0;
    if (node_object_entries && !w->node_objects)
        return 0;
    if (w->extra_count && !w->extra_triangles)
        return 0;
    if (object_node_entries && !w->object_nodes)
        return 0;
    for (int32_t i = 0; i < w->node_count; i++)
    {
        const CollisionNode& n = w->nodes[i];
        if (n.escape <= i) // a tree in depth-first order only jumps forward
            return 0;
        if (!range_fits(n.first_object, n.object_count, node_object_entries))
            return 0;
        for (uint32_t k = 0; k < n.object_count; k++)
            if (w->node_objects[n.first_object + k] >= w->object_count)
                return 0;
        if (!range_fits(n.first_extra, n.extra_count, w->extra_count))
            return 0;
    }
    for (uint32_t k = 0; k < w->extra_count; k++)
        if (w->extra_triangles[k] >= w->triangle_count)
            return 0;
    for (uint32_t o = 0; o < w->object_count; o++)
    {
        if (!range_fits(w->object_first[o], w->object_count_tris[o], w->triangle_count))
            return 0;
        // A cook range is checked only when its count is nonzero.
        if (w->cook_count[o].value &&
            !range_fits(w->cook_first[o].value, w->cook_count[o].value, w->triangle_count))
            return 0;
        if (w->object_nodes && w->object_node_count[o] &&
            !range_fits(w->object_first_node[o], w->object_node_count[o], object_node_entries))
            return 0;
    }
    for (uint32_t k = 0; k < object_node_entries; k++)
        if (!range_fits(w->object_nodes[k].first_triangle, w->object_nodes[k].triangle_count,
                        w->triangle_count))
            return 0;
    return 1;
}

int world_collision_commit(WorldCollision* world, uint32_t node_object_entries,
                           uint32_t object_node_entries)
{
    // loaded is cleared before validation, so a failed commit leaves a world that every query
    // refuses, even one committed before. The two entry counts give the lengths of node_objects
    // and object_nodes, which the struct does not store.
    world->loaded = 0;
    if (!world_collision_valid(world, node_object_entries, object_node_entries))
        return 0;
    world->loaded = 1;
    return 1;
}

void world_collision_free(void)
{
    WorldCollision* w = &g_world_collision;
    free(w->vertices);
    for (void* p : w->aux_a)
        free(p);
    free(w->triangles);
    for (void* p : w->aux_b)
        free(p);
    free(w->nodes);
    free(w->node_objects);
    free(w->extra_triangles);
    free(w->object_nodes);
    free(w->storage);
    // Zeroing clears loaded and every pointer, so queries return nothing afterwards and a second
    // call frees only null pointers.
    memset(w, 0, sizeof(*w));
}
