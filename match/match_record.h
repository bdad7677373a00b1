// match_record.h -- the live match: one static record, g_match.
//
// Every function of the match takes a pointer to it; the tick steps it once
// per rendered frame, the presentation reads it and writes only the replay
// fields, the shell copies a few set-up values in and reads the result once
// the phase is Finished. The record holds no pointers: a reference inside it
// is a team index (0 home, 1 away, -1 none), a player slot (0..10, slot 0
// the goalkeeper) or a count, so the record can be copied whole.
#pragma once

#include <stdint.h>
#include <type_traits>

#include "presentation/replay_ring.h"
#include "world/world_db.h"

#define MATCH_TEAM_PLAYERS 11
#define MATCH_BENCH_SIZE   5
#define MATCH_MAX_GOALS    32
#define MATCH_MAX_EVENTS   16
#define MATCH_SUBS_BOARD   10
#define MATCH_MAX_SUBS     5
#define MATCH_ASSESSMENTS  24
#define BALL_TRAIL_LENGTH  6

// ---- enumerations ---------------------------------------------------------------

enum MatchPhase : int32_t
{
    PHASE_KICK_OFF_WAIT = 0,
    PHASE_PLAY = 1,
    PHASE_GOAL_CELEBRATION = 2,
    PHASE_THROW_IN = 3,
    PHASE_CORNER = 4,
    PHASE_GOAL_KICK = 5,
    PHASE_FREE_KICK = 6,
    PHASE_PENALTY = 7,
    PHASE_OFFSIDE_FREE_KICK = 8,
    PHASE_INTERVAL = 9,
    PHASE_FINISHED = 10,
    PHASE_SHOOTOUT = 11,
    PHASE_DECISION_FREEZE = 12,
    PHASE_REPLAY = 13,
    PHASE_VAR_REVIEW = 14,
    PHASE_POST_MATCH = 15,
    PHASE_SUBSTITUTIONS = 16,
    PHASE_STOPPAGE = 17,
    PHASE_WALK_OUT = 18,
    PHASE_COUNT = 19,
};

enum Mentality : int32_t
{
    MENTALITY_PARK_THE_BUS = 0,
    MENTALITY_COUNTER_ATTACK = 1,
    MENTALITY_BALANCED = 2,
    MENTALITY_PRESSURE = 3,
    MENTALITY_CREATIVE = 4,
};

enum Weather : int32_t
{
    WEATHER_CLEAR = 0,
    WEATHER_RAINY = 1,
    WEATHER_SNOWY = 2,
    WEATHER_HOT = 3,
};

// What the footballer figure draws.
enum AnimState : uint8_t
{
    ANIM_IDLE = 0,
    ANIM_RUN = 1,
    ANIM_SKID = 2,
    ANIM_SLIDE = 3,
    ANIM_KEEPER_DIVE = 4,
    ANIM_KICK = 5,
    ANIM_AIRBORNE = 6,
    ANIM_STUMBLE = 7,
    ANIM_FALLEN = 8,
    ANIM_GETTING_UP = 9,
};

// ---- the notices and logs -----------------------------------------------------

// The card notice of the TV graphics.
struct CardDisplay
{
    char name[24];
    char team_code[4];
    int32_t number;
    int32_t kind; // 1 yellow, 2 red
    float timer;
};

// The fourth official's board in referee mode, set from the clock.
enum BoardStage : int32_t
{
    BOARD_RUNNING = 0,
    BOARD_TIME_UP = 1,       // the period's regular time is up
    BOARD_ADDED_TIME_UP = 2, // its added time is up too
};

enum StoppageKind : int32_t
{
    STOPPAGE_NONE = 0,
    STOPPAGE_FOUL = 1,
    STOPPAGE_YELLOW = 2,
    STOPPAGE_RED = 3,
    STOPPAGE_PENALTY = 4,
    STOPPAGE_OFFSIDE = 5,
    STOPPAGE_THROW_IN = 6,
    STOPPAGE_CORNER = 7,
    STOPPAGE_GOAL_KICK = 8,
};

// The current whistle and its restart.
struct StoppageCall
{
    int32_t kind; // StoppageKind
    float remaining;
    float duration;
    int32_t restart_phase; // MatchPhase
    int32_t restart_team;
    float spot_x;
    float spot_y;
    char label[32];
    char headline[48];
    char detail[48];
    int32_t offender_team;
    int32_t offender_player;
    int32_t victim_team;
    int32_t victim_player;
    int32_t card; // 0 none, 1 yellow, 2 red
    int32_t replay_class;
    float ref_target_x;
    float ref_target_y;
};

// One line of the match's event log.
struct MatchEvent
{
    int32_t team;
    int32_t minute; // whole minutes of the clock + 1
    uint8_t kind;   // 1 red card, 2 injury, 3 substitution or tactics
    char text[31];
};

struct SubstitutionBoardEntry
{
    int32_t team;
    int32_t club;
    int32_t number_in;
    int32_t number_out;
    uint8_t kit[3];
    char code[4];
    char name_in[20];
    char name_out[20];
};

struct InjuryNotice
{
    char name[20];
    char team_code[4];
    int32_t number;
    int32_t severe; // 1 severe, 0 a knock
    float timer;
};

struct GoalEntry
{
    int32_t team; // the side whose score rose
    int32_t minute;
    uint8_t own_goal;
    uint8_t deflected;
    char scorer[20]; // "OWN GOAL" for an own goal
    char assist[20]; // empty when none
};

// ---- set pieces -------------------------------------------------------------------

struct FreeKickState
{
    int32_t shot_on;   // a direct free kick with a wall
    int32_t kick_type; // 0 curl, 1 dip, 2 driven, 3 pass
    int32_t stage;     // 0 aiming, 1 charging, 2 run-up
    float aim_offset;
    float curl;
    float power;
    float runup_timer;
    float type_cooldown;
    int32_t wall_jumped;
    float aim_angle;
    float throw_power;
    int32_t throw_charging;
    int32_t planned_receiver; // -1 none
};

struct PenaltyState
{
    int32_t shootout_pairs;
    int32_t kicking_team;
    int32_t struck;
    float aim_x;
    float aim_height;
    float power;
    int32_t stage; // 0 aiming, 1 charging, 2 run-up, 3 in flight
    float runup_timer;
    int32_t dive_choice;
    int32_t committed;
    int32_t chip;
};

// ---- the ball ------------------------------------------------------------------------

struct BallState
{
    float x;
    float y;
    float z;
    float vx;
    float vy;
    float vz;
    float spin;
    float dip;
    float roll;
    float aftertouch_timer;
    int32_t aftertouch_team;
    int32_t last_touch_team;
    int32_t last_touch_player;
    int32_t prev_toucher_team;
    int32_t prev_toucher_player;
    float prev_toucher_timer;
    int32_t assist_team; // -1 none
    int32_t assist_player;
    int32_t deflected;
    int32_t owner_team; // -1 when the ball is loose
    int32_t owner_player;
};

struct OffsideSnapshot
{
    int32_t passing_team;
    float ball_y;
    float line_y;
    int32_t armed;
    int32_t pass_frame;
    int32_t frames_total;
    float mate_x[MATCH_TEAM_PLAYERS];
    float mate_y[MATCH_TEAM_PLAYERS];
    uint8_t offside[MATCH_TEAM_PLAYERS];
    uint8_t tight[MATCH_TEAM_PLAYERS];
};

struct PassInFlight
{
    int32_t team;     // -1 when no pass is in flight
    int32_t receiver; // -1 none
    float timer;
    float target_x;
    float target_y;
};

struct BallTrail
{
    float trail_x[BALL_TRAIL_LENGTH];
    float trail_y[BALL_TRAIL_LENGTH];
    float trail_z[BALL_TRAIL_LENGTH];
    int32_t trail_index;
    int32_t trail_count;
    int32_t trail_force;
};

// ---- officials and the user as referee ----------------------------------------

struct OfficialsState
{
    float ref_x;
    float ref_y;
    float ref_vx;
    float ref_vy;
    float ref_facing_x;
    float ref_facing_y;
    float ref_lean_x;
    float ref_lean_y;
    float ref_run_blend;
    float ref_forward_speed;
    float ref_side_speed;
    float ref_stride;
    float ref_energy; // 0.05..1
    int32_t card_signal;
    float card_signal_timer;
    float whistle_timer;
    float heat; // 0..100
    float attention_x;
    float attention_y;
    float attention_timer;
    float assistant1_x;
    float assistant2_x;
    float assistant1_y;
    float assistant2_y;
    float flag_timers[2];
    int32_t flag_signals[2];
    float assistant_reliability;
};

struct Incident
{
    int32_t context; // 0 incident, 1 ball out, 2 goal check
    int32_t panel_step;
    int32_t selection;
    int32_t chosen_offender_team;
    int32_t pending;
    int32_t kind;
    int32_t offender_team;
    int32_t offender_player;
    int32_t victim_team;
    int32_t victim_player;
    int32_t var_eligible;
    int32_t line_end;
    int32_t assistant;
    int32_t assistant_call;
    float spot_x;
    float spot_y;
    float decision_timer;
    float view_distance;
    int32_t view;
    int32_t split_call;
};

struct AssessmentEntry
{
    int32_t minute;
    int32_t kind;
    int32_t outcome; // 0 right, 1 wrong, 2 missed
    int32_t points;
    char text[44];
};

// ---- the sides ------------------------------------------------------------------------

struct MatchConditions
{
    int32_t attendance;   // percent
    int32_t home_support; // percent
    int32_t weather;      // Weather
    int32_t kickoff_hour; // 12..22
    int32_t kickoff_minute;
    int32_t fitness_matters; // condition limits stamina, unavailable players left out
};

struct PlayerState
{
    float x;
    float y;
    float vx;
    float vy;
    float z;
    float vz;
    float facing_x;
    float facing_y;
    float lean_x;
    float lean_y;
    float turn_blend;
    float run_blend;
    float forward_speed;
    float side_speed;
    float balance;
    float skid_timer;
    float fallen_timer;
    float getup_timer;
    float getup_duration;
    float contact_guard_timer;
    float landing_squash;
    float slide_vx;
    float slide_vy;
    float height_scale; // below 0.5: not derived yet
    float build_scale;
    float form_x;
    float form_y;
    float stride;
    float slide_timer;
    float stagger_timer;
    float dive_timer;
    float dive_side;
    float touch_cooldown;
    float kick_timer;
    float hold_timer;
    float dive_target_x;
    float dive_target_y;
    float dive_duration;
    float dive_recovery_timer;
    float reaction_timer;
    float control_timer;
    float shield_timer;
    float decision_cooldown;
    float intent_timer;
    float shape_offset_x;
    float shape_offset_y;
    float support_x;
    float support_y;
    float support_timer;
    float dribble_x;
    float dribble_y;
    float stamina; // 0..1
    float alert_timer;
    uint8_t anim;         // AnimState
    uint8_t fell_forward; // fall style 0..2
    uint8_t dive_kind;
    uint8_t keeper_set;
    uint8_t intent;
    uint8_t card_prone;
    uint8_t squad_slot;
    uint8_t injury; // 0 fit, 1 a knock, 2 badly injured
    uint8_t injury_weeks;
    uint8_t red_card; // 0 none, 1 second yellow, 2 straight red
    uint8_t goals;
    uint8_t assists;
    uint8_t saves;
    uint8_t tackles;
    uint8_t keeper_mode;
    uint8_t yellow_cards;
    uint8_t off_pitch; // sent off or gone injured: skipped by every step
    uint8_t role;      // Role of his formation slot
    uint8_t number;
    uint8_t look1;
    uint8_t look2;
    uint8_t skills[SKILL_COUNT];
    char name[20];
};

struct TeamState
{
    int32_t club;
    char name[28];
    char code[4];
    uint8_t strength;
    uint8_t style;
    uint8_t kit_shirt;
    uint8_t kit_second;
    uint8_t kit_third;
    uint8_t kit_keeper;
    int32_t formation;  // Formation
    int32_t mentality;  // Mentality
    int32_t control;    // ControlMode
    int32_t attack_dir; // -1 toward the goal line y 92, +1 toward y 1072
    int32_t controlled;
    int32_t goals;
    int32_t shootout_goals;
    int32_t shots;
    int32_t shots_on_target;
    int32_t fouls;
    int32_t yellow_cards;
    int32_t red_cards;
    int32_t offsides;
    int32_t corners;
    int32_t subs_made;
    float subs_check_timer;
    float coach_timer;
    int32_t formation_changes;
    int32_t tactic_changes;
    int32_t chaser; // -1 none
    int32_t second_chaser;
    int32_t marking[MATCH_TEAM_PLAYERS];
    float line_y;
    int32_t last_passer;
    float last_passer_timer;
    float possession; // seconds
    float charge_time;
    int32_t charging;
    PlayerState players[MATCH_TEAM_PLAYERS];
    SquadPlayer bench[MATCH_BENCH_SIZE];
    uint8_t bench_slot[MATCH_BENCH_SIZE];
    uint8_t bench_used[MATCH_BENCH_SIZE];
    uint8_t bench_unavailable[MATCH_BENCH_SIZE]; // 1 injured, 2 banned
    uint8_t bench_out_slot[MATCH_BENCH_SIZE];
    uint8_t bench_out_condition[MATCH_BENCH_SIZE];
    uint8_t bench_out_yellows[MATCH_BENCH_SIZE];
    uint8_t bench_out_red[MATCH_BENCH_SIZE];
    uint8_t bench_out_injury_weeks[MATCH_BENCH_SIZE];
    int32_t bench_count;
    uint8_t sub_queue[MATCH_MAX_SUBS][2]; // pitch slot, bench index
    int32_t sub_queue_count;
};

// ---- the record ----------------------------------------------------------------------

struct MatchRecord
{
    int32_t phase; // MatchPhase
    float phase_timer;
    int32_t period;         // 1, 2 the halves; 3, 4 the halves of extra time
    int32_t length_minutes; // real minutes of the 90; <= 0 counts as 5
    float clock;            // game minutes
    int32_t added_minutes;
    int32_t kickoff_team;
    int32_t restart_team;
    int32_t restart_taker;
    float restart_x;
    float restart_y;
    char banner[48];
    char banner_sub[48];
    float banner_timer;
    char feed_caption[24];
    CardDisplay card;
    float momentum; // -1..1, positive while the home side is on top
    ReplayState replay;
    StoppageCall stoppage;
    float offside_replay_line;
    float offside_replay_attacker;
    int32_t offside_replay_slot;
    int32_t offside_replay_count;
    float camera_x; // top-left corner of the 320 x 240 view
    float camera_y;
    float camera_vx;
    float camera_vy;
    float camera_lead_x;
    float camera_lead_y;
    float net_flash[2]; // [0] the goal on y 92, [1] the goal on y 1072
    int32_t extra_time_enabled;
    int32_t tv_goal_replays;
    int32_t show_radar;
    int32_t show_momentum_bar;
    PenaltyState penalty;
    FreeKickState free_kick;
    char tactic_banner[44];
    float tactic_banner_timer;
    int32_t competition_stage;
    int32_t celebration; // 0 draw .. 4 grand champions
    int32_t winner;      // -1 a draw or not yet decided
    float post_match_timer;
    char post_match_title[40];
    char post_match_line[44];
    MatchConditions conditions;
    int32_t injury_sub_team; // -1 none
    char sub_in_name[20];
    char sub_out_name[20];
    char sub_team_code[4];
    int32_t sub_in_number;
    int32_t sub_out_number;
    float sub_notice_timer;
    SubstitutionBoardEntry subs_board[MATCH_SUBS_BOARD];
    int32_t subs_board_count;
    int32_t subs_board_index;
    float subs_board_timer;
    int32_t subs_board_resume_phase;
    InjuryNotice injury_notice;
    int32_t motm_team;
    int32_t motm_number;
    int32_t motm_rating; // tenths
    char motm_name[20];
    float walkout_left;
    float walkout_total;
    int32_t walkout_stage; // 0 lining up, 1 walking out, 2 taking positions
    int32_t walkout_cheered;
    char nation_code[4];
    char nation_name[28];
    char competition_name[32];
    int32_t competition_tier;
    MatchEvent events[MATCH_MAX_EVENTS];
    int32_t event_count;
    BallState ball;
    OffsideSnapshot offside;
    PassInFlight pass;
    BallTrail trail;
    OfficialsState officials;
    int32_t referee_mode;
    int32_t assignment_region;
    int32_t assignment_tier;
    // The user as referee.
    Incident incident;
    AssessmentEntry assessment[MATCH_ASSESSMENTS];
    int32_t assessment_count;
    int32_t assessment_right;
    int32_t assessment_wrong;
    int32_t assessment_missed;
    int32_t samples_total;
    int32_t samples_ok;
    int32_t samples_top;
    int32_t samples_blocked;
    int32_t samples_far;
    int32_t current_view; // ViewClass
    float sample_clock;
    int32_t split_call_copy;
    float match_grade;
    int32_t points_delta;
    int32_t points_before;
    int32_t points_after;
    int32_t graded;
    char assistant_line[36];
    char fourth_line[36];
    char var_line[40];
    char alert_line[44]; // a headset alert over the lines, shown while its timer runs
    int32_t alert_flag;
    float alert_timer;
    int32_t var_advised;
    int32_t var_used;
    int32_t var_reviews;
    int32_t review_paused;
    int32_t review_speed; // 0..2
    float saved_offside_line;
    float saved_offside_attacker_y;
    float saved_offside_attacker_x;
    int32_t saved_offside_frames;
    int32_t saved_offside_tight;
    int32_t restart_whistled;
    int32_t board_stage; // BoardStage
    int32_t goal_check_buildup;
    int32_t last_incident_kind;
    int32_t last_incident_team;
    int32_t last_incident_player;
    float last_incident_since;
    float line_call_wait;
    float comms_timer;
    TeamState teams[2];
    GoalEntry goals[MATCH_MAX_GOALS];
    int32_t goal_count;
};

static_assert(std::is_trivially_copyable_v<MatchRecord> && std::is_standard_layout_v<MatchRecord>,
              "the match record is copied and cleared whole");

extern MatchRecord g_match;

// ---- the two random sources ---------------------------------------------------------

// The match generator: never reseeded, so consecutive matches continue one
// sequence. A draw is a float in [0, 1).
extern uint32_t g_match_rng;
float match_rand(void);

// The AI noise table, filled once by the first set-up, read through a cursor
// that is never reset. A draw is table[((cursor + k) ^ hash) & 255] / 256; the
// user advances the cursor by the draws it made.
extern uint8_t g_ai_noise[256];
extern int32_t g_ai_noise_ready;
extern uint8_t g_ai_noise_cursor;
void ai_noise_fill(void);
float ai_noise(int32_t hash, int32_t k);
void ai_noise_advance(int32_t draws);

// Both generators' positions, so a match can be replayed exactly.
struct MatchRandomState
{
    uint32_t match_rng;
    uint8_t ai_noise_cursor;
};
void match_random_save(MatchRandomState* out);
void match_random_restore(const MatchRandomState* state);

// Bounded copy into a text field: at most cap - 1 characters, always terminated.
void match_copy_text(char* dst, int32_t cap, const char* src);
