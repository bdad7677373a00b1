/* fake_optix.c -- a stand-in ray-tracing library for the GPU path's tests:
 * accepts one ABI version and records what it was asked. */
#include <stddef.h>
#include <string.h>

struct FakeOptix
{
    int accept_abi;
    int calls, last_abi;
    size_t last_size;
};

struct FakeOptix fake_optix = {118, 0, 0, 0};

int optixQueryFunctionTable(int abi, unsigned option_count, void* keys, const void** values,
                            void* table, size_t size)
{
    (void)option_count;
    (void)keys;
    (void)values;
    fake_optix.calls++;
    fake_optix.last_abi = abi;
    fake_optix.last_size = size;
    if (abi != fake_optix.accept_abi)
        return 7801;
    memset(table, 0xAB, size);
    return 0;
}
