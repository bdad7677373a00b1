// skinning.cpp -- skinned characters and their bone spheres.
#include "simulation/skinning.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "render3d/mesh_slots.h"
#include "simulation/entity.h"
#include "simulation/physx_bridge.h"
#include "simulation/ragdoll.h"
#include "simulation/ragdoll_bullet.h"

void skinned_instance_free(EntitySlot* entity)
{
    if (!entity || !entity->skinned)
        return;
    SkinnedInstance* s = entity->skinned;
    // Only a registered instance owns a tracer slot to release.
    if (s->registered)
        raymesh_free_slot(s->slot_id);
    s->registered = 0;
    free(s->positions);
    free(s->normals);
    free(s->previous_positions);
    free(s);
    // With the instance pointer cleared, later calls for this entity return at the first check.
    entity->skinned = nullptr;
    entity->model = nullptr;
    entity->flags &= (uint16_t) ~(ENTITY_MODEL | ENTITY_RAGDOLL);
}

// c = a x b, 4 x 4 row-major.
static void mat4_mul(const float a[16], const float b[16], float c[16])
{
    // Writes c while reading rows of a and columns of b, so c must not alias either input.
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 4; k++)
            c[r * 4 + k] = a[r * 4] * b[k] + a[r * 4 + 1] * b[4 + k] + a[r * 4 + 2] * b[8 + k] +
                           a[r * 4 + 3] * b[12 + k];
}

void skin_mesh(const Skeleton* sk, const ModelRecord* mesh, const float (*bones)[16],
               const float origin[3], FixVec4* pos_out, FixVec4* nrm_out)
{
    if (!sk || !mesh || !bones || !origin || !pos_out || !sk->inverse_bind)
        return;
    const int bone_count = sk->bone_count;
    if (bone_count < 1 || bone_count > SKELETON_MAX_BONES || mesh->vertex_count == 0 ||
        !mesh->source_positions)
        return;
    // Shared by every call, so two calls must not run at once; only the first bone_count matrices
    // are filled each call.
    static float skin[SKELETON_MAX_BONES][16];
    for (int b = 0; b < bone_count; b++)
    {
        float m[16];
        memcpy(m, bones[b], sizeof(m));
        // Moving the translation column by -origin makes skinned positions relative to origin; for
        // example, a bone at (2, 1, 0) with origin (2, 0, 0) ends up at (0, 1, 0).
        m[3] -= origin[0];
        m[7] -= origin[1];
        m[11] -= origin[2];
        // Pose times inverse bind takes a bind-space vertex straight to the posed, origin-relative
        // space.
        mat4_mul(m, sk->inverse_bind[b], skin[b]);
    }
    const int with_normals = nrm_out && mesh->source_normals;
    // A weight table sized for another mesh is ignored, and every vertex then follows bone 0
    // rigidly.
    const int weighted = sk->weights && sk->weighted_vertex_count == mesh->vertex_count;
    for (int v = 0; v < mesh->vertex_count; v++)
    {
        const FixVec4* sp = &mesh->source_positions[v];
        float p[3] = {sp->x / 65536.0f, sp->y / 65536.0f, sp->z / 65536.0f};
        float n[3] = {0, 0, 0};
        if (with_normals)
        {
            const FixVec4* sn = &mesh->source_normals[v];
            n[0] = sn->x / 65536.0f;
            n[1] = sn->y / 65536.0f;
            n[2] = sn->z / 65536.0f;
        }
        float op[3] = {0, 0, 0}, on[3] = {0, 0, 0}, wsum = 0.0f;
        if (weighted)
        {
            const SkinWeights* w = &sk->weights[v];
            for (int i = 0; i < 4; i++)
            {
                // Zero weights are skipped, so they add nothing to wsum.
                if (w->weight[i] == 0)
                    continue;
                // Byte weights scale to 0..1; for example, 128 and 127 sum to exactly 1.0.
                float wt = w->weight[i] / 255.0f;
                // An index at or past the bone count falls back to bone 0 rather than reading an
                // unfilled matrix.
                int b = w->bone[i] < bone_count ? w->bone[i] : 0;
                const float* m = skin[b];
                for (int r = 0; r < 3; r++)
                {
                    op[r] += wt * (m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] +
                                   m[r * 4 + 3]);
                    // Normals take only the 3x3 part, so translation does not move them.
                    on[r] += wt * (m[r * 4] * n[0] + m[r * 4 + 1] * n[1] + m[r * 4 + 2] * n[2]);
                }
                wsum += wt;
            }
            // Rescales only when the sum is off by more than 0.001; for example, weights 100 and
            // 100 give wsum 0.784, and dividing leaves each bone at 0.5.
            if (wsum > 0.00001f && fabsf(wsum - 1.0f) > 0.001f)
                for (int r = 0; r < 3; r++)
                {
                    op[r] /= wsum;
                    on[r] /= wsum;
                }
        }
        // Also catches a vertex whose four weights are all zero, which would otherwise collapse to
        // the origin.
        if (!weighted || wsum <= 0.00001f)
        {
            const float* m = skin[0];
            for (int r = 0; r < 3; r++)
            {
                op[r] = m[r * 4] * p[0] + m[r * 4 + 1] * p[1] + m[r * 4 + 2] * p[2] + m[r * 4 + 3];
                on[r] = m[r * 4] * n[0] + m[r * 4 + 1] * n[1] + m[r * 4 + 2] * n[2];
            }
        }
        pos_out[v].x = px_to_fixed(op[0]);
        pos_out[v].y = px_to_fixed(op[1]);
        pos_out[v].z = px_to_fixed(op[2]);
        // Points carry w = 1 and normals w = 0, matching the instance's position and normal
        // arrays.
        pos_out[v].w = FX_ONE;
        if (with_normals)
        {
            float l2 = on[0] * on[0] + on[1] * on[1] + on[2] * on[2];
            // A normal that vanished under skinning is replaced by +Y instead of dividing by near
            // zero.
            if (l2 > 1e-10f)
            {
                float inv = 1.0f / sqrtf(l2);
                on[0] *= inv;
                on[1] *= inv;
                on[2] *= inv;
            }
            else
            {
                on[0] = 0.0f;
                on[1] = 1.0f;
                on[2] = 0.0f;
            }
            nrm_out[v].x = px_to_fixed(on[0]);
            nrm_out[v].y = px_to_fixed(on[1]);
            nrm_out[v].z = px_to_fixed(on[2]);
            nrm_out[v].w = 0;
        }
    }
}

// M x (point, 1), the bone's local point in the world.
static void bone_point(const float m[16], const SkeletonBone* b, float out[3])
{
    for (int r = 0; r < 3; r++)
        out[r] = m[r * 4] * b->px + m[r * 4 + 1] * b->py + m[r * 4 + 2] * b->pz + m[r * 4 + 3];
}

static int sphere_bone_ok(const SkinnedInstance* s, int16_t bone)
{
    // The bone must be inside both the ragdoll's link count and the skeleton, since matrices past
    // the link count are identity.
    return bone >= 0 && bone < s->bone_count && bone < s->skeleton->bone_count;
}

void bone_spheres_update(EntitySlot* entity, int32_t slot_id)
{
    if (!entity || !entity->skinned)
        return;
    SkinnedInstance* s = entity->skinned;
    if (!s->registered || !s->skeleton || !s->status_valid || !s->skeleton->bones)
        return;
    const Skeleton* sk = s->skeleton;
    // The body entry supplies the slot's root matrix, so without a valid body no spheres are
    // written at all.
    int16_t body = sk->sphere_bones[0];
    if (!sphere_bone_ok(s, body))
        return;
    BoneSphere spheres[BONE_SPHERES_MAX];
    int count = 0;
    // At most six entries are scanned, so count stays within the eight-sphere array. A skipped
    // entry uses no sphere, but i still advances, so the radius rule follows the entry's position
    // in sphere_bones, not the output index.
    for (int i = 0; i < SKELETON_SPHERE_BONES && count < BONE_SPHERES_MAX; i++)
    {
        int16_t b = sk->sphere_bones[i];
        if (!sphere_bone_ok(s, b))
            continue;
        const SkeletonBone* bone = &sk->bones[b];
        const float* m = s->bones[b];
        float size = bone->size, width = bone->width, radius;
        BoneSphere* out = &spheres[count];
        // The first four entries sit on the bone's local point; the rest sit at the bone's origin.
        if (i < 4)
            bone_point(m, bone, &out->x);
        else
        {
            out->x = m[3];
            out->y = m[7];
            out->z = m[11];
        }
        // Each entry has its own scale and floor. For example, entry 2 with size 0.1 and width
        // 0.05 gives max(0.088, 0.056) = 0.088, while a result under 0.03 is raised to 0.055.
        switch (i)
        {
        case 0:
            radius = size > 0.01f ? 0.94f * size : 0.04f;
            break;
        case 1:
            radius = size > 0.005f ? 1.15f * size : 0.022f;
            break;
        case 2:
            radius = fmaxf(0.88f * size, 1.12f * width);
            if (radius < 0.03f)
                radius = 0.055f;
            break;
        case 3:
            radius = fmaxf(0.85f * size, 1.1f * width);
            if (radius < 0.025f)
                radius = 0.05f;
            break;
        default:
            radius = size > 0.005f ? 1.38f * size : 0.026f;
            break;
        }
        out->radius = radius;
        // The body entry is always valid here, so the marker lands on spheres[0].
        out->marker = i == 0;
        count++;
    }
    // Spheres are computed first, but nothing is written until the tracer exists and the slot is
    // found.
    if (!g_raymesh.initialised)
        return;
    RayMeshInstance* slot = raymesh_find_slot(slot_id);
    if (!slot)
        return;
    const float* m = s->bones[body];
    memcpy(slot->root, m, sizeof(slot->root));
    slot->root_translation[0] = m[3];
    slot->root_translation[1] = m[7];
    slot->root_translation[2] = m[11];
    slot->root_valid = 1;
    for (int i = 0; i < count; i++)
    {
        slot->bones[i].x = spheres[i].x;
        slot->bones[i].y = spheres[i].y;
        slot->bones[i].z = spheres[i].z;
        slot->bones[i].radius = spheres[i].radius;
        slot->bones[i].flags = (uint32_t) spheres[i].marker;
    }
    // Entries past the new count are left as they were; readers must stop at bone_count.
    slot->bone_count = count;
}

void ragdoll_pose_readback(EntitySlot* entity, int32_t index)
{
    if (!entity || !entity->skinned || !entity->skinned->skeleton)
        return;
    // An out-of-range ragdoll index leaves the instance and entity untouched.
    if (index < 0 || index >= RAGDOLL_RECORDS)
        return;
    const RagdollRecord* r = &g_ragdolls[index];
    if (!r->active || !r->articulation)
        return;
    SkinnedInstance* s = entity->skinned;
    // Never more than the 64 matrices the instance holds; bones past the
    // link count keep the identity rather than an old pose.
    int count = r->link_count < 0 ? 0 : (r->link_count > SKELETON_MAX_BONES ? SKELETON_MAX_BONES
                                                                             : r->link_count);
    s->bone_count = count;
    // All 64 matrices are rewritten, so bones past count get the identity quaternion and zero
    // position.
    for (int k = 0; k < SKELETON_MAX_BONES; k++)
    {
        float* m = s->bones[k];
        float q[4] = {0, 0, 0, 1}, p[3] = {0, 0, 0};
        if (k < count)
            ragdoll_link_pose(r, k, q, p);
        // Unit quaternion (x, y, z, w) to a row-major rotation with the link position in the
        // fourth column; q = (0, 0, 0, 1) gives the identity.
        float x = q[0], y = q[1], z = q[2], w = q[3];
        m[0] = 1 - 2 * y * y - 2 * z * z;
        m[1] = 2 * x * y - 2 * w * z;
        m[2] = 2 * x * z + 2 * w * y;
        m[3] = p[0];
        m[4] = 2 * x * y + 2 * w * z;
        m[5] = 1 - 2 * x * x - 2 * z * z;
        m[6] = 2 * y * z - 2 * w * x;
        m[7] = p[1];
        m[8] = 2 * x * z - 2 * w * y;
        m[9] = 2 * y * z + 2 * w * x;
        m[10] = 1 - 2 * x * x - 2 * y * y;
        m[11] = p[2];
        m[12] = m[13] = m[14] = 0.0f;
        m[15] = 1.0f;
    }
    // The root is link 0's position; it becomes the skinning origin, so vertices come out relative
    // to it.
    s->root[0] = s->bones[0][3];
    s->root[1] = s->bones[0][7];
    s->root[2] = s->bones[0][11];
    memcpy(s->com, r->com, sizeof(s->com));
    memcpy(s->com_velocity, r->com_velocity, sizeof(s->com_velocity));
    memcpy(s->capture_point, r->capture_point, sizeof(s->capture_point));
    memcpy(s->fall_target, r->fall_target, sizeof(s->fall_target));
    s->fall_target_valid = r->fall_target_valid ? 1 : 0;
    s->left_foot_contact = r->left_foot_contact;
    s->right_foot_contact = r->right_foot_contact;
    // Only the state's low byte fits the mirrored field.
    s->balance_state = (uint8_t) (r->state & 0xFF);
    s->ragdoll_status = r->status;
    s->hit_link = r->hit_link;
    s->hit_timer = r->hit_timer;
    s->uprightness = r->uprightness;
    s->step_count = r->step_count;
    s->status_valid = 1;

    // The entity moves to the root with an identity pose and unit scale, because the rotation
    // already lives in the skinned vertices.
    entity->position.x = px_to_fixed(s->root[0]);
    entity->position.y = px_to_fixed(s->root[1]);
    entity->position.z = px_to_fixed(s->root[2]);
    entity->position.w = FX_ONE;
    entity->velocity.x = px_to_fixed(r->com_velocity[0]);
    entity->velocity.y = px_to_fixed(r->com_velocity[1]);
    entity->velocity.z = px_to_fixed(r->com_velocity[2]);
    memset(&entity->pose, 0, sizeof(entity->pose));
    entity->pose.m[0] = entity->pose.m[5] = entity->pose.m[10] = entity->pose.m[15] = FX_ONE;
    entity->scalar = FX_ONE;

    ModelRecord* mesh = s->mesh;
    if (mesh && mesh->vertex_count > 0 && s->positions)
    {
        // Last call's positions are saved before they are overwritten by this call's skinning.
        if (s->previous_positions)
            memcpy(s->previous_positions, s->positions, mesh->vertex_count * sizeof(FixVec4));
        skin_mesh(s->skeleton, mesh, s->bones, s->root, s->positions, s->normals);
    }
    // Spheres are refreshed only while the tracer slot exists, using the ragdoll index as the slot
    // id.
    if (s->registered)
        bone_spheres_update(entity, index);
}
