// The laws in play, staged: slide-tackle fouls with their cards, free kicks
// and penalties; offside judged from the pass snapshot; goals, the bar and
// the posts; the ball out for a throw-in, corner or goal kick.
#include "laws_fixture.h"

#include "match/restarts.h"

// One step of the live ball in every test here; twenty steps make one second, which is why the
// carry loop below allows 20 ticks.
static const float DT = 0.05f;

namespace
{
// The result each staged slide tackle must produce. FAIR means the foul draw missed, so the tackle
// stands; PENALTY is a plain no-card foul whose spot lies in the box.
enum Outcome
{
    FAIR,
    FOUL,
    YELLOW,
    RED_STRAIGHT,
    RED_SECOND_YELLOW,
    PENALTY
};

// One staged slide tackle: the facing, the victim's y and the tackler's earlier bookings pick the
// draws that `state_for` must find.
struct FoulCase
{
    const char* name;
    bool from_behind; // same facing as the victim
    // The box edge sits at y 950, so 950 must give a penalty and 949 a free kick.
    float victim_y;
    // Copied into the tackler's `yellow_cards` before the tackle, so a value of 1 turns the next
    // booking into a second-yellow red.
    int prior_yellows;
    Outcome expect;
};
} // namespace

// Generator states whose draws give the wanted foul: foul draw, the
// from-behind draw (only when facing the same way), injury draw, card draw.
static uint32_t state_for(const FoulCase& c, float foul_chance)
{
    // The predicate peeks at the draws a state would give without consuming them. A result of 0 is
    // treated by the test as "no state found", so callers assert it is non-zero.
    return find_state(
        [&](uint32_t s)
        {
            // Counts the draws in the order the foul code takes them. The from-behind draw is only
            // taken when `from_behind` is set, which shifts the injury and card draws one place
            // later.
            int i = 0;
            float foul = peek_draw(s, i++);
            // A fair case needs only the first draw to miss. For example, with skill 3 a draw of
            // 0.5 is at least 0.46, so no foul is given.
            if (c.expect == FAIR)
                return foul >= foul_chance;
            if (foul >= foul_chance)
                return false;
            bool behind_wanted = c.from_behind;
            // From behind, the second draw must fall under 0.32, or the tackle would be judged as
            // if from the front.
            if (c.from_behind && !(peek_draw(s, i++) < 0.32f))
                return false;
            float injury = peek_draw(s, i++);
            // States whose injury draw falls under the threshold are rejected, so that only the
            // card draw shapes the outcome. The threshold is 0.14 from behind and 0.045 from the
            // front.
            if (injury < (behind_wanted ? 0.14f : 0.045f))
                return false;
            float card = peek_draw(s, i++);
            // Card bands from behind: under 0.045 is a straight red, 0.045 up to 0.38 is a yellow,
            // and 0.38 or more is no card. From the front: under 0.14 is a yellow, and 0.14 or
            // more is no card.
            switch (c.expect)
            {
            case FOUL:
            case PENALTY:
                // A penalty shares the no-card band with a plain foul, so only the victim's y
                // decides between the two.
                return behind_wanted ? card >= 0.38f : card >= 0.14f;
            case YELLOW:
                return behind_wanted ? (card >= 0.045f && card < 0.38f) : card < 0.14f;
            case RED_STRAIGHT:
                return behind_wanted && card < 0.045f;
            case RED_SECOND_YELLOW:
                // Under 0.07 lies inside the front yellow band. With one booking already held,
                // that yellow becomes the second-yellow red.
                return !behind_wanted && card < 0.07f;
            default:
                return false;
            }
        });
}

TEST(Laws, SlideTackleFoulsCardsAndPenalties)
{
    // The last two cases differ only by one unit in y. Together they pin the box edge at exactly
    // 950.
    const FoulCase cases[] = {
        {"fair challenge", true, 500, 0, FAIR},
        {"from the front, no card", false, 500, 0, FOUL},
        {"from behind, booked", true, 500, 0, YELLOW},
        {"from behind, sent off", true, 500, 0, RED_STRAIGHT},
        {"second yellow", false, 500, 1, RED_SECOND_YELLOW},
        {"in the box at its edge", false, 950, 0, PENALTY},
        {"just outside the box", false, 949, 0, FOUL},
    };
    for (const FoulCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s;
        // Home (team 0) defends the box at y >= 950.
        PlayerState* victim = s.on(1, 7, 300, c.victim_y, 0, 1);
        // Full stamina for the victim, so his state cannot vary the outcome between cases.
        victim->stamina = 1.0f;
        // The tackler stands 8 units short of the victim in y. Facing +1 matches the victim's
        // facing, which makes the tackle from behind; -1 makes it from the front.
        PlayerState* tackler = s.on(0, 4, 300, c.victim_y - 8, 0, c.from_behind ? 1.0f : -1.0f);
        // Tackle skill 3 sets the foul chance passed below: 0.58 - 3 * 0.04 = 0.46.
        tackler->skills[SKILL_TK] = 3;
        tackler->slide_timer = 0.3f;
        tackler->yellow_cards = (uint8_t)c.prior_yellows;
        // If the slide reached the ball, no foul could be given, as the next test shows.
        s.ball(600, 200, 0, 0, 0, 0); // well away from the tackler
        uint32_t state = state_for(c, 0.58f - 3 * 0.04f);
        ASSERT_NE(state, 0u);
        // The generator starts at the found state, so the tackle consumes exactly the draws the
        // predicate checked.
        set_rng(state);
        update_live_ball(s.m, DT);

        // The slide ends on contact, whether or not a foul is given.
        EXPECT_EQ(tackler->slide_timer, 0.0f);
        if (c.expect == FAIR)
        {
            EXPECT_EQ(s.m->phase, PHASE_PLAY);
            EXPECT_EQ(tackler->tackles, 1);
            EXPECT_FLOAT_EQ(victim->stagger_timer, 0.28f);
            EXPECT_EQ(s.m->teams[0].fouls, 0);
            continue;
        }
        const StoppageCall& call = s.m->stoppage;
        ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
        EXPECT_EQ(s.m->teams[0].fouls, 1);
        // One foul adds two minutes in the default match; the cap test below checks the limit for
        // other match lengths.
        EXPECT_EQ(s.m->added_minutes, 2);
        EXPECT_EQ(call.restart_team, 1);
        EXPECT_EQ(call.offender_team, 0);
        EXPECT_EQ(call.offender_player, 4);
        EXPECT_EQ(call.victim_player, 7);
        EXPECT_FLOAT_EQ(call.spot_x, 300.0f);
        EXPECT_FLOAT_EQ(call.spot_y, c.victim_y);
        EXPECT_STREQ(s.m->banner, call.headline);
        EXPECT_GT(victim->fallen_timer, 0.0f);
        // Room for the longest detail line built below.
        char name[48];
        switch (c.expect)
        {
        case FOUL:
            EXPECT_EQ(call.kind, STOPPAGE_FOUL);
            EXPECT_EQ(call.restart_phase, PHASE_FREE_KICK);
            EXPECT_STREQ(call.headline, "FOUL CALLED!");
            snprintf(name, sizeof(name), "FOUL BY %s", tackler->name);
            EXPECT_STREQ(call.detail, name);
            EXPECT_EQ(call.card, 0);
            break;
        case YELLOW:
            EXPECT_EQ(call.kind, STOPPAGE_YELLOW);
            EXPECT_STREQ(call.headline, "YELLOW CARD!");
            snprintf(name, sizeof(name), "YELLOW CARD: %s", tackler->name);
            EXPECT_STREQ(call.detail, name);
            EXPECT_EQ(s.m->card.kind, 1);
            EXPECT_EQ(tackler->yellow_cards, 1);
            EXPECT_EQ(s.m->teams[0].yellow_cards, 1);
            EXPECT_EQ(call.replay_class, HIGHLIGHT_CARD);
            break;
        case RED_STRAIGHT:
        case RED_SECOND_YELLOW:
            EXPECT_EQ(call.kind, STOPPAGE_RED);
            EXPECT_STREQ(call.headline, "RED CARD!");
            snprintf(name, sizeof(name), "RED CARD! %s SENT OFF", tackler->name);
            EXPECT_STREQ(call.detail, name);
            EXPECT_EQ(tackler->off_pitch, 1);
            // A straight red records 2 and leaves the bookings at 0. A second yellow records 1 and
            // brings the bookings to 2.
            EXPECT_EQ(tackler->red_card, c.expect == RED_STRAIGHT ? 2 : 1);
            EXPECT_EQ(tackler->yellow_cards, c.expect == RED_STRAIGHT ? 0 : 2);
            EXPECT_EQ(s.m->teams[0].red_cards, 1);
            EXPECT_EQ(s.m->card.kind, 2);
            EXPECT_FLOAT_EQ(s.m->card.timer, 3.6f);
            ASSERT_EQ(s.m->event_count, 1);
            // `%.16s` keeps at most 16 characters of the name, matching the event text.
            snprintf(name, sizeof(name), "RED %.16s", tackler->name);
            EXPECT_STREQ(s.m->events[0].text, name);
            break;
        case PENALTY:
            EXPECT_EQ(call.kind, STOPPAGE_PENALTY);
            EXPECT_EQ(call.restart_phase, PHASE_PENALTY);
            EXPECT_STREQ(call.label, "PENALTY!");
            EXPECT_STREQ(call.headline, "PENALTY AWARDED!");
            EXPECT_EQ(call.replay_class, HIGHLIGHT_PEN);
            break;
        default:
            break;
        }
    }
}

TEST(Laws, NoFoulWhenTheSlideReachesTheBallOrMeetsAKeeper)
{
    StagedMatch s;
    PlayerState* tackler = s.on(0, 4, 300, 492, 0, 1);
    tackler->slide_timer = 0.3f;
    PlayerState* victim = s.on(1, 7, 300, 500, 0, 1);
    // The ball lies 13 from the tackler, within his slide. He takes it, so his slide keeps running
    // and no foul is given.
    s.ball(300, 505, 0, 0, 0, 0); // 13 from the tackler
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->phase, PHASE_PLAY);
    EXPECT_GT(tackler->slide_timer, 0.0f);
    EXPECT_EQ(s.m->ball.owner_team, 0); // the slide took it

    // Keepers take no part; a stunned victim cannot be fouled again.
    StagedMatch k;
    // Facing the top goal, the slider meets the keeper (slot 0, 8 units away) and a staggered
    // team-mate of his. Neither contact may stop play.
    PlayerState* t2 = k.on(0, 4, 394, 108, 0, -1);
    t2->slide_timer = 0.3f;
    k.on(1, 0, 394, 100, 0, 1);
    PlayerState* stunned = k.on(1, 3, 400, 112, 0, -1);
    stunned->stagger_timer = 0.5f;
    k.ball(600, 500, 0, 0, 0, 0);
    update_live_ball(k.m, DT);
    EXPECT_EQ(k.m->phase, PHASE_PLAY);
    EXPECT_GT(t2->slide_timer, 0.0f);
    (void)victim;
}

// Each foul adds time, but the total stops at a cap that grows with the match length.
TEST(Laws, AddedTimeFromFoulsStopsAtItsCap)
{
    struct Case
    {
        int32_t minutes;
        int32_t cap;
    } cases[] = {{1, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 4}};
    FoulCase foul = {"foul", false, 500, 0, FOUL};
    // The state is found once and replayed for every tackle, so each of the six fouls draws the
    // same values.
    uint32_t state = state_for(foul, 0.46f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minutes);
        StagedMatch s(WEATHER_CLEAR, c.minutes);
        // Zeroed so that only the six staged fouls count toward the total.
        s.m->added_minutes = 0;
        for (int i = 0; i < 6; i++)
        {
            // The previous foul left the match in stoppage, so play is reopened before each
            // tackle.
            s.m->phase = PHASE_PLAY;
            PlayerState* v = s.on(1, 7, 300, 500, 0, 1);
            v->stamina = 1.0f;
            PlayerState* t = s.on(0, 4, 300, 492, 0, -1);
            t->skills[SKILL_TK] = 3;
            t->slide_timer = 0.3f;
            s.ball(600, 200, 0, 0, 0, 0);
            set_rng(state);
            update_live_ball(s.m, DT);
            ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
        }
        EXPECT_EQ(s.m->added_minutes, c.cap);
        EXPECT_EQ(s.m->teams[0].fouls, 6);
    }
}

TEST(Laws, OffsideJudgedFromTheSnapshot)
{
    struct Case
    {
        const char* name;
        int toucher_team;
        int toucher;
        bool offside_flag;
        bool tight_flag;
        bool defender_first;
        bool called;
    } cases[] = {
        {"beyond the line at the pass", 0, 9, true, false, false, true},
        {"tight is onside", 0, 9, false, true, false, false},
        {"the passer again", 0, 5, true, false, false, false},
        {"a defender touched it first", 0, 9, true, false, true, false},
        {"an opponent's touch", 1, 9, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s;
        // The snapshot as recorded when the pass was made. The home side passes, the line is at y
        // 320, and the toucher was at y 310 then, beyond the line toward the top goal.
        OffsideSnapshot* o = &s.m->offside;
        o->armed = 1;
        o->passing_team = 0;
        o->line_y = 320.0f;
        o->pass_frame = 17;
        o->frames_total = 240;
        o->mate_x[c.toucher] = 400.0f;
        o->mate_y[c.toucher] = 310.0f;
        o->offside[c.toucher] = c.offside_flag;
        o->tight[c.toucher] = c.tight_flag;
        s.m->ball.last_touch_team = 0;
        // Slot 5 is the passer, so the "passer again" case touches its own pass.
        s.m->ball.last_touch_player = 5;
        if (c.defender_first)
        {
            // A defender's touch disarms the snapshot. He is then freed from the ball and taken
            // off the pitch, so he cannot contest the attacker's touch that follows.
            s.on(1, 3, 404, 340);
            s.ball(404, 340, 0, 0, 0, 0);
            update_live_ball(s.m, DT);
            EXPECT_EQ(o->armed, 0);
            s.m->ball.owner_team = s.m->ball.owner_player = -1;
            s.m->teams[1].players[3].off_pitch = 1;
        }
        // The toucher now stands at (404, 300), which gives the free-kick spot. The replay still
        // shows the snapshot's 310.
        s.on(c.toucher_team, c.toucher, 404, 300);
        s.ball(404, 300, 0, 0, 0, 0);
        update_live_ball(s.m, DT);
        EXPECT_EQ(o->armed, 0);
        if (!c.called)
        {
            EXPECT_EQ(s.m->phase, PHASE_PLAY);
            EXPECT_EQ(s.m->ball.owner_team, c.toucher_team);
            EXPECT_EQ(s.m->ball.owner_player, c.toucher);
            EXPECT_EQ(s.m->teams[0].offsides, 0);
            continue;
        }
        const StoppageCall& call = s.m->stoppage;
        ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
        EXPECT_EQ(call.kind, STOPPAGE_OFFSIDE);
        EXPECT_EQ(call.restart_phase, PHASE_OFFSIDE_FREE_KICK);
        EXPECT_EQ(call.restart_team, 1);
        EXPECT_FLOAT_EQ(call.spot_x, 404.0f);
        EXPECT_FLOAT_EQ(call.spot_y, 300.0f);
        EXPECT_STREQ(call.headline, "OFFSIDE!");
        EXPECT_STREQ(call.detail, s.m->teams[0].players[c.toucher].name);
        EXPECT_EQ(call.replay_class, HIGHLIGHT_OFF);
        EXPECT_EQ(s.m->teams[0].offsides, 1);
        EXPECT_EQ(s.m->officials.flag_signals[0], 1);
        EXPECT_FLOAT_EQ(s.m->officials.flag_timers[0], 3.8f);
        EXPECT_FLOAT_EQ(s.m->offside_replay_line, 320.0f);
        // The attacker's y comes from the snapshot, not from where he touched the ball.
        EXPECT_FLOAT_EQ(s.m->offside_replay_attacker, 310.0f);
        EXPECT_EQ(s.m->offside_replay_slot, 17);
        EXPECT_EQ(s.m->offside_replay_count, 240);
        EXPECT_EQ(s.m->ball.owner_team, -1);
    }
}

TEST(Laws, GoalPostsBarAndTheBallOut)
{
    enum Outcome
    {
        GOAL,
        BAR,
        POST,
        GOAL_KICK,
        CORNER,
        THROW_IN
    };
    struct Case
    {
        const char* name;
        // One tick at vy -200 carries a ball from y 95 to 85, across the top goal line. The height
        // and x decide between goal, bar, post and out.
        float x, y, z, vx, vy;
        int last_touch;
        Outcome expect;
    } cases[] = {
        {"in under the bar", 394, 95, 20, 0, -200, 0, GOAL},
        {"at exactly 28", 394, 95, 28, 0, -200, 0, GOAL},
        {"off the bar at 30", 394, 95, 30, 0, -200, 0, BAR},
        {"over at 34, attackers last", 394, 95, 34, 0, -200, 0, GOAL_KICK},
        {"over at 34, defenders last", 394, 95, 34, 0, -200, 1, CORNER},
        {"off the left post", 340, 95, 10, 0, -200, 0, POST},
        {"off the right post", 449, 95, 10, 0, -200, 0, POST},
        {"wide, attackers last", 300, 95, 5, 0, -200, 0, GOAL_KICK},
        {"wide, defenders last", 500, 95, 5, 0, -200, 1, CORNER},
        {"over the touchline", 85, 500, 0, -200, 0, 0, THROW_IN},
        {"touchline and goal line at once", 85, 95, 0, -200, -200, 0, THROW_IN},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StagedMatch s;
        ASSERT_EQ(s.m->teams[0].attack_dir, -1); // home attacks the top goal
        // A lift that cancels gravity for this tick keeps the height exact.
        s.ball(c.x, c.y, c.z, c.vx, c.vy, c.z > 0.0f ? BALL_GRAVITY * DT : 0.0f);
        s.m->ball.last_touch_team = c.last_touch;
        s.m->ball.last_touch_player = 9;
        s.m->teams[0].shots = 1;
        update_live_ball(s.m, DT);
        const BallState& b = s.m->ball;
        const StoppageCall& call = s.m->stoppage;
        switch (c.expect)
        {
        case GOAL:
            EXPECT_EQ(s.m->teams[0].goals, 1);
            EXPECT_EQ(s.m->phase, PHASE_GOAL_CELEBRATION);
            break;
        case BAR:
            EXPECT_EQ(s.m->phase, PHASE_PLAY);
            // Off the bar, the ball is set back to y 94 and sent back up the pitch, bouncing up at
            // 75.
            EXPECT_EQ(b.y, 94.0f);
            EXPECT_EQ(b.vz, 75.0f);
            EXPECT_GT(b.vy, 130.0f);
            break;
        case POST:
            EXPECT_EQ(s.m->phase, PHASE_PLAY);
            EXPECT_EQ(b.y, 95.0f);
            EXPECT_GT(b.vy, 130.0f);
            // Each post pushes the ball outward: the left post to -38, the right post to +38.
            EXPECT_EQ(b.vx, c.x < 394.0f ? -38.0f : 38.0f);
            break;
        case GOAL_KICK:
            ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
            EXPECT_EQ(call.kind, STOPPAGE_GOAL_KICK);
            EXPECT_EQ(call.restart_team, 1);
            // The goal kick is taken from the centre of the goal area, at (394, 122).
            EXPECT_EQ(call.spot_x, 394.0f);
            EXPECT_EQ(call.spot_y, 122.0f);
            EXPECT_STREQ(call.headline, "GOAL KICK");
            EXPECT_EQ(s.m->officials.flag_signals[0], 5);
            EXPECT_FLOAT_EQ(call.duration, 1.55f);
            break;
        case CORNER:
            ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
            EXPECT_EQ(call.kind, STOPPAGE_CORNER);
            EXPECT_EQ(call.restart_team, 0);
            // The corner spot is on the side the ball went out, at x 90 or x 698.
            EXPECT_EQ(call.spot_x, c.x < 394.0f ? 90.0f : 698.0f);
            EXPECT_EQ(call.spot_y, 98.0f);
            EXPECT_STREQ(call.label, "CORNER KICK");
            EXPECT_EQ(s.m->teams[0].corners, 1);
            EXPECT_EQ(s.m->officials.flag_signals[0], 4);
            break;
        case THROW_IN:
            ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
            EXPECT_EQ(call.kind, STOPPAGE_THROW_IN);
            EXPECT_EQ(call.restart_team, 1);
            EXPECT_EQ(call.spot_x, 88.0f);
            // The throw-in y is held to at least 106. For example, a ball out at y 95 is thrown in
            // from 106.
            EXPECT_EQ(call.spot_y, c.y < 106.0f ? 106.0f : c.y);
            EXPECT_STREQ(call.headline, "THROW-IN");
            EXPECT_STREQ(call.detail, s.m->teams[1].name);
            // The flag at index 0 signals throw-ins in the top half (spot y under 582); index 1
            // signals the rest.
            EXPECT_EQ(s.m->officials.flag_signals[call.spot_y < 582.0f ? 0 : 1], 3);
            break;
        }
    }
}

TEST(Laws, BallAtTheFeetCarriedOverTheLineBesideAPostIsOut)
{
    // An away defender stands beside his right post, pushed up to his goal
    // line, facing out of the pitch with the ball at his feet: he carries
    // it over the line. It is out, not set back in front of the line by the
    // post tick after tick, out of every opponent's reach.
    {
        StagedMatch s;
        ASSERT_EQ(s.m->teams[1].attack_dir, 1); // away defends the goal at y 92
        s.on(1, 3, 448, 94, 0, -1);
        s.m->ball.owner_team = 1;
        s.m->ball.owner_player = 3;
        s.m->ball.last_touch_team = 1;
        s.m->ball.last_touch_player = 3;
        s.ball(448, 94, 0, 0, 0, 0);
        // Up to one second for the carry to cross the line. The loop stops as soon as the phase
        // leaves play.
        for (int i = 0; i < 20 && s.m->phase == PHASE_PLAY; i++)
            update_live_ball(s.m, DT);
        ASSERT_EQ(s.m->phase, PHASE_STOPPAGE);
        EXPECT_EQ(s.m->stoppage.kind, STOPPAGE_CORNER);
        // The away defender carried it over his own goal line, so home takes the corner.
        EXPECT_EQ(s.m->stoppage.restart_team, 0);
    }

    // Struck at the same post, the ball still comes back off it.
    StagedMatch s;
    // The same post at x 448 still turns back a struck ball, so the carry rule does not change
    // rebounds.
    s.ball(448, 95, 10, 0, -200, BALL_GRAVITY * DT);
    s.m->ball.last_touch_team = 0;
    s.m->ball.last_touch_player = 9;
    update_live_ball(s.m, DT);
    EXPECT_EQ(s.m->phase, PHASE_PLAY);
    EXPECT_EQ(s.m->ball.y, 95.0f);
    EXPECT_GT(s.m->ball.vy, 130.0f);
}
