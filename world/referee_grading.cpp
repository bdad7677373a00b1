// The assessor's grade of a refereed match and the career's week after it.
// Grades are single precision and compared with single-precision constants,
// so a grade capped at exactly 8.2 still reaches the 8.2 band.
#include "world/referee_grading.h"
#include "world/career_results.h"
#include "match/match_record.h"
#include "platform/clamp.h"
#include <stdio.h>
#include <string.h>

LicenceTier licence_tier(int points)
{
    if (points >= 400)
        return LICENCE_ELITE;
    if (points >= 280)
        return LICENCE_CONTINENTAL;
    if (points >= 180)
        return LICENCE_NATIONAL;
    if (points >= 80)
        return LICENCE_REGIONAL;
    return LICENCE_PROBATION;
}

const char* licence_title(int points)
{
    static const char* const k_titles[5] = {"PROBATION", "REGIONAL REF", "NATIONAL REF",
                                            "CONTINENTAL", "ELITE REF"};
    return k_titles[licence_tier(points)];
}

void grade_referee_match(MatchRecord* m)
{
    // Only referee-mode records not yet graded are touched. The graded flag set at the end turns
    // any later call on the same record into a no-op.
    if (!m || !m->referee_mode || m->graded)
        return;
    // With no samples the rates default to 0.75 correct and zero top and far. That lands in the +2
    // points band below and passes the 0.55 threshold for the clean-match bonus.
    float ok = 0.75f, top = 0.0f, far = 0.0f;
    if (m->samples_total >= 1)
    {
        float n = (float)m->samples_total;
        ok = (float)m->samples_ok / n;
        top = (float)m->samples_top / n;
        far = (float)m->samples_far / n;
    }
    // The stored count is clamped to the array size before the loop indexes the assessment
    // entries.
    int entries = clamp_i32(m->assessment_count, 0, MATCH_ASSESSMENTS);
    float grade = 7.2f;
    int sum = 0;
    for (int i = 0; i < entries; i++)
    {
        grade += 0.065f * (float)m->assessment[i].points;
        sum += m->assessment[i].points;
    }
    // Below 0.65 correct the shortfall is weighted more steeply. For example, ok 0.80 with top
    // 0.20 gives 0.15 x 3.2 + 0.11 = 0.59, and ok 0.50 with top 0 gives -0.57. The next line holds
    // the term to -2.4..1.4.
    float term = ok < 0.65f ? (ok - 0.65f) * 3.8f + top * 0.35f : (ok - 0.65f) * 3.2f + top * 0.55f;
    term = term < -2.4f ? -2.4f : (term > 1.4f ? 1.4f : term);
    grade += term;
    if (m->officials.heat > 75.0f)
        grade -= 0.4f;
    // Watching from afar caps what the assessor can credit.
    if (far > 0.55f)
        grade = grade > 6.8f ? 6.8f : grade;
    else if (far > 0.35f)
        grade = grade > 8.2f ? 8.2f : grade;
    // Applied after the distance caps, so the stored grade always lies in 1..10.
    grade = grade < 1.0f ? 1.0f : (grade > 10.0f ? 10.0f : grade);

    // Points are worked out apart from the grade: the raw assessment sum, plus the clean-match and
    // correct-rate bands below.
    int points = sum;
    if (m->assessment_wrong == 0 && m->assessment_missed == 0 && ok >= 0.55f)
        points += 6;
    if (ok >= 0.8f)
        points += 5;
    else if (ok >= 0.68f)
        points += 2;
    else if (ok >= 0.48f)
        points += 0;
    else if (ok >= 0.3f)
        points -= 5;
    else
        points -= 10;
    // Integer scaling truncates toward zero, so 20 becomes 25 and -10 becomes -12. It runs before
    // the final clamp to -40..35.
    if (m->assignment_tier > 2)
        points = points * 5 / 4;

    // Grade and delta live on the record. apply_referee_match reads them from there, not from a
    // return value.
    m->graded = 1;
    m->match_grade = grade;
    m->points_delta = clamp_i32(points, -40, 35);
}

// A week of rest for a club that did not play.
static void rest_club(Club* club)
{
    // One week for each player: injury and ban counters drop by one, and condition regains 22 up
    // to 100 (60 becomes 82, 85 becomes 100).
    for (int s = 0; s < SQUAD_SIZE; s++)
    {
        SquadPlayer& p = club->players[s];
        if (p.injury > 0)
            p.injury--;
        if (p.ban > 0)
            p.ban--;
        if (p.condition < 100)
            p.condition = (uint8_t)(p.condition + 22 > 100 ? 100 : p.condition + 22);
    }
}

static int trust_change(float grade, int wrong, int missed, int var_reviews)
{
    int calm = var_reviews > 0 && wrong == 0; // the monitor backed him up
    // A match with no wrong and no missed call reaches the top band whatever the grade. In every
    // band, calm is worth two more than not calm.
    if (grade >= 8.2f || (wrong == 0 && missed == 0))
        return calm ? 6 : 4;
    if (grade >= 6.8f)
        return calm ? 3 : 1;
    if (grade >= 5.5f)
        return calm ? 0 : -2;
    return calm ? -4 : -6;
}

// Mean grade times ten, rounded half up. For example, 29.0 over 4 matches is 7.25, which gives 73.
// With no matches it gives 75.
static int average_x10(float sum, int matches)
{
    if (matches <= 0)
        return 75;
    return (int)(sum / (float)matches * 10.0f + 0.5f);
}

// A season line keeps each counter in one byte: a count beyond it shows the most it holds.
static uint8_t count_byte(int n)
{
    return (uint8_t)(n > 255 ? 255 : n);
}

static void end_season(RefCareer* c, WorldDb* db)
{
    // The history line is written only while there is room. The season counters below are reset
    // either way.
    if (c->history_count >= 0 && c->history_count < REF_MAX_HISTORY)
    {
        RefSeasonLine& l = c->history[c->history_count++];
        // Zeroing leaves the pad byte at 0, which check_career requires of every history line. The
        // four-character limit below always leaves the field's last byte as a terminator.
        memset(&l, 0, sizeof(l));
        int avg = average_x10(c->season_grade_sum, c->season_matches);
        l.year = (int16_t)c->year;
        l.season = (uint8_t)c->season;
        l.matches = count_byte(c->season_matches);
        l.right = count_byte(c->season_right);
        l.wrong = count_byte(c->season_wrong);
        l.missed = count_byte(c->season_missed);
        l.yellows = count_byte(c->season_yellows);
        l.reds = count_byte(c->season_reds);
        l.badge = (uint8_t)c->badge;
        l.average_x10 = (int16_t)avg;
        l.home_points = (int16_t)c->points[clamp_i32(c->home_region, 0, REF_REGIONS - 1)];
        l.world_points = (int16_t)c->world_points;
        // The search starts at region 0 and moves only on a strictly higher total, so ties go to
        // the lower index.
        int best = 0;
        for (int r = 1; r < REF_REGIONS; r++)
            if (c->points[r] > c->points[best])
                best = r;
        snprintf(l.region_code, sizeof(l.region_code), "%.4s", ref_region_code(db, best, "UEFA"));
        if (avg > c->best_season_x10)
        {
            c->best_season_x10 = avg;
            c->best_season_year = c->year;
        }
    }
    c->season_matches = 0;
    c->season_right = 0;
    c->season_wrong = 0;
    c->season_missed = 0;
    c->season_yellows = 0;
    c->season_reds = 0;
    c->season_grade_sum = 0.0f;
    // Before the last season, the career moves to match 1 of the next season at a fixed start date
    // with full fitness. Because match is 1, apply_referee_match does not advance that date again.
    if (c->season < REF_SEASONS)
    {
        c->match = 1;
        c->season++;
        c->year++;
        c->date_year = c->year;
        c->date_month = 8;
        c->date_day = 15;
        c->fitness = 100;
        // Off-season for every club in the world: full condition, cautions and bans cleared, and
        // injuries shortened by four (6 becomes 2, 3 becomes 0).
        for (int i = 0; i < db->club_count; i++)
            for (int s = 0; s < SQUAD_SIZE; s++)
            {
                SquadPlayer& p = db->clubs[i].players[s];
                p.condition = 100;
                p.cautions = 0;
                p.ban = 0;
                p.injury = (uint8_t)(p.injury > 4 ? p.injury - 4 : 0);
            }
    }
    else
    {
        // After the last season the career retires. Match is held at REF_SEASON_MATCHES, inside
        // the 1..REF_SEASON_MATCHES range that check_career accepts.
        c->retired = 1;
        c->match = REF_SEASON_MATCHES;
    }
}

void apply_referee_match(RefCareer* c, WorldDb* db, MatchRecord* m)
{
    if (!c || !db || !m || !m->referee_mode)
        return;
    // A record graded earlier is not regraded. The grade and delta already stored on it are used.
    grade_referee_match(m);
    if (!m->graded)
        return;
    float grade = m->match_grade;
    int delta = m->points_delta;
    int tier = m->assignment_tier;

    int injuries = 0, bans = 0;
    apply_match_condition(m, &injuries, &bans);
    c->career_injuries += injuries;
    c->career_bans += bans;

    // Every club except the two that played gets a week's rest.
    for (int i = 0; i < db->club_count; i++)
        if (i != m->teams[0].club && i != m->teams[1].club)
            rest_club(&db->clubs[i]);

    // For example, tier 3 with ref_energy 0.8 gives 18 - 9 + 80 = 89. The result is held to
    // 65..100, the range the save loader checks.
    c->fitness = clamp_i32(18 - 3 * tier + (int)(100.0f * m->officials.ref_energy), 65, 100);

    int right = m->assessment_right, wrong = m->assessment_wrong, missed = m->assessment_missed;
    int yellows = m->teams[0].yellow_cards + m->teams[1].yellow_cards;
    int reds = m->teams[0].red_cards + m->teams[1].red_cards;
    c->career_matches++;
    c->season_matches++;
    c->career_right += right;
    c->season_right += right;
    c->career_wrong += wrong;
    c->season_wrong += wrong;
    c->career_missed += missed;
    c->season_missed += missed;
    c->career_yellows += yellows;
    c->season_yellows += yellows;
    c->career_reds += reds;
    c->season_reds += reds;
    c->grade_sum += grade;
    c->season_grade_sum += grade;
    // Rounded to tenths for the best-grade record, e.g. 7.46 becomes 75.
    int grade_x10 = (int)(grade * 10.0f + 0.5f);
    if (grade_x10 > c->best_grade_x10)
        c->best_grade_x10 = grade_x10;
    if (yellows + reds > c->most_cards)
        c->most_cards = yellows + reds;
    if (wrong == 0 && missed == 0)
        c->perfect_matches++;

    // Held to 10..100, the range check_career accepts.
    c->trust = clamp_i32(c->trust + trust_change(grade, wrong, missed, m->var_reviews), 10, 100);

    int region = m->assignment_region;
    // An assignment region outside 0..REF_REGIONS-1 credits the world points instead, and the same
    // test picks the match counter below. The before and after totals stay on the record for the
    // status line.
    int* pts = (region >= 0 && region < REF_REGIONS) ? &c->points[region] : &c->world_points;
    m->points_before = *pts;
    *pts = clamp_i32(*pts + delta, 0, REF_POINTS_MAX);
    m->points_after = *pts;
    if (region >= 0 && region < REF_REGIONS)
        c->region_matches[region]++;
    else
        c->world_matches++;

    // Finds the two highest regional totals, with negative totals counted as 0.
    int top = 0, second = 0;
    for (int r = 0; r < REF_REGIONS; r++)
    {
        int p = c->points[r] > 0 ? c->points[r] : 0;
        if (p > top)
        {
            second = top;
            top = p;
        }
        else if (p > second)
            second = p;
    }
    // The badge is revoked below 240 and granted once when the top region has at least 320 and the
    // top two sum to at least 440 (330 + 120 qualifies). Granting it lifts world points to at
    // least 100. Between 240 and 320 the current status stays.
    if (top < 240)
        c->badge = 0;
    else if (top >= 320 && top + second >= 440 && !c->badge)
    {
        c->badge = 1;
        if (c->world_points < 100)
            c->world_points = 100;
    }
    if (top > c->peak_points)
        c->peak_points = top;
    if (c->world_points > c->peak_world_points)
        c->peak_world_points = c->world_points;

    // end_season resets match to 1 or, on retirement, holds it at the season's last match.
    c->match++;
    if (c->match > REF_SEASON_MATCHES)
        end_season(c, db);

    char line1[96], line2[96];
    // %+d always prints the delta's sign, e.g. +7 or -3.
    snprintf(line1, sizeof(line1), "%s GRADE %.1f/10 (%+d PTS -> %d)",
             ref_region_code(db, region, "FIFA"), grade, delta, m->points_after);
    // Any ban or injury replaces the assessor message with the fallout line. Otherwise the delta
    // picks praise at 12 or more, solid at 0 or more, and criticism below 0.
    if (bans == 0 && injuries == 0)
        snprintf(line2, sizeof(line2), "%s",
                 delta >= 12  ? "ASSESSOR PRAISE: COMMANDING DISPLAY!"
                 : delta >= 0 ? "SOLID PERFORMANCE UNDER PRESSURE"
                              : "CRITICISM OVER KEY CALLS - PTS LOST!");
    else
        snprintf(line2, sizeof(line2), "FALLOUT: %d BAN(S)  %d INJURY  FIT:%d%%", bans, injuries,
                 c->fitness);
    ref_status(c, line1, line2);
    ref_news(c, NEWS_MATCH, c->status[0]);

    // When a new season has just begun, end_season has already set the date, so it is not moved
    // here.
    if (c->match != 1)
        advance_date(&c->date_year, &c->date_month, &c->date_day, 21);
    build_assignment_board(c, db);
}
