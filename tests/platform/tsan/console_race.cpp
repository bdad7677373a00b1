// Logging from several threads at once under ThreadSanitizer: the ring, its
// counters and the printed lines must be free of data races.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <stdio.h>

namespace
{
void* log_lines(void* arg)
{
    long id = (long)arg;
    for (int i = 0; i < 500; i++)
        console_print("thread %ld line %d", id, i);
    return nullptr;
}
} // namespace

TEST(ConsoleRace, WorkersAndReaderShareTheRing)
{
    FILE* sink = freopen("/dev/null", "w", stdout);
    ASSERT_NE(sink, nullptr);
    console_reset("race");
    pthread_t threads[3];
    for (long i = 0; i < 3; i++)
        ASSERT_EQ(pthread_create(&threads[i], nullptr, log_lines, (void*)i), 0);
    char lines[CONSOLE_LINES][CONSOLE_LINE_CHARS];
    int n = 0;
    for (int i = 0; i < 500; i++)
        n = console_copy_lines(lines);
    for (pthread_t t : threads)
        pthread_join(t, nullptr);
    EXPECT_GT(n, 0);
    EXPECT_EQ(console_copy_lines(lines), CONSOLE_LINES);
}
