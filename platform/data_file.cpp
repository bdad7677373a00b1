// data_file.cpp -- the game's data files opened for reading, refusals logged.
#include "platform/data_file.h"

#include "platform/console.h"

void data_log_refusal(const char* path, SysReadResult result)
{
    // Kept short: a console line holds 63 characters.
    if (sys_read_refused(result))
        console_print("Skipped %s: %s", path, sys_read_result_text(result));
}

int data_check_folder(const char* folder)
{
    if (!sys_dir_denied(folder))
        return 1;
    console_print("Skipped %s: %s", folder, sys_read_result_text(SYS_READ_DENIED));
    return 0;
}

FILE* data_open_read(const char* path, uint64_t max_size, uint64_t* out_size)
{
    SysReadResult result;
    FILE* f = sys_open_read(path, max_size, &result, out_size);
    if (!f)
        data_log_refusal(path, result);
    return f;
}
