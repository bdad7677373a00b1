// render3d.h -- everything of the 3D world renderer that the engine calls.
#pragma once

#include "render3d/fog.h"
#include "render3d/materials.h"
#include "render3d/mesh_slots.h"
#include "render3d/ray.h"
#include "render3d/sky.h"
#include "render3d/span.h"
#include "render3d/terrain.h"
#include "render3d/texture_folders.h"
#include "render3d/textures.h"
#include "render3d/upscaler.h"
