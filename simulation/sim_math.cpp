// sim_math.cpp -- 16.16 helpers of the world simulation.
#include "simulation/sim_math.h"

uint64_t sim_isqrt64(uint64_t n)
{
    // The trial bit starts at the highest power of four; for inputs below
    // 2^48 this is the same floor root as starting at 2^46.
    uint64_t bit = 1ull << 62;
    uint64_t root = 0;
    while (bit > n)
        bit >>= 2;
    while (bit)
    {
        if (n >= root + bit)
        {
            n -= root + bit;
            root = (root >> 1) + bit;
        }
        else
            root >>= 1;
        bit >>= 2;
    }
    return root;
}
