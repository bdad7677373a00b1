// ragdoll.cpp -- active ragdoll records.
#include "simulation/ragdoll.h"

RagdollRecord g_ragdolls[RAGDOLL_RECORDS];
int32_t g_ragdoll_count = 0;
