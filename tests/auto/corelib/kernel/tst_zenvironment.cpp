#include "corelib/kernel/zenvironment_p.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

TEST(ZEnvironmentTable, GetFollowsTheSecureConventions)
{
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    size_t required = 0;

    // Absent: 2, an empty text in the buffer, size untouched.
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_ABSENT"), 2);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(required, 0u);
    EXPECT_EQ(zo_getenv_s(nullptr, buffer, sizeof buffer, "ZO_TEST_ABSENT"), 22);

    EXPECT_EQ(zo_putenv_s("ZO_TEST_ABC", "abc"), 0);
    EXPECT_EQ(zo_getenv_s(&required, nullptr, 0, "ZO_TEST_ABC"), 34);
    EXPECT_EQ(required, 4u);
    std::memset(buffer, 'x', sizeof buffer);
    required = 99;
    EXPECT_EQ(zo_getenv_s(&required, buffer, 4, "ZO_TEST_ABC"), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(required, 99u); // not written on success
    EXPECT_EQ(zo_getenv_s(&required, buffer, 3, "ZO_TEST_ABC"), 34);
    EXPECT_EQ(required, 4u);

    // Null required size: 22 without touching the buffer.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(zo_getenv_s(nullptr, buffer, sizeof buffer, "ZO_TEST_ABC"), 22);
    EXPECT_EQ(buffer[0], 'x');

    // Names match byte for byte.
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "zo_test_abc"), 2);

    // Replacing, then removing with an empty value.
    EXPECT_EQ(zo_putenv_s("ZO_TEST_ABC", "z"), 0);
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_ABC"), 0);
    EXPECT_STREQ(buffer, "z");
    EXPECT_EQ(zo_putenv_s("ZO_TEST_ABC", ""), 0);
    EXPECT_EQ(zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_ABC"), 2);
    EXPECT_EQ(zo_putenv_s("ZO_TEST_NEVER_SET", ""), 0);
}

TEST(ZEnvironmentTable, ConcurrentReadersAndWriters)
{
    // Readers on several threads while another thread keeps writing: every read sees
    // either an absent name or a whole value.
    std::vector<std::thread> threads;
    threads.emplace_back([] {
        for (int i = 0; i < 2000; ++i)
            zo_putenv_s("ZO_TEST_RACE", (i % 2) ? "odd-value" : "");
    });
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            char buffer[32];
            size_t required = 0;
            for (int i = 0; i < 2000; ++i) {
                const int rc = zo_getenv_s(&required, buffer, sizeof buffer, "ZO_TEST_RACE");
                ASSERT_TRUE(rc == 2 || rc == 0);
                if (rc == 0) {
                    ASSERT_STREQ(buffer, "odd-value");
                }
            }
        });
    }
    for (auto &t : threads)
        t.join();
}
