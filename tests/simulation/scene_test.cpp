// The world scene record: the start-up reset, world-scoped material ids,
// and the release of models.
#include <stdlib.h>

#include "tests/simulation/sim_fixture.h"

namespace
{

using SceneTest = SimTest;

TEST_F(SceneTest, ResetClearsPropsAndFreesEveryModelSlotId)
{
    // Each field of prop 17 is set non-zero so that reading 0 afterwards shows scene_reset cleared
    // the prop rather than leaving it alone.
    g_props[17] = {fx(1), fx(2), fx(3), PROP_SOLID_BITS, 64};
    g_prop_grid.enabled = 1;
    // The grid cell holds one entry that points at prop 17, so the reset has to empty the grid's
    // cell counts as well as the prop table.
    g_prop_grid.cells[3][4] = {17, 1, 1};
    scene_reset();
    // The fixture's memset leaves every id at 0, so finding -1 in every general slot shows
    // scene_reset itself marks each slot's id as free.
    for (int i = 0; i < MODEL_GENERAL_SLOTS; i++)
        EXPECT_EQ(g_models.general[i].id, -1) << i;
    EXPECT_EQ(g_props[17].x, 0);
    EXPECT_EQ(g_props[17].flags, 0);
    EXPECT_EQ(g_prop_grid.enabled, 0);
    EXPECT_EQ(g_prop_grid.cells[3][4].count, 0);
}

// A negative material id carries ~(object * 256 + entry). For example, ~(1 * 256 + 255) names
// entry 255 of object 1's table, which resolves to 41. Ids that don't resolve give -1.
TEST_F(SceneTest, WorldScopedMaterialIds)
{
    // Each table has 256 entries because the entry part of an id is the low byte, 0 to 255. The
    // tables are static, so they start zeroed and stay alive for as long as the scene points at
    // them.
    static ModelMaterialEntry table1[256] = {};
    static ModelMaterialEntry table2[256] = {};
    table1[0].material = 40;
    table1[255].material = 41;
    table2[7].material = 42;
    g_world_scene.objects[1].model.materials = table1;
    g_world_scene.objects[2].model.materials = table2;
    // Object 3 shares table2 with object 2. Its case fails only because index 3 is not below
    // object_count 3, which shows the count is checked and not just the table pointer.
    g_world_scene.objects[3].model.materials = table2;
    g_world_scene.object_count = 3;
    struct Case
    {
        int16_t id;
        int slot;
    };
    const Case cases[] = {
        {(int16_t) ~(1 * 256 + 0), 40},
        {(int16_t) ~(1 * 256 + 255), 41},
        {(int16_t) ~(2 * 256 + 7), 42},
        {(int16_t) ~(3 * 256 + 7), -1}, // object index equal to the count
        {(int16_t) ~(0 * 256 + 0), -1}, // object without a table
        {5, -1},                        // a plain material id
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene_material_slot(&g_world_scene, c.id), c.slot) << c.id;
}

// A model whose every owned array is on the heap, so the leak checker sees
// anything model_free misses.
void fill_heap_model(ModelRecord* m)
{
    // Each count matches what is allocated below: three vertices, two textures and one animation
    // set.
    m->vertex_count = 3;
    m->source_positions = (FixVec4*)calloc(3, sizeof(FixVec4));
    m->indices = (uint16_t*)calloc(3, sizeof(uint16_t));
    m->materials = (ModelMaterialEntry*)calloc(4, sizeof(ModelMaterialEntry));
    m->mesh_aux0 = malloc(8);
    m->texture_count = 2;
    m->textures[0] = malloc(16);
    m->textures[1] = malloc(16);
    m->set_count = 1;
    AnimSet* set = (AnimSet*)calloc(1, sizeof(AnimSet));
    set->key_times = (Fixed*)calloc(2, sizeof(Fixed));
    set->vertex_frames = (Fixed*)calloc(18, sizeof(Fixed));
    set->events = (AnimEvent*)calloc(1, sizeof(AnimEvent));
    m->anim_sets[0] = set;
    // current_set aliases anim_sets[0] rather than owning a second allocation.
    m->current_set = set;
    m->current_vertices = (FixVec4*)calloc(3, sizeof(FixVec4));
    m->current_normals = (FixVec4*)calloc(3, sizeof(FixVec4));
    m->previous_vertices = (FixVec4*)calloc(3, sizeof(FixVec4));
}

TEST_F(SceneTest, ModelsAreReleasedAndTheirSlotsReset)
{
    ModelRecord m = {};
    fill_heap_model(&m);
    // After model_free the counts read zero and current_set reads null, not just freed.
    model_free(&m);
    EXPECT_EQ(m.vertex_count, 0);
    EXPECT_EQ(m.current_set, nullptr);
    // A null model must be accepted without touching anything.
    model_free(nullptr);

    g_models.general[3].loaded = 1;
    g_models.general[3].in_use = 1;
    g_models.general[3].id = 12;
    fill_heap_model(&g_models.general[3].model);
    // Slot 4 owns no heap arrays, yet its in_use flag and id are still expected to reset.
    g_models.general[4].in_use = 1; // not loaded: bytes reset all the same
    g_models.general[4].id = 5;
    g_models.extra[2].loaded = 1;
    fill_heap_model(&g_models.extra[2].model);
    g_models.single[7].loaded = 1;
    g_models.single[7].companion = 1;
    fill_heap_model(&g_models.single[7].model);
    // One call must cover every table shown here, general, extra and single, freeing each loaded
    // model and resetting its slot fields.
    models_free_all();
    EXPECT_EQ(g_models.general[3].loaded, 0);
    EXPECT_EQ(g_models.general[3].id, -1);
    EXPECT_EQ(g_models.general[3].model.source_positions, nullptr);
    EXPECT_EQ(g_models.general[4].in_use, 0);
    EXPECT_EQ(g_models.general[4].id, -1);
    EXPECT_EQ(g_models.extra[2].loaded, 0);
    EXPECT_EQ(g_models.extra[2].model.indices, nullptr);
    EXPECT_EQ(g_models.single[7].companion, 0);
    EXPECT_EQ(g_models.single[7].model.current_vertices, nullptr);
}

} // namespace
