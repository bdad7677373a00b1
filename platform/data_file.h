// data_file.h -- the game's data files opened for reading, refusals logged.
//
// A thin layer over sys_open_read and sys_read_file for the readers that tell
// the player when a file was passed over: a pipe, a folder, a device, a file
// over the reader's size bound or one the game may not read is named in the
// log with the reason. A missing file is no news and stays silent, as do the
// other failures.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "platform/sys.h"

// Logs "Skipped <path>: <reason>" when the result is a refusal.
void data_log_refusal(const char* path, SysReadResult result);

// Logs "Skipped <folder>: no permission" when the game may not enter the
// folder: every file in it then reads as missing, which says nothing, so the
// folder is named in their place, once. 0 then, otherwise 1.
int data_check_folder(const char* folder);

// sys_open_read with its refusals logged; null when the file is not there to
// be read. *out_size (when given) holds the file's size.
FILE* data_open_read(const char* path, uint64_t max_size, uint64_t* out_size);
