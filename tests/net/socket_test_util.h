// Loopback helpers for the socket tests: a listener on 127.0.0.1, connected pairs, bounded waits.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "net/log.h"
#include "net/tcp_socket.h"

namespace nettest {

// Polls `done` every millisecond for up to five seconds.
inline bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The connect outcome as the completion reported it.
struct ConnectResult {
  std::atomic<bool> done{false};
  std::mutex m;
  std::error_code error;
  std::thread::id thread;
  // The callback holds a pointer to this object, which must therefore outlive the completion.
  ISocket::CALLBACK Callback() {
    return [this](std::error_code e) {
      {
        std::lock_guard lock(m);
        error = e;
        thread = std::this_thread::get_id();
      }
      // Stored last with release order: a reader that sees true through an acquire load also sees
      // error and thread.
      done.store(true, std::memory_order_release);
    };
  }
};

struct Pair {
  std::unique_ptr<TcpSocket> client;
  std::unique_ptr<TcpSocket> server;
};

inline std::unique_ptr<TcpSocket> Listener() {
  auto l = std::make_unique<TcpSocket>();
  // Port 0 lets the system choose a free port, which callers read back with LocalPort.
  if (!l->Listen(0, "127.0.0.1")) return nullptr;
  return l;
}

inline std::unique_ptr<TcpSocket> AcceptOne(TcpSocket& listener) {
  std::unique_ptr<TcpSocket> s;
  // Accept gives null while no connection is waiting, so this retries. The result is still null if
  // the wait runs out.
  WaitFor([&] { return (s = listener.Accept()) != nullptr; });
  return s;
}

inline Pair Connected(TcpSocket& listener) {
  Pair p;
  p.client = std::make_unique<TcpSocket>();
  ConnectResult r;
  p.client->Connect("127.0.0.1", listener.LocalPort(), r.Callback());
  // The kernel finishes the handshake from the listen queue, so the connect can complete before
  // Accept is called.
  WaitFor([&] { return r.done.load(std::memory_order_acquire); });
  p.server = AcceptOne(listener);
  return p;
}

// Captures the engine's log lines for the life of the object.
class LogCapture {
 public:
  LogCapture() {
    Log::SetEngineSink([this](int, std::string_view line) {
      std::lock_guard lock(m_);
      lines_.emplace_back(line);
    });
  }
  // Runs before the members are destroyed, so the sink is gone before the lines_ and mutex it
  // writes to.
  ~LogCapture() { Log::SetEngineSink({}); }
  bool Contains(std::string_view text) const {
    std::lock_guard lock(m_);
    for (const auto& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard lock(m_);
    // Returns a copy, which stays valid while the sink goes on adding lines.
    return lines_;
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> lines_;
};

}  // namespace nettest
