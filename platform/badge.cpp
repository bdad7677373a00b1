// The 13 x 13 club badge: a shield in one of six patterns, kept in a
// four-entry cache because a screen usually shows the same few badges.
#include "platform/draw2d.h"

#include <string.h>

// Four entries, replaced in turn through next with no record of use.
BadgeCache g_badge_cache;

// First covered column of each row; the shield is symmetric.
static const int BADGE_INSET[BADGE_SIZE] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};

// Only the row is range-checked; row 12, with inset 5, covers columns 5..7.
int badge_covers(int i, int j)
{
    if (i < 0 || i >= BADGE_SIZE)
        return 0;
    int n = BADGE_INSET[i];
    return j >= n && j <= 12 - n;
}

static void badge_render(BadgeCacheEntry* e, int key, uint8_t c1, uint8_t c2, uint8_t c3)
{
    // Every negative key gets pattern 0.
    int pattern = key < 0 ? 0 : key % 6;
    // The outline is 117 when both fills are 244 or more, otherwise 255.
    uint8_t edge = (c1 >= 244 && c2 >= 244) ? 117 : 255;
    // Equal first and second colours get a different second so the pattern still shows; the cache
    // entry keeps the pair as given.
    if (c1 == c2)
        c2 = c1 < 244 ? 255 : 71;
    memset(e->pixels, 0, sizeof e->pixels);
    for (int i = 0; i < BADGE_SIZE; i++)
    {
        int n = BADGE_INSET[i];
        for (int j = n; j <= 12 - n; j++)
        {
            uint8_t v;
            // The top row, the bottom row and each row's first and last covered column form the
            // outline.
            if (i == 0 || i == 12 || j == n || j == 12 - n)
                v = edge;
            else
            {
                switch (pattern)
                {
                case 0:
                    v = (((j - 1) / 2) & 1) ? c2 : c1;
                    break;
                case 1:
                    v = (((i - 1) / 2) & 1) ? c2 : c1;
                    break;
                case 2:
                    // A diagonal band of cells whose row and column differ by at most 2.
                    v = (j - i <= 2 && i - j <= 2) ? c2 : c1;
                    break;
                case 3:
                    v = j < 6 ? c1 : c2;
                    break;
                case 4:
                    v = ((i < 6) != (j < 6)) ? c2 : c1;
                    break;
                default:
                {
                    // d is the diamond distance from row 5, column 6; rows 9 and below take c3 and
                    // row 1 takes a 117 band.
                    int d = (j > 6 ? j - 6 : 6 - j) + (i > 5 ? i - 5 : 5 - i);
                    if (i >= 9)
                        v = c3;
                    else if (i == 1 && j >= 2 && j <= 10)
                        v = 117;
                    else
                        v = d < 3 ? c2 : c1;
                    break;
                }
                }
            }
            e->pixels[i * BADGE_SIZE + j] = v;
        }
    }
}

void draw_club_badge(uint8_t* canvas, int x, int y, int key, uint8_t c1, uint8_t c2, uint8_t c3)
{
    if (!canvas)
        return;
    // 64-bit sums keep x + 12 from overflowing; a badge wholly off the canvas is neither drawn nor
    // cached.
    if ((int64_t)x + 12 < 0 || x >= DRAW_W || (int64_t)y + 12 < 0 || y >= DRAW_H)
        return;
    BadgeCacheEntry* e = nullptr;
    for (int k = 0; k < 4; k++)
    {
        BadgeCacheEntry* c = &g_badge_cache.entries[k];
        if (c->valid && c->club_key == key && c->colours[0] == c1 && c->colours[1] == c2 &&
            c->colours[2] == c3)
        {
            e = c;
            break;
        }
    }
    if (!e)
    {
        e = &g_badge_cache.entries[g_badge_cache.next];
        // The & 3 keeps next in 0..3.
        g_badge_cache.next = (g_badge_cache.next + 1) & 3;
        e->valid = 1;
        e->club_key = key;
        // Stored as given, so that the next lookup with the same arguments hits.
        e->colours[0] = c1;
        e->colours[1] = c2;
        e->colours[2] = c3;
        badge_render(e, key, c1, c2, c3);
    }
    for (int i = 0; i < BADGE_SIZE; i++)
    {
        int yy = y + i;
        if (yy < 0 || yy >= DRAW_H)
            continue;
        for (int j = 0; j < BADGE_SIZE; j++)
        {
            int xx = x + j;
            // Cells outside the shield are skipped, so the canvas shows through at the corners.
            if (xx < 0 || xx >= DRAW_W || !badge_covers(i, j))
                continue;
            canvas[yy * DRAW_W + xx] = e->pixels[i * BADGE_SIZE + j];
        }
    }
}
