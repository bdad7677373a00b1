// fixed.cpp -- trigonometry tables and the shared fixed-point operations.
#include "platform/fixed.h"

#include <math.h>

int32_t g_sin_table[FX_TABLE_SIZE];
int32_t g_cos_table[FX_TABLE_SIZE];
int32_t g_tan_table[FX_TABLE_SIZE];

static int32_t fx_table_value(double v)
{
    // Tangent runs off to infinity at a quarter turn; keep it in range.
    double scaled = v * 65536.0;
    if (scaled > 2147483647.0)
        return INT32_MAX;
    if (scaled < -2147483647.0)
        return -INT32_MAX;
    return (int32_t)scaled; // truncates toward zero
}

void fx_init_tables(void)
{
    const double step = 2.0 * M_PI / FX_TABLE_SIZE;
    for (int i = 0; i < FX_TABLE_SIZE; i++)
    {
        double a = i * step;
        g_sin_table[i] = fx_table_value(sin(a));
        g_cos_table[i] = fx_table_value(cos(a));
        g_tan_table[i] = fx_table_value(tan(a));
    }
}

int fx_angle_index(int64_t angle)
{
    int64_t a = angle % FX_TWO_PI; // keeps the sign of the angle
    // 683565265 / 2^32 is 65536 / 411774; the shift floors, so -pi/2 lands
    // on the same entry as 3 pi / 2.
    int64_t index = (a * 683565265) >> 32;
    if (a < 0)
        index += FX_TABLE_SIZE;
    return (int)index;
}

Fixed fx_div(Fixed a, Fixed b)
{
    if (b == 0)
        return 0;
    if (b == FX_ONE)
        return a;
    int64_t num = a < 0 ? -(int64_t)a : (int64_t)a;
    int64_t den = b < 0 ? -(int64_t)b : (int64_t)b;
    int64_t q = (num << 16) / den;
    if (q > INT32_MAX)
        q = INT32_MAX;
    return ((a < 0) != (b < 0)) ? (Fixed)-q : (Fixed)q;
}

uint64_t fx_isqrt64(uint64_t v)
{
    uint64_t r = 0;
    uint64_t bit = (uint64_t)1 << 62;
    while (bit > v)
        bit >>= 2;
    while (bit)
    {
        if (v >= r + bit)
        {
            v -= r + bit;
            r = (r >> 1) + bit;
        }
        else
            r >>= 1;
        bit >>= 2;
    }
    return r;
}

void fx_normalize(const FixVec3* v, FixVec3* out)
{
    int64_t x = v->x, y = v->y, z = v->z;
    // Three squares of 32-bit values fit an unsigned 64-bit sum, not a signed one.
    uint64_t sum = (uint64_t)(x * x) + (uint64_t)(y * y) + (uint64_t)(z * z);
    double root = sqrt((double)sum) + 0.5;
    int64_t length = root > 2147483647.0 ? INT32_MAX : (int64_t)root;
    if (length == 0)
    {
        out->x = out->y = out->z = 0;
        return;
    }
    out->x = (Fixed)(x * 65536 / length);
    out->y = (Fixed)(y * 65536 / length);
    out->z = (Fixed)(z * 65536 / length);
}

void fx_transform4(const FixVec4 in[4], const FixMat4* m, FixVec4 out[4])
{
    FixVec4 result[4];
    for (int k = 0; k < 4; k++)
    {
        const Fixed v[4] = {in[k].x, in[k].y, in[k].z, in[k].w};
        Fixed r[4];
        for (int i = 0; i < 4; i++)
        {
            int64_t sum = 0;
            for (int j = 0; j < 4; j++)
                sum += (int64_t)m->m[4 * j + i] * v[j];
            r[i] = (Fixed)(sum >> 16);
        }
        result[k] = {r[0], r[1], r[2], r[3]};
    }
    // Written only now, so in and out may be the same array.
    for (int k = 0; k < 4; k++)
        out[k] = result[k];
}

void fx_rotation_matrix(Fixed pitch, Fixed yaw, Fixed roll, FixMat4* out)
{
    const Fixed ca = fx_cos(pitch), sa = fx_sin(pitch);
    const Fixed cb = fx_cos(yaw), sb = fx_sin(yaw);
    const Fixed cc = fx_cos(roll), sc = fx_sin(roll);
    Fixed* m = out->m;

    // Every product is taken left to right; a leading minus belongs to the
    // first factor, which matters for the rounding of the shift.
    m[0] = fx_mul(cb, cc) + fx_mul(fx_mul(sa, sb), sc);
    m[1] = fx_mul(-cb, sc) + fx_mul(fx_mul(cc, sa), sb);
    m[2] = fx_mul(ca, sb);
    m[3] = 0;

    m[4] = fx_mul(ca, sc);
    m[5] = fx_mul(ca, cc);
    m[6] = -sa;
    m[7] = 0;

    m[8] = fx_mul(-sb, cc) + fx_mul(fx_mul(sc, sa), cb);
    m[9] = fx_mul(sb, sc) + fx_mul(fx_mul(cc, sa), cb);
    m[10] = fx_mul(ca, cb);
    m[11] = 0;

    m[12] = 0;
    m[13] = 0;
    m[14] = 0;
    m[15] = FX_ONE;
}

void fx_camera_basis(Camera* cam)
{
    if (cam->yaw > FX_TWO_PI)
        cam->yaw -= FX_TWO_PI;
    if (cam->yaw < 0)
        cam->yaw += FX_TWO_PI;
    if (cam->pitch > FX_HALF_PI)
        cam->pitch = FX_HALF_PI;
    if (cam->pitch < -FX_HALF_PI)
        cam->pitch = -FX_HALF_PI;

    const Fixed cp = fx_cos(cam->pitch), sp = fx_sin(cam->pitch);
    const Fixed cy = fx_cos(cam->yaw), sy = fx_sin(cam->yaw);
    FixVec3 f = {fx_mul(cp, sy), -sp, fx_mul(cp, cy)};
    cam->forward = f;

    FixVec3 r = {f.z, 0, -f.x};
    // Looking straight up or down leaves no horizontal direction to use.
    if ((((int64_t)r.x * r.x + (int64_t)r.z * r.z) >> 16) > 50)
        fx_normalize(&r, &r);
    else
        r = {FX_ONE, 0, 0};
    cam->right = r;

    cam->up.x = (Fixed)(((int64_t)f.y * r.z - (int64_t)f.z * r.y) >> 16);
    cam->up.y = (Fixed)(((int64_t)f.z * r.x - (int64_t)r.z * f.x) >> 16);
    cam->up.z = (Fixed)(((int64_t)r.y * f.x - (int64_t)f.y * r.x) >> 16);
}

void light_setup_cone(ConeLight* light)
{
    if (!light)
        return;
    if (light->cone_angle == 0)
    {
        light->direction = {0, -FX_ONE, 0};
        light->cos_inner = FX_ONE;
        light->cos_outer = -FX_ONE;
        return;
    }

    const uint8_t asked = light->cone_angle;
    if (light->cone_angle > 89)
        light->cone_angle = 89;
    if (light->inner_angle >= light->cone_angle)
        light->inner_angle = asked < 2 ? 0 : (uint8_t)(light->cone_angle - 1);
    if (light->pitch > 90)
        light->pitch = 90;
    if (light->pitch < -90)
        light->pitch = -90;

    // The yaw may be any whole number of degrees; reduce it in 64 bits.
    const int64_t pitch = (int64_t)light->pitch * FX_DEG;
    const int64_t yaw = (int64_t)light->yaw * FX_DEG;
    const Fixed cp = g_cos_table[fx_angle_index(pitch)];
    const Fixed sp = g_sin_table[fx_angle_index(pitch)];
    const Fixed cy = g_cos_table[fx_angle_index(yaw)];
    const Fixed sy = g_sin_table[fx_angle_index(yaw)];
    light->direction = {fx_mul(cp, sy), sp, fx_mul(cp, cy)};
    light->cos_inner = fx_cos(light->inner_angle * FX_DEG);
    light->cos_outer = fx_cos(light->cone_angle * FX_DEG);
}
