// hash.h -- the 32-bit FNV-1a hash of byte runs: checksums of the files the
// game writes and small stable fingerprints.
#pragma once

#include <stddef.h>
#include <stdint.h>

#define HASH_FNV1A_BASIS 2166136261u // 0x811C9DC5, the hash of no bytes

// FNV-1a of size bytes.
uint32_t hash_fnv1a(const void* data, size_t size);

// Goes on from an earlier hash h with size more bytes, so that a run split in
// parts hashes like the whole.
uint32_t hash_fnv1a_more(uint32_t h, const void* data, size_t size);

// The "lowbias32" integer mixer: a 32-bit word scattered into a well-spread
// 32-bit word. The seeded layouts of pictures, crowds and rosters all use it.
static inline uint32_t hash_lowbias32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}
