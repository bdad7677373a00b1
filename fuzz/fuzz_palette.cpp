// The palette file: the reader on every input, which must give 6-bit
// entries only, with the entries after the last colour read repeating it. A
// file that gives no colour changes neither the palette nor the colour
// tables. Building the tables from a palette costs some 260,000 colour
// searches, so one input in 64 (picked by its hash, the same each time)
// goes through the whole loader: it stores what the reader read and keeps
// each plain shade inside its colour's ramp.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/hash.h"
#include "platform/palette.h"

static ColourTables* s_tables_before;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    s_tables_before = (ColourTables*)malloc(sizeof(ColourTables));
    return 0;
}

static void check_whole_load(const Palette* read)
{
    FUZZ_CHECK(palette_load_text("ASSTS/FUZZ.PAL") == 1);
    FUZZ_CHECK(memcmp(read, &g_palette, sizeof(Palette)) == 0);
    for (int j = 0; j < PAL_LEVELS; j++)
        for (int k = 0; k < PAL_COLOURS; k++)
            FUZZ_CHECK(g_colour_tables.shade[0][j][k] / PAL_RAMP == k / PAL_RAMP);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/FUZZ.PAL", data, size);

    Palette pal;
    memset(&pal, 0xAA, sizeof(pal));
    const int count = palette_read_text("ASSTS/FUZZ.PAL", &pal);
    FUZZ_CHECK(count >= 0 && count <= PAL_COLOURS);
    if (count == 0)
    {
        // Cheap: the loader gives up before any table is built.
        Palette before = g_palette;
        memcpy(s_tables_before, &g_colour_tables, sizeof(ColourTables));
        FUZZ_CHECK(palette_load_text("ASSTS/FUZZ.PAL") == 0);
        FUZZ_CHECK(memcmp(&before, &g_palette, sizeof(Palette)) == 0);
        FUZZ_CHECK(memcmp(s_tables_before, &g_colour_tables, sizeof(ColourTables)) == 0);
        return 0;
    }
    for (int i = 0; i < PAL_COLOURS; i++)
        for (int c = 0; c < 3; c++)
        {
            FUZZ_CHECK(pal.rgb[i][c] <= 63);
            if (i >= count)
                FUZZ_CHECK(pal.rgb[i][c] == pal.rgb[count - 1][c]);
        }
    if (hash_fnv1a(data, size) % 64 == 0)
        check_whole_load(&pal);
    return 0;
}
