// hash.cpp -- FNV-1a over bytes.
#include "platform/hash.h"

uint32_t hash_fnv1a_more(uint32_t h, const void* data, size_t size)
{
    const uint8_t* p = (const uint8_t*)data;
    for (size_t i = 0; i < size; i++)
    {
        // Xors each byte in before multiplying, the FNV-1a order; with size 0 the loop is skipped
        // and h comes back unchanged.
        h ^= p[i];
        h *= 16777619u;
    }
    return h;
}

uint32_t hash_fnv1a(const void* data, size_t size)
{
    return hash_fnv1a_more(HASH_FNV1A_BASIS, data, size);
}
