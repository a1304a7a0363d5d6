/*
 * Checks sockets that pass frames to each other inside one process, through ids and queues shared
 * by the class. The first socket made after Destroy gets id 0 and is the server end, the next gets
 * id 1, so the tests construct the server first. A sent frame waits for the opposite end, PollRecv
 * tells whether one is waiting, and Recv copies out one whole frame and returns its length.
 */
#include "net/local_socket.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

namespace {

class LocalSocketTest : public ::testing::Test {
 protected:
  // Ids and queues outlive the socket objects, so without this reset a frame or an id left by one
  // test would reach the next.
  void SetUp() override { LocalSocket::Destroy(); }
  void TearDown() override { LocalSocket::Destroy(); }
};

TEST_F(LocalSocketTest, FramesFromTheClientEndArriveSeparatelyAndInOrder) {
  LocalSocket server;
  LocalSocket client;
  EXPECT_TRUE(server.IsServerEnd());
  EXPECT_EQ(client.Id(), 1);
  const std::vector<uint8_t> a = {1, 2, 3}, b = {9, 8};
  EXPECT_EQ(client.Send(a), 3);
  EXPECT_EQ(client.Send(b), 2);
  EXPECT_FALSE(client.PollRecv());  // nothing comes back to the sender
  std::array<uint8_t, 16> buf{};
  ASSERT_TRUE(server.PollRecv());
  // The second argument is the offset in the buffer at which the frame is written: these three
  // bytes land at 4 to 6.
  EXPECT_EQ(server.Recv(buf, 4), 3);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin() + 4, buf.begin() + 7), a);
  EXPECT_EQ(server.Recv(buf, 0), 2);
  EXPECT_EQ(std::vector<uint8_t>(buf.begin(), buf.begin() + 2), b);
  EXPECT_FALSE(server.PollRecv());
}

TEST_F(LocalSocketTest, FramesKeepTheirOrderAndSizesWhileTheQueueWrapsAndGrows) {
  LocalSocket server;
  LocalSocket client;
  std::array<uint8_t, 64> buf{};
  uint8_t next = 0, expected = 0;
  // Sizes vary so reused slots both shrink and grow; the backlog rises and falls.
  for (int round = 0; round < 12; ++round) {
    const int sends = 1 + round % 5, takes = 1 + (round * 3) % 4;
    // Frame n is 1 + n % 7 bytes long and filled with n, so frame 9 is three bytes of 9. Size and
    // content together identify a frame.
    for (int i = 0; i < sends; ++i, ++next) client.Send(std::vector<uint8_t>(1 + next % 7, next));
    for (int i = 0; i < takes && server.PollRecv(); ++i, ++expected) {
      ASSERT_EQ(server.Recv(buf, 0), 1 + expected % 7) << "frame " << int(expected);
      EXPECT_EQ(buf[0], expected);
      // The last byte of the frame; a reused slot that kept an older, shorter content would differ
      // here.
      EXPECT_EQ(buf[static_cast<size_t>(expected % 7)], expected);
    }
  }
  while (server.PollRecv()) {
    ASSERT_EQ(server.Recv(buf, 0), 1 + expected % 7);
    EXPECT_EQ(buf[0], expected++);
  }
  EXPECT_EQ(expected, next);
}

TEST_F(LocalSocketTest, ServerFramesReachTheClientEnd) {
  LocalSocket server;
  LocalSocket client;
  const std::vector<uint8_t> f = {7};
  server.Send(f);
  EXPECT_FALSE(server.PollRecv());
  ASSERT_TRUE(client.PollRecv());
  std::array<uint8_t, 4> buf{};
  EXPECT_EQ(client.Recv(buf, 0), 1);
  EXPECT_EQ(buf[0], 7);
}

TEST_F(LocalSocketTest, ConnectReportsSuccessBeforeReturningOnTheSameThread) {
  LocalSocket server;
  LocalSocket client;
  bool called = false;
  std::thread::id where;
  client.Connect("", 0, [&](std::error_code e) {
    called = !e;
    where = std::this_thread::get_id();
  });
  EXPECT_TRUE(called);
  EXPECT_EQ(where, std::this_thread::get_id());
}

TEST_F(LocalSocketTest, DestroyEmptiesTheQueuesAndRestartsIds) {
  {
    LocalSocket server;
    LocalSocket client;
    client.Send(std::vector<uint8_t>{1});
    server.Send(std::vector<uint8_t>{2});
  }
  LocalSocket::Destroy();
  LocalSocket server;
  LocalSocket client;
  EXPECT_EQ(server.Id(), 0);
  EXPECT_EQ(client.Id(), 1);
  EXPECT_FALSE(server.PollRecv());
  EXPECT_FALSE(client.PollRecv());
}

TEST_F(LocalSocketTest, FrameWithoutRoomStaysQueued) {
  LocalSocket server;
  LocalSocket client;
  client.Send(std::vector<uint8_t>(10, 5));
  std::array<uint8_t, 12> buf{};
  // Offset 4 leaves 8 of the 12 bytes, too few for a frame of 10. Offset 2 below leaves exactly
  // 10, which is enough.
  EXPECT_EQ(server.Recv(buf, 4), -1);
  ASSERT_TRUE(server.PollRecv());
  EXPECT_EQ(server.Recv(buf, 2), 10);
}

}  // namespace
