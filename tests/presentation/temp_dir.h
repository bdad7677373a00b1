// temp_dir.h -- each test runs in a fresh folder of its own, so files the
// game writes and reads (ASSTS/...) never touch the build tree.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

struct TempDir
{
    std::filesystem::path root; // holds run/ and a parent ASSTS for the "../ASSTS" look-up
    std::filesystem::path run;
    std::filesystem::path old_cwd;

    TempDir()
    {
        char pattern[] = "/tmp/korvell_pres_XXXXXX";
        char* made = mkdtemp(pattern);
        if (!made)
            return;
        root = made;
        run = root / "run";
        std::filesystem::create_directories(run / "ASSTS" / "KVDB");
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(run);
    }
    ~TempDir()
    {
        if (root.empty())
            return;
        std::error_code ec;
        std::filesystem::current_path(old_cwd, ec);
        std::filesystem::remove_all(root, ec);
    }
};
