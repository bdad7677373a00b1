// The exit-time leak scan over a loaded module's thread-local block that
// begins 16 bytes into a page. Small blocks of one size are handed out at a
// fixed stride, so the program allocates until the next one falls there,
// then makes the module allocate its block. A heap block held only by that
// thread-local stays reachable. Exit code 0 when the scan at exit got
// through; 3 when the block could not be placed; the leak check's own
// failures end with its exit code.
#include "platform/sys.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define PLACING_BLOCKS 100000
#define PAGE           4096u

typedef void** (*SlotFn)(void);

static void* g_placing[PLACING_BLOCKS];

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: dynamic_tls_exit <module>\n");
        return 2;
    }
    void* module = sys_lib_open(argv[1]);
    SlotFn slot = module ? (SlotFn)sys_lib_symbol(module, "tls_module_slot") : NULL;
    if (!slot)
    {
        fprintf(stderr, "cannot load %s\n", argv[1]);
        return 2;
    }

    // The module's block is one pointer: allocate that size until the stride
    // says the next block begins 16 bytes into a page.
    uintptr_t prev = 0;
    int placed = 0;
    for (int i = 0; i < PLACING_BLOCKS && !placed; i++)
    {
        g_placing[i] = malloc(sizeof(void*));
        const uintptr_t p = (uintptr_t)g_placing[i];
        placed = prev && p > prev && (p + (p - prev)) % PAGE == 16;
        prev = p;
    }
    void** held = slot();
    printf("thread-local block at page offset %u\n", (unsigned)((uintptr_t)held % PAGE));
    fflush(stdout);
    if (!placed || (uintptr_t)held % PAGE != 16)
        return 3;
    *held = malloc(1000);
    return 0;
}
