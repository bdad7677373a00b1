// materials.cpp -- the material manager and .CML material files.
#include "render3d/materials.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/clamp.h"
#include "platform/console.h"
#include "platform/text_line.h"
#include "platform/text_number.h"
#include "render3d/asset_files.h"
#include "render3d/textures.h"

// A null name marks a free slot for slot_for_material. Non-null names are heap strings owned by
// this table.
char* g_material_names[MATERIAL_SLOTS];
MaterialTable g_materials;
WorldMaterialSet g_world_material_sets[WORLD_MATERIAL_SETS_MAX];
int32_t g_world_material_set_count = 0;

#define CML_LINE_CHARS 255
// Every key and its other names on a full line is under 10 KB; a material
// file many times that size is not one.
#define CML_FILE_MAX_BYTES (64u << 10)
// Flag lists are cut to 63 characters, so tokens beyond that are ignored.
#define CML_FLAGS_CHARS    63

static int slot_ok(int32_t slot)
{
    return slot >= 0 && slot < MATERIAL_SLOTS;
}

// ---- slots --------------------------------------------------------------------------

struct SlotValues
{
    // Only the fields in which the default and released states differ are carried here; write_slot
    // fixes every other field the same way for both.
    uint8_t albedo_rgb[3];
    uint8_t absorb[4];
    uint8_t wave[3];
};

// Every listed field is overwritten, with -1 meaning no map and an ior of 100 meaning 1.00. The
// name is left to the caller.
static void write_slot(int32_t s, const SlotValues* v)
{
    MaterialTable* m = &g_materials;
    m->texture[s] = m->lod_texture[s] = -1;
    m->lod_distance[s] = 0;
    m->heightmap[s] = -1;
    m->heightmap_amp[s] = 0;
    m->normalmap[s] = m->roughmap[s] = m->metalmap[s] = m->specmap[s] = -1;
    m->color_key[s] = -1;
    m->alpha[s] = 255;
    m->semantic_id[s] = 0;
    m->uv_scale[s] = 6;
    m->albedo_idx[s] = 0;
    memcpy(m->albedo_rgb[s], v->albedo_rgb, 3);
    memset(m->emissive_rgb[s], 0, 3);
    m->emissive_intensity[s] = 0;
    m->emissive_threshold[s] = 0;
    m->roughness[s] = 255;
    m->metalness[s] = 0;
    m->ior[s] = 100;
    m->transmission[s] = 0;
    memcpy(m->absorb[s], v->absorb, 4);
    memcpy(m->wave[s], v->wave, 3);
    m->flags[s] = 0;
}

void mat_reset_slot(int32_t slot)
{
    static const SlotValues defaults = {{128, 128, 128}, {200, 70, 20, 96}, {48, 64, 64}};
    if (!slot_ok(slot))
        return;
    // Only the pointer is cleared and the string is not freed, which is why mat_seed_from_textures
    // frees all names before resetting.
    g_material_names[slot] = nullptr;
    write_slot(slot, &defaults);
}

void mat_release_slot(int32_t slot)
{
    static const SlotValues released = {{0, 0, 0}, {0, 0, 0, 0}, {0, 64, 64}};
    if (!slot_ok(slot))
        return;
    // The name is freed and nulled, so the slot counts as free again.
    free(g_material_names[slot]);
    g_material_names[slot] = nullptr;
    write_slot(slot, &released);
}

// The cut to MATERIAL_NAME_CHARS happens first, so strrchr sees only the kept part: "STONE.CML"
// becomes "STONE".
void mat_name_from_file(const char* file_name, char out[MATERIAL_NAME_CHARS + 1])
{
    size_t n = strlen(file_name);
    if (n > MATERIAL_NAME_CHARS)
        n = MATERIAL_NAME_CHARS;
    memcpy(out, file_name, n);
    out[n] = 0;
    char* dot = strrchr(out, '.');
    if (dot)
        *dot = 0;
}

void mat_seed_from_textures(void)
{
    // A second seeding (a second engine start) must not lose the names held.
    for (int i = 0; i < MATERIAL_SLOTS; i++)
        free(g_material_names[i]);
    for (int i = 0; i < MATERIAL_SLOTS; i++)
        mat_reset_slot(i);
    int count = 0;
    // Material slot j mirrors texture slot j. Texture slots without pixels keep a null name and
    // stay free for .CML files.
    for (int j = 0; j < TEXTURE_SLOTS && j < MATERIAL_SLOTS; j++)
    {
        const TextureSlot* t = &g_tex_albedo.slots[j];
        if (!t->pixels)
            continue;
        char name[MATERIAL_NAME_CHARS + 1];
        if (t->name)
            mat_name_from_file(t->name, name);
        else
            snprintf(name, sizeof(name), "TEX%d", j);
        g_material_names[j] = strdup(name);
        g_materials.texture[j] = (int16_t)j;
        // Textures in the PRTCL group get colour key 0 and the transparent flag.
        if (t->group && strcmp(t->group, "PRTCL") == 0)
        {
            g_materials.color_key[j] = 0;
            g_materials.flags[j] |= MAT_TRANSPARENT;
        }
        count++;
    }
    console_print("MAT: auto-seeded %d materials from textures", count);
}

// ---- numbers, read in the "C" locale whatever the program's locale -------------

// Like atoi, saturating instead of overflowing. *end is where reading
// stopped; no digit leaves it at s.
static int32_t read_int(const char* s, const char** end)
{
    int32_t v;
    text_read_i32(s, &v, end);
    return v;
}

static int cml_int(const char* s)
{
    return read_int(s, nullptr);
}

static locale_t c_locale(void)
{
    // The C locale is created once on first use and kept. If newlocale fails, cml_real falls back
    // to strtod in the program's current locale.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

static double cml_real(const char* s)
{
    locale_t loc = c_locale();
    return loc ? strtod_l(s, nullptr, loc) : strtod(s, nullptr);
}

// Up to max integers separated as the forms "%d %d %d" (sep ' ') and
// "%d,%d,%d" (sep ',') read them; returns how many were read.
static int read_ints(const char* s, char sep, int32_t* out, int max)
{
    // The separator form matters: "10 20 30" read with ',' stops after 10 because the next
    // character is not a comma. That is why callers try both forms.
    int count = 0;
    const char* p = s;
    while (count < max)
    {
        if (count > 0)
        {
            if (sep == ' ')
                while (text_is_blank(*p))
                    p++;
            else if (*p == sep)
                p++;
            else
                break;
        }
        const char* end;
        int32_t v = read_int(p, &end);
        // No digit read ends the list, so a stray word stops reading without storing a value.
        if (end == p)
            break;
        out[count++] = v;
        p = end;
    }
    return count;
}

static uint8_t clamp_byte(int32_t v)
{
    return (uint8_t)clamp_i32(v, 0, 255);
}

// ---- keys ----------------------------------------------------------------------------

static void set_map(int16_t* field, const TextureTable* table, const char* value, const char* key)
{
    // An empty value leaves the field unchanged. An unknown name is reported and also leaves it.
    if (!value[0])
        return;
    int32_t found = tex_find(table, value);
    if (found >= 0)
        *field = (int16_t)found;
    else
        console_print("MAT: %s '%s' not found", key, value);
}

static void apply_flags(int32_t s, const char* value)
{
    MaterialTable* m = &g_materials;
    char text[CML_FLAGS_CHARS + 1];
    size_t n = strlen(value);
    if (n > CML_FLAGS_CHARS)
        n = CML_FLAGS_CHARS;
    memcpy(text, value, n);
    text[n] = 0;
    // Tokens are matched after lowering ASCII letters, split on blanks, commas and pipes. Unknown
    // tokens are ignored, and order counts: "transparent opaque" ends opaque but keeps colour key
    // 0.
    for (char* c = text; *c; c++)
        if (*c >= 'A' && *c <= 'Z')
            *c = (char)(*c + 32);
    char* save = nullptr;
    for (char* tok = strtok_r(text, " \t,|", &save); tok; tok = strtok_r(nullptr, " \t,|", &save))
    {
        if (!strcmp(tok, "opaque"))
            m->flags[s] &= (uint16_t)~MAT_TRANSPARENT;
        else if (!strcmp(tok, "transparent"))
        {
            m->flags[s] |= MAT_TRANSPARENT;
            if (m->color_key[s] < 0)
                m->color_key[s] = 0;
        }
        else if (!strcmp(tok, "sky"))
            m->flags[s] |= MAT_SKY;
        else if (!strcmp(tok, "animated"))
            m->flags[s] |= MAT_ANIMATED;
        else if (!strcmp(tok, "emissive"))
            m->flags[s] |= MAT_EMISSIVE;
        else if (!strcmp(tok, "specular"))
        {
            // specular and dither only lower roughness and alpha while those are still at 255, so
            // explicit values set by earlier keys survive.
            if (m->roughness[s] == 255)
                m->roughness[s] = 64;
        }
        else if (!strcmp(tok, "dither"))
        {
            m->flags[s] |= MAT_TRANSPARENT;
            if (m->alpha[s] == 255)
                m->alpha[s] = 128;
        }
        else if (!strcmp(tok, "terrain"))
            m->flags[s] |= MAT_TERRAIN;
        else if (!strcmp(tok, "grass"))
            m->flags[s] |= MAT_GRASS;
        else if (!strcmp(tok, "aniso"))
            m->flags[s] |= MAT_ANISO;
        else if (!strcmp(tok, "liquid"))
        {
            // liquid raises ior to 133 only from 100 or below and sets transmission to 200 only
            // from zero.
            m->flags[s] |= MAT_LIQUID | MAT_TRANSPARENT;
            if (m->ior[s] <= 100)
                m->ior[s] = 133;
            if (m->transmission[s] == 0)
                m->transmission[s] = 200;
        }
        else if (!strcmp(tok, "caustics"))
            m->flags[s] |= MAT_CAUSTICS;
        else if (!strcmp(tok, "twosided"))
            m->flags[s] |= MAT_TWOSIDED;
        else if (!strcmp(tok, "hair"))
            m->flags[s] |= MAT_HAIR | MAT_TWOSIDED | MAT_ANISO;
    }
}

// A key may match up to three spellings, each compared with asset_name_equal.
static int key_is(const char* key, const char* a, const char* b = nullptr, const char* c = nullptr)
{
    return asset_name_equal(key, a) || (b && asset_name_equal(key, b)) ||
           (c && asset_name_equal(key, c));
}

void mat_apply_key(int32_t s, const char* key, const char* value)
{
    // An out-of-range slot or a null key or value is ignored. Keys matching no branch change
    // nothing.
    if (!slot_ok(s) || !key || !value)
        return;
    MaterialTable* m = &g_materials;
    int32_t v[4];

    if (key_is(key, "name"))
    {
        // If strdup fails, the old name is kept.
        char* copy = strdup(value);
        if (copy)
        {
            free(g_material_names[s]);
            g_material_names[s] = copy;
        }
    }
    else if (key_is(key, "texture"))
        set_map(&m->texture[s], &g_tex_albedo, value, "texture");
    else if (key_is(key, "lod_texture"))
        set_map(&m->lod_texture[s], &g_tex_albedo, value, "lod_texture");
    else if (key_is(key, "lod_distance"))
    {
        // Stored as 16.16 fixed point: "2.5" becomes 163840. A NaN becomes 0.
        double d = cml_real(value) * 65536.0;
        // Out of range (or not a number) saturates rather than overflowing.
        if (d != d)
            d = 0;
        // Values saturate: "40000" gives about 2.62e9, which stores INT32_MAX.
        m->lod_distance[s] = d >= 2147483647.0    ? INT32_MAX
                             : d <= -2147483648.0 ? INT32_MIN
                                                  : (int32_t)d;
    }
    else if (key_is(key, "heightmap"))
    {
        int32_t found = value[0] ? tex_find(&g_tex_height, value) : -1;
        if (found >= 0)
        {
            m->heightmap[s] = (int16_t)found;
            // The amplitude 16 is filled in only while the amplitude is 0. A heightmap_amp line
            // placed after heightmap can still set 0, but one placed before it cannot keep 0.
            if (m->heightmap_amp[s] == 0)
                m->heightmap_amp[s] = 16;
        }
        else if (value[0])
            console_print("MAT: heightmap '%s' not found", value);
    }
    else if (key_is(key, "heightmap_amp"))
        m->heightmap_amp[s] = (int8_t)clamp_i32(cml_int(value), -128, 127);
    else if (key_is(key, "color_key", "colorkey"))
    {
        // A key of -1 turns colour keying off but does not clear the transparent flag.
        m->color_key[s] = (int16_t)clamp_i32(cml_int(value), -1, 255);
        if (m->color_key[s] >= 0)
            m->flags[s] |= MAT_TRANSPARENT;
    }
    else if (key_is(key, "semantic_id"))
        m->semantic_id[s] = clamp_byte(cml_int(value));
    else if (key_is(key, "alpha"))
    {
        m->alpha[s] = clamp_byte(cml_int(value));
        // Alpha below 255 sets transparency; raising it back to 255 does not clear the flag.
        if (m->alpha[s] < 255)
            m->flags[s] |= MAT_TRANSPARENT;
    }
    else if (key_is(key, "uv_scale"))
        m->uv_scale[s] = (int8_t)clamp_i32(cml_int(value), -128, 127);
    else if (key_is(key, "albedo_idx"))
        m->albedo_idx[s] = clamp_byte(cml_int(value));
    else if (key_is(key, "albedo_rgb", "color_rgb", "albedo"))
    {
        // The space form is tried first, then commas. Fewer than three numbers in both forms
        // leaves the colour unchanged.
        if (read_ints(value, ' ', v, 3) == 3 || read_ints(value, ',', v, 3) == 3)
            for (int i = 0; i < 3; i++)
                m->albedo_rgb[s][i] = clamp_byte(v[i]);
    }
    else if (key_is(key, "emissive_rgb", "emissive"))
    {
        int n = read_ints(value, ',', v, 4);
        if (n < 3)
            n = read_ints(value, ' ', v, 4);
        if (n >= 3)
        {
            for (int i = 0; i < 3; i++)
                m->emissive_rgb[s][i] = clamp_byte(v[i]);
            // An optional fourth number sets the intensity, and is skipped if negative. An
            // intensity of 0 is stored but, unlike the emissive_intensity key, does not clear
            // MAT_EMISSIVE.
            if (n == 4 && v[3] >= 0)
            {
                m->emissive_intensity[s] = clamp_byte(v[3]);
                if (v[3] > 0)
                    m->flags[s] |= MAT_EMISSIVE;
            }
        }
    }
    else if (key_is(key, "emissive_intensity"))
    {
        m->emissive_intensity[s] = clamp_byte(cml_int(value));
        if (m->emissive_intensity[s])
            m->flags[s] |= MAT_EMISSIVE;
        else
            m->flags[s] &= (uint16_t)~MAT_EMISSIVE;
    }
    else if (key_is(key, "emissive_threshold"))
        m->emissive_threshold[s] = clamp_byte(cml_int(value));
    else if (key_is(key, "roughness"))
        m->roughness[s] = clamp_byte(cml_int(value));
    else if (key_is(key, "metalness", "metallic"))
        m->metalness[s] = clamp_byte(cml_int(value));
    else if (key_is(key, "normalmap"))
    {
        // nrml_find is called even for an empty value. A miss leaves the field and is reported
        // only for a non-empty name.
        int32_t found = nrml_find(value);
        if (found >= 0)
            m->normalmap[s] = (int16_t)found;
        else if (value[0])
            console_print("MAT: normalmap '%s' not found", value);
    }
    else if (key_is(key, "roughmap"))
        set_map(&m->roughmap[s], &g_tex_rough, value, "roughmap");
    else if (key_is(key, "metalmap"))
        set_map(&m->metalmap[s], &g_tex_metal, value, "metalmap");
    else if (key_is(key, "specmap"))
    {
        // Unlike set_map, an empty or unknown name writes -1, removing a specular map set earlier.
        int32_t found = value[0] ? tex_find(&g_tex_spec, value) : -1;
        m->specmap[s] = (int16_t)found;
        if (found < 0 && value[0])
            console_print("MAT: specmap '%s' not found", value);
    }
    else if (key_is(key, "flags"))
        apply_flags(s, value);
    else if (key_is(key, "ior"))
    {
        double d = cml_real(value);
        int32_t ior;
        // Values below 10 are a ratio in hundredths: 1.33 gives 133.5 and stores 133. From 10 up
        // the text is read as an integer clamped to 100..255, so "150" stores 150 and "12.5" reads
        // 12 and stores 100.
        if (d < 10.0)
        {
            double x = d * 100.0 + 0.5;
            ior = x < 100.0 ? 100 : (x > 255.0 ? 255 : (int32_t)x);
        }
        else
            ior = clamp_i32(cml_int(value), 100, 255);
        m->ior[s] = (uint8_t)ior;
        // An ior above 100 sets MAT_LIQUID; 100 never clears it.
        if (ior > 100)
            m->flags[s] |= MAT_LIQUID;
    }
    else if (key_is(key, "transmission"))
    {
        m->transmission[s] = clamp_byte(cml_int(value));
        if (m->transmission[s])
            m->flags[s] |= MAT_LIQUID | MAT_TRANSPARENT;
    }
    else if (key_is(key, "absorb", "absorption"))
    {
        int n = read_ints(value, ',', v, 4);
        if (n < 3)
            n = read_ints(value, ' ', v, 4);
        if (n >= 3)
        {
            for (int i = 0; i < 3; i++)
                m->absorb[s][i] = clamp_byte(v[i]);
            // The fourth channel is written only when a fourth number is given; otherwise the
            // previous value stays.
            if (n == 4)
                m->absorb[s][3] = clamp_byte(v[3]);
        }
    }
    else if (key_is(key, "wave"))
    {
        // The space form is retried when commas give fewer than two. However many numbers were
        // read are written, so "5" sets only the first wave byte.
        int n = read_ints(value, ',', v, 3);
        if (n < 2)
            n = read_ints(value, ' ', v, 3);
        for (int i = 0; i < n; i++)
            m->wave[s][i] = clamp_byte(v[i]);
    }
}

// ---- .CML text ------------------------------------------------------------------------

char* mat_trim(char* text)
{
    // The string is trimmed in place and a pointer into the same buffer is returned.
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        text++;
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\t' || text[n - 1] == '\r' ||
                     text[n - 1] == '\n'))
        text[--n] = 0;
    return text;
}

// One line as read (at most 255 characters): comments, then key = value.
static void apply_line(int32_t slot, char* raw)
{
    char* line = mat_trim(raw);
    // Whole-line comments start with # or ;, but only # also ends a line's content midway.
    if (!line[0] || line[0] == '#' || line[0] == ';')
        return;
    char* hash = strchr(line, '#');
    if (hash)
    {
        *hash = 0;
        line = mat_trim(line);
    }
    // Only the first = splits key from value, so a value may itself contain =. A line without one
    // is ignored.
    char* eq = strchr(line, '=');
    if (!eq)
        return;
    *eq = 0;
    mat_apply_key(slot, mat_trim(line), mat_trim(eq + 1));
}

void mat_apply_cml_text(int32_t slot, const char* text, size_t size)
{
    // Lines are cut the way a 256-byte line buffer reads them: at most 255
    // characters, up to and including a line feed.
    size_t at = 0;
    char line[CML_LINE_CHARS + 1];
    while (text_next_line(text, size, &at, line, sizeof(line)))
        apply_line(slot, line);
}

int mat_apply_cml_file(int32_t slot, const char* path)
{
    uint8_t* text;
    size_t size;
    // Files over 64 KiB or failing to read are logged and leave the slot as it was; the result is
    // 0.
    SysReadResult why = sys_read_file(path, CML_FILE_MAX_BYTES, &text, &size);
    if (why != SYS_READ_OK)
    {
        asset_log_refused("MAT", path, why);
        return 0;
    }
    mat_apply_cml_text(slot, (const char*)text, size);
    free(text);
    return 1;
}

// ---- the .CML folder -------------------------------------------------------------------

static int32_t slot_for_material(const char* name)
{
    // An existing material with the same name is reused first, otherwise the first slot with a
    // null name. An empty name always takes a free slot, and -1 means every slot is named.
    if (name[0])
        for (int i = 0; i < MATERIAL_SLOTS; i++)
            if (g_material_names[i] && asset_name_equal(g_material_names[i], name))
                return i;
    for (int i = 0; i < MATERIAL_SLOTS; i++)
        if (!g_material_names[i])
            return i;
    return -1;
}

static void load_cml_entry(const char* entry, int is_dir, void* user)
{
    (void)is_dir;
    int* count = (int*)user;
    char path[ASSET_PATH_CHARS + 1];
    asset_path_join(path, "ASSTS\\MATL\\", entry);
    char name[MATERIAL_NAME_CHARS + 1];
    mat_name_from_file(entry, name);

    int32_t slot = slot_for_material(name);
    if (slot < 0)
    {
        console_print("MAT: cannot load %s - material table full", entry);
        return;
    }
    // A reused slot keeps its existing name string; a name= line in the file can still replace it.
    if (!g_material_names[slot])
        g_material_names[slot] = strdup(name);
    console_print("Loading material: %s -> slot %d", path, slot);

    // The flag says the material came from a file; no line can clear it.
    if (mat_apply_cml_file(slot, path))
    {
        g_materials.flags[slot] |= MAT_FROM_CML;
        (*count)++;
    }
}

void mat_load_cml_overrides(void)
{
    int count = 0;
    // The count, passed through user, counts only files that were read; entries refused for a full
    // table or a failed read are not counted.
    asset_list("assts\\matl\\*.cml", load_cml_entry, &count);
    if (count > 0)
        console_print("MAT: applied %d .CML override(s)", count);
}
