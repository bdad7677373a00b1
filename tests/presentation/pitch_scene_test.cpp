// The match view's projection, the lighting and the stadium, checked on
// pictures drawn from hand-built match records over a made-up palette.
#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <vector>

#include "match/match_record.h"
#include "platform/draw2d.h"
#include "presentation/lighting.h"
#include "presentation/pitch_projection.h"
#include "presentation/stadium.h"
#include "presentation/tv_channel.h"
#include "scene_lighting.h"
#include "scene_record.h"
#include "shell/shell_state.h"

namespace
{

typedef std::vector<uint8_t> Picture;

struct SceneTest : testing::Test
{
    MatchRecord m;
    static inline std::unique_ptr<SceneLighting> lighting;

    static void SetUpTestSuite()
    {
        lighting = std::make_unique<SceneLighting>(true);
    }
    static void TearDownTestSuite()
    {
        lighting.reset();
    }

    void SetUp() override
    {
        scene_record_afternoon(&m);
        m.teams[0].club = 17;
        g_lighting_on = 0;
        g_stadium_cache.built = 0;
    }

    // The background, the light map and the glares, as the frame lays them.
    Picture draw(void)
    {
        Picture p(320 * 240, 0);
        StadiumCache* c = build_stadium(&m);
        draw_pitch_and_stadium(p.data(), &m, c, 0.0f);
        draw_goal(p.data(), &m, &c->theme, 1);
        draw_goal(p.data(), &m, &c->theme, 0);
        apply_light_map(p.data(), m.camera_x, m.camera_y);
        draw_floodlight_glares(p.data(), &m, 0.0f);
        return p;
    }
};

// ---- projection ------------------------------------------------------------------------

TEST(PitchProjection, PointsTheMappingFixes)
{
    struct Case
    {
        float px, py, h, cx, cy;
        int sx, sy;
    } cases[] = {
        {160, 120, 0, 0, 0, 160, 120},     // the view's centre
        {394, 582, 0, 234, 462, 160, 120}, // the same with the match camera on the centre spot
        {260, 220, 0, 0, 0, 250, 192},     // 100 nearer: x spread by 0.86 x 1.0501667
        {260, 20, 0, 0, 0, 242, 48},       // 100 farther: by 0.86 x 0.9498333
        {160, 120, 10, 0, 0, 160, 113},    // a height of 10 lifts 6.708 rows
        {-26.86f, 120, 0, 0, 0, 0, 120},   // sx -0.2 goes toward zero, not down to -1
        {-100, 120, 0, 0, 0, -63, 120},    // off the screen stays off it
    };
    for (const Case& c : cases)
    {
        ScreenPoint p = project_pitch_point(c.px, c.py, c.h, c.cx, c.cy);
        EXPECT_EQ(p.sx, c.sx) << c.px << "," << c.py << "," << c.h;
        EXPECT_EQ(p.sy, c.sy) << c.px << "," << c.py << "," << c.h;
    }
    // Wild values never overflow the conversion.
    ScreenPoint wild = project_pitch_point(1e30f, NAN, 0.0f, -1e30f, 0.0f);
    EXPECT_GE(wild.sx, -16777216);
    EXPECT_LE(wild.sx, 16777216);
}

TEST(PitchProjection, RowTablesAndPitchShapes)
{
    pitch_build_row_tables();
    EXPECT_EQ(g_pitch_depth_fx[120], 0);
    EXPECT_EQ(g_pitch_scale_fx[120], 56361);   // trunc(65536 x 0.86 + 0.5)
    EXPECT_EQ(g_pitch_depth_fx[0], -10886379); // trunc(65536 x -120 / 0.7224)
    EXPECT_LT(g_pitch_scale_fx[0], g_pitch_scale_fx[239]);

    // A ground rectangle: its four corners lit, its inside untouched.
    Picture p(320 * 240, 7);
    draw_pitch_rect(p.data(), 300, 500, 500, 600, 234, 462, 255);
    ScreenPoint a = project_pitch_point(300, 500, 0, 234, 462);
    ScreenPoint b = project_pitch_point(500, 600, 0, 234, 462);
    EXPECT_EQ(p[a.sy * 320 + a.sx], 255);
    EXPECT_EQ(p[b.sy * 320 + b.sx], 255);
    EXPECT_EQ(p[((a.sy + b.sy) / 2) * 320 + (a.sx + b.sx) / 2], 7);

    // A circle closes: the point at angle 0 is drawn, and so is every segment.
    Picture q(320 * 240, 7);
    draw_pitch_circle(q.data(), 394, 582, 40, 234, 462);
    ScreenPoint east = project_pitch_point(434, 582, 0, 234, 462);
    EXPECT_EQ(q[east.sy * 320 + east.sx], 255);
    EXPECT_EQ(q[120 * 320 + 160], 7);
}

// ---- the stadium picture -----------------------------------------------------------------

TEST_F(SceneTest, HalfwayLineAcrossRow120WithLightingOff)
{
    Picture p = draw();
    for (int x = 0; x < 320; x++)
        ASSERT_EQ(p[120 * 320 + x], 255) << "x " << x;
    // Around it only grass (its two stripe colours and their darker grain)
    // and the white of the centre circle and spot.
    const StadiumTheme& t = g_stadium_cache.theme;
    const uint8_t allowed[] = {t.grass_a, t.grass_b, (uint8_t)(t.grass_a - 1),
                               (uint8_t)(t.grass_b - 1), 255};
    int white = 0;
    for (int y = 110; y <= 130; y++)
        for (int x = 0; x < 320; x++)
        {
            const uint8_t v = p[y * 320 + x];
            EXPECT_NE(memchr(allowed, v, sizeof(allowed)), nullptr)
                << x << "," << y << " = " << (int)v;
            white += v == 255 && y != 120;
        }
    EXPECT_EQ(p[119 * 320 + 160], 255); // the spot's 5 x 3 block
    EXPECT_EQ(p[121 * 320 + 162], 255);
    EXPECT_GT(white, 6);
    EXPECT_LT(white, 100);
}

TEST_F(SceneTest, DaylightAtTierZeroAndOneLeavesTheMidfieldAsItIs)
{
    const Picture off = draw();
    for (int strength : {65, 72})
    {
        m.teams[0].strength = (uint8_t)strength;
        g_lighting_on = 0;
        const Picture unlit = draw();
        g_lighting_on = 1;
        const Picture lit = draw();
        ASSERT_EQ(g_stadium_cache.theme.tier, strength < 70 ? 0 : 1);
        EXPECT_EQ(g_lighting.on, 1);
        EXPECT_TRUE(g_light_map.has_spans);
        EXPECT_EQ(memcmp(lit.data(), unlit.data(), lit.size()), 0) << "strength " << strength;
    }
    EXPECT_EQ(off[120 * 320], 255);
}

TEST_F(SceneTest, ClearDaylightAtTierZeroShadesOnlyUnderTheFourTrees)
{
    g_lighting_on = 1;
    build_stadium(&m);
    EXPECT_EQ(light_level_at(394, 582, 0, 15, 0, 0, nullptr, 0, 0, 0), 128);
    EXPECT_EQ(light_level_at(66, 44, 0, 15, 0, 0, nullptr, 0, 0, 0), 128 - 96);
    for (int r = 0; r < LIGHT_MAP_ROWS; r++)
    {
        const int first = g_light_map.span_first[r], last = g_light_map.span_last[r];
        if (first > last)
            continue;
        const int y = 2 * r;
        EXPECT_TRUE((y >= 44 - 34 && y <= 44 + 34) || (y >= 1134 - 34 && y <= 1134 + 34))
            << "row " << r;
        EXPECT_TRUE(4 * first >= 66 - 34 - 8 && 4 * last <= 742 + 34 + 8) << "row " << r;
        EXPECT_FALSE(4 * first > 66 + 34 + 8 && 4 * last < 742 - 34 - 8) << "row " << r;
    }
    // A plain canvas changes only where a tree shades it.
    for (float cy : {-60.0f, 980.0f})
    {
        Picture p(320 * 240, 40);
        apply_light_map(p.data(), -120.0f, cy);
        int changed = 0;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (p[y * 320 + x] != 40)
                {
                    changed++;
                    // Changed pixels lie near the left trees only (the right ones are off screen).
                    const float row_y = cy + 120.0f + g_row_depth[y];
                    const float px = -120.0f + 160.0f + (float)(x - 160) / g_row_scale[y];
                    EXPECT_LT(fabsf(px - 66.0f), 34.0f + 10.0f) << x << "," << y;
                    EXPECT_TRUE(fabsf(row_y - 44.0f) < 40.0f || fabsf(row_y - 1134.0f) < 40.0f)
                        << x << "," << y;
                }
        EXPECT_GT(changed, 50) << cy;
    }
}

TEST_F(SceneTest, ALevelOf128IsNeverTouchedAndTheBandAroundItNeither)
{
    g_lighting_on = 1;
    build_stadium(&m);
    // Rows of the map over midfield carry no span at all.
    EXPECT_EQ(g_light_map.span_first[291], 256);
    EXPECT_EQ(g_light_map.span_last[291], 0);
    Picture p(320 * 240, 0);
    for (int i = 0; i < 320 * 240; i++)
        p[i] = (uint8_t)(i * 7);
    const Picture before = p;
    apply_light_map(p.data(), 234.0f, 462.0f);
    EXPECT_EQ(memcmp(p.data(), before.data(), p.size()), 0);
}

TEST_F(SceneTest, GlaresOnlyFromFivePmWithLightingOn)
{
    m.camera_x = -60.0f; // the top-left tower in view
    m.camera_y = -40.0f;
    const ScreenPoint top = project_pitch_point(46, 50, 36, m.camera_x, m.camera_y);
    ASSERT_GE(top.sx, 8);
    ASSERT_LT(top.sx, 312);
    struct Case
    {
        int hour, lit, glare;
    } cases[] = {{15, 1, 0}, {16, 1, 0}, {17, 0, 0}, {17, 1, 1},
                 {18, 1, 1}, {20, 1, 1}, {21, 0, 0}};
    for (const Case& c : cases)
    {
        m.conditions.kickoff_hour = c.hour;
        g_lighting_on = c.lit;
        build_stadium(&m);
        Picture p(320 * 240, 40);
        draw_floodlight_glares(p.data(), &m, 0.0f);
        const uint8_t centre = p[top.sy * 320 + top.sx];
        if (c.glare)
        {
            const int night = c.hour >= 19;
            EXPECT_EQ(centre, g_colour_tables.whiten[night ? 10 : 6][40]) << c.hour;
            // The beam falls toward the pitch centre: right of and below the tower.
            const int i = 8;
            EXPECT_EQ(p[(top.sy + i) * 320 + top.sx + i + i / 2],
                      g_colour_tables.blend[2][night ? 93 : 125][40])
                << c.hour;
        }
        else
        {
            EXPECT_EQ(centre, 40) << c.hour;
            for (size_t k = 0; k < p.size(); k++)
                ASSERT_EQ(p[k], 40) << c.hour << " lit " << c.lit;
        }
    }
    // At night the core blinks three times a second; at dusk it does not.
    m.conditions.kickoff_hour = 20;
    g_lighting_on = 1;
    build_stadium(&m);
    Picture blink(320 * 240, 40);
    draw_floodlight_glares(blink.data(), &m, 1.0f / 6.0f + 0.01f);
    EXPECT_EQ(blink[top.sy * 320 + top.sx], g_colour_tables.whiten[12][40]);
}

// ---- shade tables, the pair table and a wild camera ------------------------------------

TEST_F(SceneTest, ShadeTablesChainThePaletteTables)
{
    const ColourTables& ct = g_colour_tables;
    struct Case
    {
        int weather, hour;
    } cases[] = {{0, 15}, {1, 15}, {0, 20}, {0, 17}, {3, 14}};
    for (const Case& c : cases)
    {
        build_shade_tables(c.weather, c.hour);
        for (int k = 0; k < SHADE_LEVELS; k++)
            EXPECT_EQ(g_shade_tables[k][0], 0) << k;
        for (int v = 0; v < 256; v += 5)
            EXPECT_EQ(g_shade_tables[0][v], v);
        for (int v = 1; v < 256; v += 7)
        {
            switch (c.hour * 10 + c.weather)
            {
            case 150: // 11 i: level 6 is shade 66 / 12 + 1 = 6, level 12 shade 12
                EXPECT_EQ(g_shade_tables[6][v], ct.shade[0][6][v]);
                EXPECT_EQ(g_shade_tables[12][v], ct.shade[0][12][v]);
                EXPECT_EQ(g_shade_tables[13][v], ct.whiten[1][v]);
                EXPECT_EQ(g_shade_tables[15][v], ct.whiten[3][v]);
                break;
            case 151: // rain: 10 i, hazed from level 6 on with the level-5 haze
                EXPECT_EQ(g_shade_tables[5][v], ct.shade[0][5][v]);
                EXPECT_EQ(g_shade_tables[6][v], ct.haze[5][ct.shade[0][6][v]]);
                break;
            case 200: // night: 18 i, blue-black blend from level 7
                EXPECT_EQ(g_shade_tables[6][v], ct.shade[0][10][v]);
                EXPECT_EQ(g_shade_tables[7][v], ct.blend[3][71][ct.shade[0][11][v]]);
                EXPECT_EQ(g_shade_tables[12][v], ct.blend[3][71][ct.shade[0][19][v]]);
                break;
            case 170: // dusk: 14 i, warm blend from level 5; warm highlights
                EXPECT_EQ(g_shade_tables[5][v], ct.blend[3][167][ct.shade[0][6][v]]);
                EXPECT_EQ(g_shade_tables[13][v], ct.blend[3][117][v]);
                EXPECT_EQ(g_shade_tables[15][v], ct.whiten[2][ct.blend[3][117][v]]);
                break;
            case 143: // daylight heat: highlights one step further, then a yellow blend
                EXPECT_EQ(g_shade_tables[13][v], ct.whiten[2][v]);
                EXPECT_EQ(g_shade_tables[14][v], ct.blend[3][121][ct.whiten[3][v]]);
                break;
            }
        }
    }
    ASSERT_NE(g_pair_shade_table, nullptr);
    for (int k = 1; k < SHADE_LEVELS; k++)
        EXPECT_EQ(g_pair_shade_table[k * 65536 + 37 + 256 * 201],
                  g_shade_tables[k][37] + 256 * g_shade_tables[k][201]);
}

TEST_F(SceneTest, PairTableAndByteLookupsShadeAlike)
{
    m.conditions.kickoff_hour = 21;
    m.teams[0].strength = 90;
    g_lighting_on = 1;
    build_stadium(&m);
    ASSERT_NE(g_pair_shade_table, nullptr);
    Picture a(320 * 240);
    for (size_t i = 0; i < a.size(); i++)
        a[i] = (uint8_t)(i * 13 + i / 320);
    const Picture before = a;
    Picture b = a;
    apply_light_map(a.data(), 234.0f, 462.0f);
    uint16_t* pair = g_pair_shade_table;
    g_pair_shade_table = nullptr;
    apply_light_map(b.data(), 234.0f, 462.0f);
    g_pair_shade_table = pair;
    EXPECT_EQ(memcmp(a.data(), b.data(), a.size()), 0);
    EXPECT_NE(memcmp(a.data(), before.data(), a.size()), 0);
}

// The walk over each row starts and stops at the groups that touch its lit
// span; it must shade exactly what a walk over the whole row would.
TEST_F(SceneTest, LitSpansBoundTheWorkButNotThePicture)
{
    g_lighting_on = 1;
    const int hours[] = {15, 17, 21};
    const float cams[][2] = {{234, 462}, {-120, -60}, {420, 900}, {40, 300}};
    for (int hour : hours)
    {
        m.conditions.kickoff_hour = hour;
        m.teams[0].strength = 80;
        build_stadium(&m);
        const LightMap saved = g_light_map;
        for (const auto& c : cams)
        {
            Picture a(320 * 240), b(320 * 240);
            for (size_t i = 0; i < a.size(); i++)
                a[i] = b[i] = (uint8_t)(i * 29 + i / 320);
            apply_light_map(a.data(), c[0], c[1]);
            for (int r = 0; r < LIGHT_MAP_ROWS; r++)
            {
                g_light_map.span_first[r] = 0;
                g_light_map.span_last[r] = 255;
            }
            apply_light_map(b.data(), c[0], c[1]);
            g_light_map = saved;
            EXPECT_EQ(memcmp(a.data(), b.data(), a.size()), 0)
                << hour << " at " << c[0] << "," << c[1];
        }
    }
}

TEST_F(SceneTest, AWildCameraOrConditionDrawsButNeverReadsOutsideATable)
{
    g_lighting_on = 1;
    const float cams[][2] = {{1e30f, -1e30f}, {NAN, NAN},    {-5000.0f, 9000.0f}, {INFINITY, 0.0f},
                             {NAN, 462.0f},   {234.0f, NAN}, {-1e9f, 462.0f}};
    const int32_t hours[] = {-7, 99, 19};
    const int32_t weathers[] = {-3, 42, 1};
    int patterns_seen = 0;
    for (int club = 0; club < 40 && patterns_seen != 63; club++)
    {
        m.teams[0].club = club;
        m.teams[0].strength = (uint8_t)(club * 37);
        m.teams[0].style = (uint8_t)(club * 11);
        m.net_flash[0] = NAN;
        m.net_flash[1] = 1e30f;
        m.officials.attention_timer = 1.0f;
        m.officials.attention_x = NAN;
        m.officials.attention_y = -1e20f;
        for (int k = 0; k < 3; k++)
        {
            m.conditions.kickoff_hour = hours[k];
            m.conditions.weather = weathers[k];
            for (const auto& c : cams)
            {
                m.camera_x = c[0];
                m.camera_y = c[1];
                Picture p = draw();
                EXPECT_EQ(p.size(), 320u * 240u);
            }
        }
        patterns_seen |= 1 << g_stadium_cache.theme.mowing_pattern;
    }
    EXPECT_EQ(patterns_seen, 63); // every mowing pattern went through the wild cameras
}

// ---- the cache -----------------------------------------------------------------------------

TEST_F(SceneTest, CacheRebuildsOnlyWhenItsKeyChanges)
{
    StadiumCache* c = build_stadium(&m);
    const StadiumTheme theme = c->theme;
    c->surround = 199; // a mark that a rebuild would wipe
    m.camera_x += 50.0f;
    m.clock = 33.0f;
    build_stadium(&m);
    EXPECT_EQ(c->surround, 199) << "a camera or clock change must not rebuild";

    struct Change
    {
        const char* what;
        void (*apply)(MatchRecord*);
    } changes[] = {
        {"weather", [](MatchRecord* r) { r->conditions.weather = WEATHER_RAINY; }},
        {"hour", [](MatchRecord* r) { r->conditions.kickoff_hour = 20; }},
        {"attendance", [](MatchRecord* r) { r->conditions.attendance = 30; }},
        {"stage", [](MatchRecord* r) { r->competition_stage = 2; }},
        {"lighting", [](MatchRecord*) { g_lighting_on = !g_lighting_on; }},
        {"caption", [](MatchRecord* r) { memcpy(r->feed_caption, "LEAGUE CUP", 11); }},
    };
    for (const Change& ch : changes)
    {
        ch.apply(&m);
        build_stadium(&m);
        EXPECT_NE(c->surround, 199) << ch.what;
        EXPECT_EQ(c->theme.seed, theme.seed) << ch.what;
        EXPECT_EQ(c->theme.tier, theme.tier) << ch.what;
        EXPECT_EQ(c->theme.mowing_pattern, theme.mowing_pattern) << ch.what;
        c->surround = 199;
    }
    // A different home club is a different ground.
    m.teams[0].club = 18;
    build_stadium(&m);
    EXPECT_NE(c->theme.seed, theme.seed);
}

TEST_F(SceneTest, TierByStrengthAndACrowdThinnedByTheAttendance)
{
    const int strengths[][2] = {{69, 0}, {70, 1}, {75, 1}, {76, 2}, {82, 2}, {83, 3}, {99, 3}};
    for (const auto& s : strengths)
    {
        m.teams[0].strength = (uint8_t)s[0];
        StadiumTheme t;
        choose_stadium_theme(&m, &t);
        EXPECT_EQ(t.tier, s[1]) << s[0];
    }
    m.teams[0].strength = 90;
    auto count_far = [&]()
    {
        int n = 0;
        for (int i = 0; i < STADIUM_END_ROWS; i++)
            for (int j = 0; j < STADIUM_END_PLACES; j++)
                n += g_stadium_cache.end_crowd[0][i][j].flags & CROWD_PRESENT;
        return n;
    };
    m.conditions.attendance = 0;
    build_stadium(&m);
    EXPECT_EQ(count_far(), 4 * 54);
    m.conditions.attendance = 50;
    build_stadium(&m);
    EXPECT_GT(count_far(), 4 * 54 * 35 / 100);
    EXPECT_LT(count_far(), 4 * 54 * 65 / 100);
    // Tier 0: one thin row of 28 places, and no side stands.
    m.teams[0].strength = 60;
    m.conditions.attendance = 0;
    build_stadium(&m);
    const int n = count_far();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, 28);
    for (int i = 1; i < STADIUM_END_ROWS; i++)
        EXPECT_EQ(g_stadium_cache.end_crowd[0][i][0].flags, 0);
    EXPECT_EQ(g_stadium_cache.side_crowd[1][5][0][0].flags, 0);
    // The same club, style and kits always give the same ground.
    StadiumTheme a, b;
    choose_stadium_theme(&m, &a);
    choose_stadium_theme(&m, &b);
    EXPECT_EQ(memcmp(&a, &b, sizeof(a)), 0);
}

TEST_F(SceneTest, TreesByDayAtTierZeroAndTowersAfterDark)
{
    // The top-left corner in view: the tree at (56, 38), or the tower at (46, 50).
    m.camera_x = -60.0f;
    m.camera_y = -40.0f;
    const ScreenPoint tree = project_pitch_point(56, 38, 0, m.camera_x, m.camera_y);
    const ScreenPoint tower = project_pitch_point(46, 50, 0, m.camera_x, m.camera_y);
    const ScreenPoint head = project_pitch_point(46, 50, 36, m.camera_x, m.camera_y);
    Picture day = draw();
    EXPECT_EQ(day[(tree.sy - 3) * 320 + tree.sx], 6); // the trunk
    EXPECT_NE(day[(head.sy - 1) * 320 + tower.sx], 255);
    m.conditions.kickoff_hour = 20;
    Picture night = draw();
    // Lighting off: the lamp panel shows its night colour at time 0.
    EXPECT_EQ(night[(head.sy - 1) * 320 + tower.sx], 255);
    EXPECT_EQ(night[(tower.sy - 5) * 320 + tower.sx - 1], 240); // the mast
}

// ---- the channel -----------------------------------------------------------------------------

TEST(TvChannel, PickedByNationCupAndRegion)
{
    MatchRecord m;
    memset(&m, 0, sizeof(m));
    TvChannel ch;
    memcpy(m.nation_code, "ENG", 4);
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "ALBION SPORTS HD");
    EXPECT_EQ(ch.layout, 0);
    const uint8_t albion[8] = {36, 117, 121, 255, 227, 117, 36, 121};
    EXPECT_EQ(memcmp(ch.colours, albion, 8), 0);

    m.competition_stage = 2;
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "CROWN FOOTY UK");
    EXPECT_EQ(ch.layout, 3);

    m.competition_stage = 0;
    memcpy(m.nation_code, "NIR", 4);
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "ULSTER SPORT NI");
    memcpy(m.feed_caption, "IRISH CUP R3", 13);
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "ALBION SPORTS HD");

    memset(m.feed_caption, 0, sizeof(m.feed_caption));
    memcpy(m.nation_code, "XYZ", 4);
    m.teams[0].style = 4; // Asia, no row of its own
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "CRESCENT SPORTS");

    memcpy(m.nation_code, "WLD", 4);
    memcpy(m.teams[0].code, "BRA", 4);
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "SAMBA FUTEBOL BR");

    m.teams[0].style = 6;
    m.competition_stage = 3;
    pick_tv_channel(&m, &ch);
    EXPECT_STREQ(ch.full_name, "TALMY WORLD FEED");
    EXPECT_EQ(ch.layout, 3);

    pick_tv_channel(nullptr, &ch);
    EXPECT_STREQ(ch.full_name, "TALMY WORLD FEED");
    pick_tv_channel(&m, nullptr); // nothing to fill: nothing happens

    for (int i = 0; i < NATION_CHANNEL_COUNT; i++)
    {
        EXPECT_LT(NATION_CHANNELS[i].league, TV_CHANNEL_COUNT);
        EXPECT_LT(NATION_CHANNELS[i].cup, TV_CHANNEL_COUNT);
    }
}

} // namespace

namespace
{

// "-lowram" leaves the 2 MB pair table out; lighting works through the byte
// tables and gives the same picture.
TEST(Lighting, LowRamStartsWithoutThePairTable)
{
    SceneLighting lighting(true);
    free(g_pair_shade_table);
    g_pair_shade_table = nullptr;
    g_light_tables_ready = 0;
    g_no_pair_table = 1;
    init_lighting();
    EXPECT_EQ(g_pair_shade_table, nullptr);
    EXPECT_EQ(g_light_tables_ready, 1);
    EXPECT_EQ(g_lighting.shadow_dx, 2);
    EXPECT_EQ(g_lighting.shadow_dy, 1);
    EXPECT_EQ(g_lighting.shadow_table, g_colour_tables.shade[0][9]);
    g_light_tables_ready = 0;
    g_no_pair_table = 0;
    init_lighting();
    EXPECT_NE(g_pair_shade_table, nullptr);
}

} // namespace
