// The manager's market: transfer list, job offers, youth prospects, the sale
// of an own player and the exchange of two squad slots.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include "world/world_db.h"

// Inside the saved CareerState: the layouts are fixed.
struct TransferListing
{
    int32_t club;       // selling club index
    int32_t slot;       // squad slot 0..19 at that club
    int32_t price;      // asking price in thousands, at least 500
    SquadPlayer player; // copy at listing time
    uint8_t bought;
    uint8_t pad;
};
static_assert(sizeof(TransferListing) == 56, "TransferListing is part of the save files");
static_assert(offsetof(TransferListing, player) == 12, "TransferListing layout");
static_assert(offsetof(TransferListing, bought) == 54, "TransferListing layout");

struct JobOffer
{
    int32_t club;
    int32_t league;
    int32_t nation;
    int32_t budget;
    int32_t ovr;
};
static_assert(sizeof(JobOffer) == 20, "JobOffer is part of the save files");

struct YouthProspect
{
    SquadPlayer player;
    uint8_t potential; // 3..5
    uint8_t promoted;
    uint32_t fee; // thousands: 350, 150 or 0
};
static_assert(sizeof(YouthProspect) == 48, "YouthProspect is part of the save files");
static_assert(offsetof(YouthProspect, potential) == 42, "YouthProspect layout");
static_assert(offsetof(YouthProspect, fee) == 44, "YouthProspect layout");

constexpr int CAREER_MAX_LISTINGS = 24;
constexpr int CAREER_MAX_OFFERS = 8;
constexpr int CAREER_PROSPECTS = 6;

struct CareerState;

void build_transfer_list(CareerState* c, WorldDb* db);
void build_job_offers(CareerState* c, WorldDb* db);
int scout_youth(CareerState* c, WorldDb* db, int counted);
int sell_player(CareerState* c);
void swap_squad_slots(CareerState* c, int a, int b);

// The highest club rating whose job offers the reputation reaches.
int job_offer_reach(int reputation);
// What the club receives for a player of this market value.
int sale_price(int value);
