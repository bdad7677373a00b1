// tracks.cpp -- keyframe tracks and animated models.
#include "simulation/tracks.h"

#include <stdlib.h>
#include <string.h>

TrackPlayer g_track_players[TRACK_PLAYERS];
AnimPlayer g_anim_players[ANIM_PLAYERS];

// Empty until the track players land.
void tracks_update(Fixed dt, WorldScene* scene)
{
    (void)dt;
    (void)scene;
}

// Empty until the animated models land.
void anim_models_update(Fixed dt, WorldScene* scene)
{
    (void)dt;
    (void)scene;
}

void model_free(Model* model)
{
    free(model->meshes);
    free(model->textures);
    free(model->animations);
    memset(model, 0, sizeof(*model));
}

// Empty until the model slots land.
void models_free_all(void) {}
