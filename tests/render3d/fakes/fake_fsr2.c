/* fake_fsr2.c -- a stand-in upscaler library for the wrapper's tests:
 * answers with the errors set in fake_fsr2 and counts contexts. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

struct FakeFsr2
{
    size_t scratch_size;
    int32_t interface_error, create_error;
    int created, destroyed;
    int destroyed_at_last_create;
    uint32_t last_flags;
    uint32_t last_render[2], last_display[2];
    void* last_proc_loader;
};

struct FakeFsr2 fake_fsr2 = {4096, 0, 0, 0, 0, 0, 0, {0, 0}, {0, 0}, NULL};

/* The leading fields of the context description: flags, largest render
 * size, display size. */
struct FakeDesc
{
    uint32_t flags;
    uint32_t render[2];
    uint32_t display[2];
};

size_t ffxFsr2GetScratchMemorySizeGL(void) { return fake_fsr2.scratch_size; }

int32_t ffxFsr2GetInterfaceGL(void* out, void* scratch, size_t size, void* loader)
{
    (void)out;
    memset(scratch, 0x5A, size); /* the block must really be that large */
    fake_fsr2.last_proc_loader = loader;
    return fake_fsr2.interface_error;
}

int32_t ffxFsr2ContextCreate(void* context, const struct FakeDesc* desc)
{
    (void)context;
    fake_fsr2.destroyed_at_last_create = fake_fsr2.destroyed;
    fake_fsr2.last_flags = desc->flags;
    memcpy(fake_fsr2.last_render, desc->render, sizeof(desc->render));
    memcpy(fake_fsr2.last_display, desc->display, sizeof(desc->display));
    if (fake_fsr2.create_error)
        return fake_fsr2.create_error;
    fake_fsr2.created++;
    return 0;
}

int32_t ffxFsr2ContextDestroy(void* context)
{
    (void)context;
    fake_fsr2.destroyed++;
    return 0;
}
