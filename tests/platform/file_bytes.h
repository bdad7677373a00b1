// file_bytes.h -- what a file holds, compared to the bytes a test expects.
#pragma once

#include <stdio.h>

#include <string>

// True when the file at path holds exactly these bytes, no more and no less.
inline bool file_holds(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string got(bytes.size() + 1, '\0');
    got.resize(fread(&got[0], 1, got.size(), f));
    fclose(f);
    return got == bytes;
}
