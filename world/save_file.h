// save_file.h -- the checks every save-slot loader makes of a file from disk.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

// 1 when size bytes were read whole.
int save_read_exact(FILE* f, void* out, size_t size);

// 1 when nothing follows the records read so far: a longer file is not one
// the game wrote.
int save_at_end(FILE* f);

// 1 when a text field holds its terminating NUL inside its size.
int save_text_ended(const void* text, size_t size);

// 1 when lo <= v <= hi.
int save_in_range(int32_t v, int32_t lo, int32_t hi);

// Reads the header at the start of a slot file into out (size bytes); its
// first two 32-bit fields must be the magic and the version. 1 when the file
// opens and the header is whole and matches. A file of more than
// max_file_size bytes (the largest slot file of the largest world), or one
// that is no file at all, is passed over with a log line.
int save_read_slot_header(const char* path, void* out, size_t size, uint64_t max_file_size,
                          uint32_t magic, uint32_t version);
