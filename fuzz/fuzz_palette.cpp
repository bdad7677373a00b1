// The palette file: a file that gives no colour changes neither the palette
// nor the colour tables; one that does gives 6-bit entries only.
#include <string.h>

#include "fuzz/fuzz_support.h"
#include "platform/palette.h"

static ColourTables* s_tables_before;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz_enter_temp_folder(argc, argv);
    s_tables_before = (ColourTables*)malloc(sizeof(ColourTables));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_file("ASSTS/FUZZ.PAL", data, size);
    Palette before = g_palette;
    memcpy(s_tables_before, &g_colour_tables, sizeof(ColourTables));

    if (!palette_load_text("ASSTS/FUZZ.PAL"))
    {
        FUZZ_CHECK(memcmp(&before, &g_palette, sizeof(Palette)) == 0);
        FUZZ_CHECK(memcmp(s_tables_before, &g_colour_tables, sizeof(ColourTables)) == 0);
        return 0;
    }
    for (int i = 0; i < PAL_COLOURS; i++)
        for (int c = 0; c < 3; c++)
            FUZZ_CHECK(g_palette.rgb[i][c] <= 63);
    return 0;
}
