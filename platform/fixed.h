// fixed.h -- 16.16 fixed-point numbers, vectors, matrices and the camera.
//
// Engine quantities (positions, directions, angles, gains, time steps) are
// signed 16.16. Angles are Fixed radians: a full turn is FX_TWO_PI. The sine,
// cosine and tangent tables hold 65536 entries over one turn and are built
// once by fx_init_tables before anything reads them.
#pragma once

#include <stdint.h>

typedef int32_t Fixed;

#define FX_ONE     65536
#define FX_TWO_PI  411774 // 2 pi in Fixed radians
#define FX_PI      205887
#define FX_HALF_PI 102943
#define FX_DEG     1143 // degrees x FX_DEG = Fixed radians

#define FX_TABLE_SIZE 65536

struct FixVec3
{
    Fixed x, y, z;
};

struct FixVec4
{
    Fixed x, y, z, w;
};

// Four rows of four.
struct FixMat4
{
    Fixed m[16];
};

// The engine camera. The mixer copies the whole record as its listener, so
// the layout is shared: keep the field order.
struct Camera
{
    FixVec3 position;
    Fixed one; // always 1.0: position read as a FixVec4
    FixVec3 up;
    FixVec3 right;
    FixVec3 forward;
    Fixed pitch; // radians, -pi/2..pi/2 after fx_camera_basis
    Fixed yaw;   // radians, 0..2 pi after fx_camera_basis
    Fixed near_clip;
    Fixed far_clip;
    Fixed half_width;
    Fixed centre_x;
    Fixed centre_y;
    Fixed scale;
    Fixed aspect;
    FixMat4 view;
    FixMat4 projection;
    FixMat4 view_projection;
};

// The fields of a light that the cone set-up reads and writes.
struct ConeLight
{
    uint8_t inner_angle; // degrees
    uint8_t cone_angle;  // degrees, 0 = shines every way
    int16_t pitch;       // degrees
    int32_t yaw;         // degrees
    FixVec3 direction;
    Fixed cos_inner;
    Fixed cos_outer;
};

extern int32_t g_sin_table[FX_TABLE_SIZE];
extern int32_t g_cos_table[FX_TABLE_SIZE];
extern int32_t g_tan_table[FX_TABLE_SIZE];

void fx_init_tables(void);

inline Fixed fx_mul(Fixed a, Fixed b)
{
    return (Fixed)(((int64_t)a * b) >> 16);
}

// Table index of an angle in Fixed radians: 0..65535 for any input.
int fx_angle_index(int64_t angle);

inline Fixed fx_sin(Fixed angle)
{
    return g_sin_table[fx_angle_index(angle)];
}

inline Fixed fx_cos(Fixed angle)
{
    return g_cos_table[fx_angle_index(angle)];
}

inline Fixed fx_tan(Fixed angle)
{
    return g_tan_table[fx_angle_index(angle)];
}

// a / b; 0 for a zero divisor, saturated to +-(2^31 - 1).
Fixed fx_div(Fixed a, Fixed b);

// Floor square root of a 64-bit value.
uint64_t fx_isqrt64(uint64_t v);

// Unit vector of v (in and out may be the same); zero for a zero vector.
void fx_normalize(const FixVec3* v, FixVec3* out);

// out[k] = v[k] transformed by m; in and out may be the same array.
void fx_transform4(const FixVec4 in[4], const FixMat4* m, FixVec4 out[4]);

// Rotation about y by the yaw, times about x by the pitch, times about z by
// the roll.
void fx_rotation_matrix(Fixed pitch, Fixed yaw, Fixed roll, FixMat4* out);

// Wraps the yaw, clamps the pitch and rebuilds forward, right and up.
void fx_camera_basis(Camera* cam);

// Corrects the light's angles and fills its direction and cone cosines.
void light_setup_cone(ConeLight* light);
