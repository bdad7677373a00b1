// The player body: run, turn, skid, slide, fall, get-up, jumps and contacts.
#include "match_fixture.h"

#include <string.h>

#include "match/player_body.h"

// A grounded midfielder with every skill at 4, full balance and stamina and unit body scales,
// facing +x; only the velocity varies between callers.
static PlayerState runner(float vx, float vy)
{
    PlayerState p{};
    for (int i = 0; i < SKILL_COUNT; i++)
        p.skills[i] = 4;
    p.x = 394.0f;
    p.y = 582.0f;
    p.vx = vx;
    p.vy = vy;
    p.facing_x = 1.0f;
    p.balance = 1.0f;
    p.stamina = 1.0f;
    p.height_scale = 1.0f;
    p.build_scale = 1.0f;
    p.role = ROLE_MD;
    return p;
}

TEST(PlayerBody, RunsUpToTheWantedSpeedAndFacesTheRun)
{
    PlayerState p = runner(0.0f, 0.0f);
    p.facing_x = 1.0f;
    for (int i = 0; i < 120; i++)
        steer_player(&p, 0.0f, 120.0f, 400.0f, WEATHER_CLEAR, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(p.vy, 120.0f);
    EXPECT_NEAR(p.facing_y, 1.0f, 1e-3f);
    EXPECT_NEAR(p.facing_x * p.facing_x + p.facing_y * p.facing_y, 1.0f, 1e-5f);
    EXPECT_GT(p.stride, 0.0f);
    // The run blend scales speed against 132, so a run at 120 gives about 0.91.
    EXPECT_NEAR(p.run_blend, 120.0f / 132.0f, 0.01f);
    EXPECT_NEAR(p.forward_speed, 120.0f, 0.2f);
    EXPECT_NEAR(p.side_speed, 0.0f, 0.5f);
    EXPECT_GT(p.y, 582.0f);
    pick_animation_state(&p);
    EXPECT_EQ(p.anim, ANIM_RUN);

    // Below a speed of 10 a player keeps his facing and his stride.
    PlayerState q = runner(0.0f, 0.0f);
    q.facing_x = 0.0f;
    q.facing_y = -1.0f;
    // Speed 9 is under the threshold of 10, so the facing and stride stay as they were.
    steer_player(&q, 9.0f, 0.0f, 1000.0f, WEATHER_CLEAR, 0.02f);
    EXPECT_EQ(q.facing_y, -1.0f);
    EXPECT_EQ(q.stride, 0.0f);
}

TEST(PlayerBody, BrakingAndReversalsSkid)
{
    // A stop from above 68 brakes and skids for 0.14 s; from below it does not.
    PlayerState p = runner(100.0f, 0.0f);
    steer_player(&p, 0.0f, 0.0f, 300.0f, WEATHER_CLEAR, 0.02f);
    EXPECT_EQ(p.skid_timer, 0.14f);
    PlayerState slow = runner(60.0f, 0.0f);
    steer_player(&slow, 0.0f, 0.0f, 300.0f, WEATHER_CLEAR, 0.02f);
    EXPECT_EQ(slow.skid_timer, 0.0f);

    struct Case
    {
        int32_t weather;
        float skid;
    } cases[] = {{WEATHER_CLEAR, 0.18f},
                 {WEATHER_RAINY, 0.25f},
                 {WEATHER_SNOWY, 0.25f},
                 {WEATHER_HOT, 0.18f}};
    for (const Case& c : cases)
    {
        PlayerState r = runner(100.0f, 0.0f);
        steer_player(&r, -100.0f, 0.0f, 300.0f, c.weather, 0.02f);
        EXPECT_EQ(r.skid_timer, c.skid) << c.weather;
        // A skid already running is not restarted.
        r.skid_timer = 0.05f;
        r.vx = 100.0f;
        steer_player(&r, -100.0f, 0.0f, 300.0f, c.weather, 0.02f);
        EXPECT_EQ(r.skid_timer, 0.05f);
    }

    // The skid shows while he is still moving; the body counts it down.
    PlayerState s = runner(100.0f, 0.0f);
    steer_player(&s, 0.0f, 0.0f, 300.0f, WEATHER_CLEAR, 0.02f);
    pick_animation_state(&s);
    EXPECT_EQ(s.anim, ANIM_SKID);
    // Ten ticks of 0.02 s is 0.2 s, past the 0.14 s skid, so the timer must settle at zero rather
    // than go negative.
    for (int i = 0; i < 10; i++)
        update_player_body(nullptr, &s, 0.02f);
    EXPECT_EQ(s.skid_timer, 0.0f);
}

TEST(PlayerBody, SlideThenGetUp)
{
    struct Case
    {
        int32_t weather;
        float speed, time;
    } cases[] = {{WEATHER_CLEAR, 220.0f, 0.34f},
                 {WEATHER_RAINY, 255.0f, 0.39f},
                 {WEATHER_SNOWY, 185.0f, 0.34f}};
    for (const Case& c : cases)
    {
        // The slide's body update here gets a real match with the weather set; the other tests
        // pass nullptr.
        FallbackWorld w;
        setup_cpu_match(&g_match, &w.db, 5, 0);
        g_match.conditions.weather = c.weather;
        PlayerState p = runner(40.0f, 0.0f);
        p.facing_x = 0.0f;
        p.facing_y = 2.0f; // normalised by the slide
        // The runner's sideways 40 comes out as 10, and the slide speed along the facing depends
        // on the weather: rain slides faster and longer, snow slower.
        start_slide_tackle(&p, c.weather);
        EXPECT_EQ(p.slide_timer, c.time);
        EXPECT_FLOAT_EQ(p.vy, c.speed);
        EXPECT_FLOAT_EQ(p.vx, 10.0f);
        EXPECT_FLOAT_EQ(p.lean_y, -0.85f);
        EXPECT_EQ(p.anim, ANIM_SLIDE);
        float y0 = p.y;
        int ticks = 0;
        while (p.slide_timer > 0.0f && ticks < 100)
        {
            update_player_body(&g_match, &p, 0.01f);
            ticks++;
        }
        EXPECT_NEAR(ticks * 0.01f, c.time, 0.011f);
        // He must cover at least 0.15 s worth of his starting slide speed.
        EXPECT_GT(p.y - y0, c.speed * 0.15f);
        EXPECT_EQ(p.getup_timer, 0.3f);
        EXPECT_EQ(p.getup_duration, 0.3f);
        EXPECT_EQ(p.fell_forward, 1);
        EXPECT_EQ(p.anim, ANIM_GETTING_UP);
        ticks = 0;
        while (p.getup_timer > 0.0f && ticks < 100)
        {
            update_player_body(&g_match, &p, 0.01f);
            ticks++;
        }
        EXPECT_NEAR(ticks * 0.01f, 0.3f, 0.011f);
        EXPECT_EQ(p.balance, 0.95f);
        EXPECT_EQ(p.landing_squash, 0.22f);
    }
}

TEST(PlayerBody, FallAndGetUp)
{
    PlayerState p = runner(0.0f, 0.0f);
    p.facing_x = 0.0f;
    p.facing_y = 1.0f;
    p.slide_timer = 0.2f;
    // A push of (0, 3) along his facing (0, 1) is treated as a direction: the velocity comes out
    // at the given 80, not 240.
    knock_down(&p, 0.0f, 3.0f, 80.0f, 0.44f, 36.0f, 9);
    EXPECT_EQ(p.fell_forward, 1); // pushed the way he faced
    EXPECT_FLOAT_EQ(p.vy, 80.0f);
    EXPECT_EQ(p.vz, 36.0f);
    EXPECT_EQ(p.balance, 0.0f);
    EXPECT_EQ(p.slide_timer, 0.0f);
    EXPECT_EQ(p.fallen_timer, 0.44f);
    // The contact guard runs 0.6 s beyond the 0.44 s fall.
    EXPECT_FLOAT_EQ(p.contact_guard_timer, 1.04f);
    EXPECT_FLOAT_EQ(p.lean_y, 0.95f);
    EXPECT_EQ(p.anim, ANIM_FALLEN);

    PlayerState back = runner(0.0f, 0.0f);
    // A push against his facing of +x makes him fall backward (0); the same push with 2 as the
    // last argument gives 2.
    knock_down(&back, -1.0f, 0.0f, 80.0f, 0.44f, 0.0f, 9);
    EXPECT_EQ(back.fell_forward, 0);
    knock_down(&back, -1.0f, 0.0f, 80.0f, 0.44f, 0.0f, 2);
    EXPECT_EQ(back.fell_forward, 2);
    // No direction: he falls the way he faces.
    knock_down(&back, 0.0f, 0.0f, 50.0f, 0.44f, 0.0f, 9);
    EXPECT_FLOAT_EQ(back.vx, 50.0f);

    // Down, damped, then up over 0.42 s with his balance back.
    float t = 0.0f;
    while (p.fallen_timer > 0.0f && t < 2.0f)
    {
        update_player_body(nullptr, &p, 0.01f);
        t += 0.01f;
        if (p.fallen_timer > 0.0f)
        {
            EXPECT_EQ(p.anim, ANIM_FALLEN);
        }
    }
    // The fall lasts its 0.44 s, and then a 0.42 s get-up begins with balance at 0.55 and the
    // slide velocity damped below a fifth of 80.
    EXPECT_NEAR(t, 0.44f, 0.011f);
    EXPECT_EQ(p.getup_timer, 0.42f);
    EXPECT_EQ(p.balance, 0.55f);
    EXPECT_LT(fabsf(p.vy), 80.0f * 0.2f);
    while (p.getup_timer > 0.0f && t < 3.0f)
    {
        update_player_body(nullptr, &p, 0.01f);
        t += 0.01f;
    }
    EXPECT_EQ(p.balance, 0.95f);
    update_player_body(nullptr, &p, 0.01f);
    EXPECT_GT(p.balance, 0.95f); // recovering by CT x 0.08 + 1.42 a second
}

TEST(PlayerBody, JumpAndLanding)
{
    struct Case
    {
        float vz;
        bool squash;
    } cases[] = {{30.0f, false}, {120.0f, true}, {400.0f, true}};
    for (const Case& c : cases)
    {
        PlayerState p = runner(0.0f, 0.0f);
        p.vz = c.vz;
        float peak = 0.0f, landing_vz = 0.0f;
        // The loop runs until he is back on the ground and still; 2000 ticks of 0.005 s gives 10 s
        // of headroom.
        for (int i = 0; i < 2000 && (p.z > 0.0f || p.vz != 0.0f); i++)
        {
            landing_vz = p.vz;
            update_player_body(nullptr, &p, 0.005f);
            peak = fmaxf(peak, p.z);
            // Above 2.2 off the ground he must show as airborne.
            if (p.z > 2.2f)
            {
                EXPECT_EQ(p.anim, ANIM_AIRBORNE);
            }
        }
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(p.vz, 0.0f);
        // A peak of vz squared over 820 means gravity of 410; a jump at 120 should top out near
        // 17.6.
        EXPECT_NEAR(peak, c.vz * c.vz / 820.0f, c.vz * 0.01f);
        if (c.squash)
        {
            // The squash is the landing speed plus one tick of gravity over 165, held between 0.18
            // and 0.85; a jump at 120 lands near -120 and gives (120 + 2.05) / 165 = 0.74, while
            // one at 400 is capped at 0.85.
            EXPECT_NEAR(p.landing_squash,
                        fminf(fmaxf((-landing_vz + 410.0f * 0.005f) / 165.0f, 0.18f), 0.85f),
                        0.02f);
        }
        else
        {
            // A jump at 30 would give about 0.19 by the formula above, yet it leaves no squash at
            // all.
            EXPECT_EQ(p.landing_squash, 0.0f);
        }
    }
}

TEST(PlayerBody, ContactsSeparateAndCharge)
{
    FallbackWorld w;
    setup_cpu_match(&g_match, &w.db, 5, 0);
    MatchRecord& m = g_match;
    // With everybody off the pitch, only the pair set up in each block can touch.
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < 11; s++)
            m.teams[t].players[s].off_pitch = 1;

    // Team-mates overlap-correct by 0.42 of the overlap and never charge.
    PlayerState& a = m.teams[0].players[5];
    PlayerState& b = m.teams[0].players[6];
    a = runner(100.0f, 0.0f);
    b = runner(-100.0f, 0.0f);
    b.x = a.x + 6.4f;
    resolve_player_contacts(&m);
    // 6.4 apart against a contact distance of 12.4 is an overlap of 6, so team-mates part by 0.42
    // x 6 = 2.52 with their velocity and balance untouched.
    EXPECT_NEAR(b.x - a.x, 6.4f + 0.42f * 6.0f, 1e-4f);
    EXPECT_EQ(a.vx, 100.0f);
    EXPECT_EQ(a.balance, 1.0f);
    a.off_pitch = 1;
    b.off_pitch = 1;

    // Opponents closing fast: pushed apart, slowed, off balance; the weaker
    // man at no balance goes down when the closing speed passes 82.
    PlayerState& h = m.teams[0].players[7];
    PlayerState& v = m.teams[1].players[7];
    h = runner(90.0f, 0.0f);
    v = runner(-90.0f, 0.0f);
    // Again an overlap of 4.4, closing at 180, well above 82; opponents part by the larger share
    // of 0.62.
    v.x = h.x + 8.0f;
    v.balance = 0.1f;
    v.contact_guard_timer = 0.0f;
    m.ball.owner_team = 1;
    m.ball.owner_player = 7;
    resolve_player_contacts(&m);
    EXPECT_NEAR(v.x - h.x, 8.0f + 0.62f * 4.4f, 1e-4f);
    EXPECT_LT(h.vx, 90.0f);
    EXPECT_LT(h.balance, 1.0f);
    // The charger gets a 0.44 s guard, which the second charge below relies on.
    EXPECT_EQ(h.contact_guard_timer, 0.44f);
    EXPECT_GT(v.fallen_timer, 0.0f);
    EXPECT_EQ(v.anim, ANIM_FALLEN);
    EXPECT_GT(v.vx, 0.0f);            // away from the charger
    EXPECT_EQ(m.ball.owner_team, -1); // knocked loose
    EXPECT_EQ(v.touch_cooldown, 0.28f);
    EXPECT_GT(m.officials.attention_timer, 0.0f);

    // A second charge within the guard costs no balance.
    float balance = h.balance;
    h.vx = 90.0f;
    h.x = v.x - 8.0f;
    v.fallen_timer = 0.0f;
    v.getup_timer = 0.0f;
    v.vx = -90.0f;
    resolve_player_contacts(&m);
    EXPECT_EQ(h.balance, balance);

    // A goalkeeper is separated but never charged.
    PlayerState& k = m.teams[1].players[0];
    k = runner(-90.0f, 0.0f);
    k.off_pitch = 0;
    h = runner(90.0f, 0.0f);
    v.off_pitch = 1;
    k.x = h.x + 8.0f;
    resolve_player_contacts(&m);
    EXPECT_EQ(h.vx, 90.0f);
    EXPECT_EQ(k.balance, 1.0f);
    EXPECT_NEAR(k.x - h.x, 8.0f + 0.62f * 4.4f, 1e-4f);
}

TEST(PlayerBody, BodyScalesBelongToThePlayer)
{
    PlayerState a = runner(0.0f, 0.0f);
    strcpy(a.name, "K. Ostrava");
    a.number = 9;
    a.role = ROLE_FW;
    a.skills[SKILL_HD] = 7;
    PlayerState b = a;
    b.x = 100.0f;
    b.stamina = 0.3f;
    // Position and stamina differ between a and b, but the scales still match, so the scales
    // follow from the player's identity alone.
    derive_body_scale(&a);
    derive_body_scale(&b);
    EXPECT_EQ(a.height_scale, b.height_scale);
    EXPECT_EQ(a.build_scale, b.build_scale);

    // Over many names every scale stays in its range.
    for (int n = 0; n < 300; n++)
    {
        PlayerState p = runner(0.0f, 0.0f);
        snprintf(p.name, sizeof(p.name), "Player %d", n);
        p.number = (uint8_t)(n % 99 + 1);
        p.role = (uint8_t)(n % 4);
        for (int s = 0; s < SKILL_COUNT; s++)
            p.skills[s] = (uint8_t)(1 + (n + s) % 7);
        derive_body_scale(&p);
        ASSERT_GE(p.height_scale, 0.9f);
        ASSERT_LE(p.height_scale, 1.1f);
        ASSERT_GE(p.build_scale, 0.84f);
        ASSERT_LE(p.build_scale, 1.18f);
    }

    // A substitute's body starts fresh.
    PlayerState s = a;
    s.z = 5.0f;
    s.fallen_timer = 1.0f;
    s.balance = 0.2f;
    s.anim = ANIM_FALLEN;
    s.fell_forward = 2;
    s.height_scale = 0.0f;
    // Besides clearing the fall, the reset derives the body scales again, restoring the zeroed
    // height to a's value.
    reset_player_anim(&s);
    EXPECT_EQ(s.z, 0.0f);
    EXPECT_EQ(s.fallen_timer, 0.0f);
    EXPECT_EQ(s.balance, 1.0f);
    EXPECT_EQ(s.anim, ANIM_IDLE);
    EXPECT_EQ(s.fell_forward, 0);
    EXPECT_EQ(s.height_scale, a.height_scale);
}

TEST(PlayerBody, TurningTowardPoints)
{
    PlayerState p = runner(0.0f, 0.0f);
    // Targets closer than 2 are ignored, so the facing stays at +x.
    turn_towards_point(&p, p.x + 1.0f, p.y + 1.0f, 10.0f, 0.05f); // within 2: nothing
    EXPECT_EQ(p.facing_x, 1.0f);
    // A rate of 40 over 0.05 s turns him fully in one call.
    turn_towards_point(&p, p.x, p.y + 100.0f, 40.0f, 0.05f); // fraction 1: all the way
    EXPECT_NEAR(p.facing_y, 1.0f, 1e-6f);

    // An attacker toward y 92 never quite turns his back on that goal.
    PlayerState q = runner(0.0f, 0.0f);
    q.facing_x = 0.0f;
    q.facing_y = -1.0f;
    // Attacking toward y 92 (-1), a point straight behind him leaves his facing at -1.
    for (int i = 0; i < 100; i++)
        face_towards_point(&q, q.x, q.y + 300.0f, -1, 0.05f);
    EXPECT_NEAR(q.facing_y, -1.0f, 1e-5f);
    for (int i = 0; i < 100; i++)
        face_towards_point(&q, q.x + 300.0f, q.y, -1, 0.05f);
    // Sideways, he settles on the direction (1, -0.42) normalised, a facing_y of about -0.387.
    EXPECT_NEAR(q.facing_y, -0.42f / sqrtf(1.0f + 0.42f * 0.42f), 1e-4f);
    for (int i = 0; i < 100; i++)
        face_towards_point(&q, q.x + 1.0f, q.y + 1.0f, 1, 0.05f);
    EXPECT_NEAR(q.facing_y, 1.0f, 1e-4f);
}
