// save_file.cpp -- the checks every save-slot loader makes of a file from disk.
#include "world/save_file.h"

#include <string.h>

#include "platform/data_file.h"

// Answers 1 only when fread delivers all size bytes; a short file or a read error gives 0.
int save_read_exact(FILE* f, void* out, size_t size)
{
    return fread(out, 1, size, f) == size;
}

// Tries to read one byte past the records, so any failed read, end of file or error alike, answers
// 1.
int save_at_end(FILE* f)
{
    uint8_t extra;
    return fread(&extra, 1, 1, f) == 0;
}

int save_text_ended(const void* text, size_t size)
{
    return memchr(text, 0, size) != nullptr;
}

int save_in_range(int32_t v, int32_t lo, int32_t hi)
{
    return v >= lo && v <= hi;
}

int save_read_slot_header(const char* path, void* out, size_t size, uint64_t max_file_size,
                          uint32_t magic, uint32_t version)
{
    // The magic and version fill the first 8 bytes of out, so a smaller header is refused before
    // any file is opened.
    if (size < 8)
        return 0;
    FILE* f = data_open_read(path, max_file_size, nullptr);
    if (!f)
        return 0;
    int ok = save_read_exact(f, out, size);
    fclose(f);
    uint32_t head[2];
    // Copied rather than cast, because out need not be aligned for uint32_t; out is size bytes, so
    // these 8 are within it even after a short read.
    memcpy(head, out, sizeof(head));
    return ok && head[0] == magic && head[1] == version;
}
