// The post-match press conference: up to three questions, three answers each,
// every answer moving fan approval, board confidence and reputation.
#pragma once
#include <stdint.h>
#include "world/world_db.h"

struct PressQuestion
{
    char source[24];
    char headline[48];
    char question[48];
    char answers[3][44];
    char tones[3][10];
    char outcomes[3][56];
    int8_t effects[3][3]; // [effect][answer]: first effects of answers 0..2, then the second ...
};

struct PressConference
{
    int32_t active;
    int32_t kind; // 0 manager, 1 referee briefing
    int32_t question_count;
    int32_t current;
    int32_t answered;
    int32_t chosen;
    int32_t sums[3];
    char title[40];
    char chosen_headline[56];
    PressQuestion questions[3];
};

extern PressConference g_press;

struct CareerState;
struct MatchRecord;

int build_press_conference(PressConference* p, CareerState* c, const WorldDb* db,
                           const MatchRecord* m);
void answer_press_question(PressConference* p, CareerState* c, int answer);
