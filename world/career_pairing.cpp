// The league rounds of the career: pairings by the circle method.
#include "world/career_state.h"
#include "platform/clamp.h"

// The circle method keeps schedule[0] fixed and rotates the other n-1 clubs by g. Rounds 0..m-1
// are the first leg, and later rounds repeat them with home and away flipped. An odd table size is
// rounded down, so a size of 9 gives 8, and the last entry never plays.
int round_robin_pairings(const CareerState* c, int round, int32_t* home, int32_t* away)
{
    if (!c || !home || !away || round < 0)
        return 0;
    int n = clamp_i32(c->table_size, 0, CAREER_MAX_TABLE) & ~1;
    if (n < 2)
        return 0;
    int m = n - 1;
    int g = round % m;
    int second = round >= m;
    int32_t pos[CAREER_MAX_TABLE];
    pos[0] = c->schedule[0];
    for (int i = 1; i < n; i++)
        pos[i] = c->schedule[1 + (g + i - 1) % m];
    for (int i = 0; i < n / 2; i++)
    {
        // The parity of the pair (or of g for the fixed club's pair) sets who is at home. This
        // alternates home games for the same pair across rounds.
        int p = (i == 0 ? g : i) & 1;
        int first_home = second ? p == 1 : p == 0;
        int32_t a = pos[i], b = pos[n - 1 - i];
        home[i] = first_home ? a : b;
        away[i] = first_home ? b : a;
    }
    return n / 2;
}
