#include "framework/platform/stack_room.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>

namespace {

/// Returns the room left at the given depth, with a frame of some size on each level.
[[gnu::noinline]] std::size_t roomAtDepth(int depth)
{
    std::array<volatile char, 4096> frame{};
    frame[0] = 1;
    const std::size_t room = depth == 0 ? measureStackRoom().left : roomAtDepth(depth - 1);
    return room + frame[0] - 1;
}

void expectRoomShrinksWithDepth()
{
    const StackRoom room = measureStackRoom();
    ASSERT_GT(room.size, 0U);
    EXPECT_LE(room.left, room.size);
    const std::size_t deeper = roomAtDepth(10);
    EXPECT_LT(deeper, room.left - 10 * 4096);
    EXPECT_GT(deeper, room.left - 30 * 4096);
}

TEST(StackRoom, ShrinksWithDepthOnTheMainThreadAndOnOthers)
{
    expectRoomShrinksWithDepth();

    // A small stack of its own, as a thread may be given.
    constexpr std::size_t size = 256 * 1024;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, size);
    pthread_t thread{};
    StackRoom seen;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* result) -> void* {
                      *static_cast<StackRoom*>(result) = measureStackRoom();
                      expectRoomShrinksWithDepth();
                      return nullptr;
                  },
                  &seen),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_GE(seen.size, size);
#ifndef __SANITIZE_THREAD__ // which enlarges every thread's stack and spends much of it before the thread's function
    EXPECT_LT(seen.size, 2 * size);
    EXPECT_GT(seen.left, seen.size / 2);
#endif
}

} // namespace
