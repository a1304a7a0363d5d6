/*
 * Runs a TCP connection over one descriptor held in an atomic, where -1 means closed. Connect
 * shares an Attempt with a detached worker, which waits for the outcome, publishes the descriptor
 * and runs the callback; Close cancels it through the same Attempt. Send, Queue and Flush share
 * one pending buffer, so leftover bytes go out before newer ones. Recv holds back a close or error
 * seen after data, and PollRecv reports it as readable. Listen and Accept serve incoming
 * connections.
 */
#include "net/tcp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <thread>

#include "net/log.h"

namespace {

std::string ErrorName(int err) {
  const char* name = strerrorname_np(err);
  return name != nullptr ? name : std::to_string(err);
}

// getaddrinfo codes are numbered apart from errno, so they need a category of their own to get the
// right message text.
class ResolverCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "resolver"; }
  std::string message(int code) const override { return gai_strerror(code); }
};

const std::error_category& Resolver() {
  static const ResolverCategory category;
  return category;
}

std::error_code LastError() { return {errno, std::system_category()}; }

void SetNoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

}  // namespace

// Shared by the socket and its connect worker. The worker reports only while `owner` is set;
// the owner clears it (under the lock) when it closes or goes away.
struct TcpSocket::Attempt {
  // Recursive because the callback runs with the lock held and may call Close or Connect, which
  // lock it again through AbandonConnect.
  std::recursive_mutex sync;
  TcpSocket* owner = nullptr;
  int fd = -1;
  int wake = -1;  // an eventfd that interrupts the wait
  CALLBACK cb;
};

TcpSocket::TcpSocket() = default;

TcpSocket::TcpSocket(int fd) : _soc(fd) {}

TcpSocket::~TcpSocket() { Close(); }

void TcpSocket::Connect(const std::string& host, int32_t port, CALLBACK cb) {
  Close();
  _recvClosed = _recvFailed = false;
  if (port < 0 || port > 65535) {
    if (cb) cb(std::make_error_code(std::errc::invalid_argument));
    return;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  // A dotted address skips the resolver; anything else is looked up as IPv4 only, which makes the
  // sockaddr_in cast below valid.
  if (inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || found == nullptr) {
      if (found != nullptr) freeaddrinfo(found);
      if (cb) cb(rc == EAI_SYSTEM ? LastError() : std::error_code(rc, Resolver()));
      return;
    }
    addr.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
  }

  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    if (cb) cb(LastError());
    return;
  }
  // EINPROGRESS is the normal answer of a non-blocking connect. An immediate success takes the
  // same path, as the worker's poll then returns at once.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
    // Saved first, since close may overwrite errno.
    const std::error_code err = LastError();
    ::close(fd);
    if (cb) cb(err);
    return;
  }
  const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wake < 0) {
    const std::error_code err = LastError();
    ::close(fd);
    if (cb) cb(err);
    return;
  }
  auto attempt = std::make_shared<Attempt>();
  attempt->owner = this;
  attempt->fd = fd;
  attempt->wake = wake;
  attempt->cb = std::move(cb);
  try {
    // The thread gets its own shared reference, so the Attempt outlives a socket destroyed
    // meanwhile. From here on the worker closes the eventfd, and either closes fd or hands it to
    // the socket.
    std::thread(&TcpSocket::FinishConnect, attempt).detach();
  } catch (const std::system_error& e) {
    ::close(fd);
    ::close(wake);
    if (attempt->cb) attempt->cb(e.code());
    return;
  }
  _attempt = std::move(attempt);
}

void TcpSocket::FinishConnect(std::shared_ptr<Attempt> attempt) {
  // The wait ends when the connect has succeeded or failed, or when AbandonConnect writes to the
  // eventfd; it sets no timeout.
  pollfd fds[2] = {{attempt->fd, POLLOUT, 0}, {attempt->wake, POLLIN, 0}};
  while (poll(fds, 2, -1) < 0 && errno == EINTR) {
  }
  std::lock_guard lock(attempt->sync);
  TcpSocket* owner = attempt->owner;
  // Cleared before the callback so that a Close made inside it does not write to the eventfd
  // closed just below.
  attempt->owner = nullptr;
  ::close(attempt->wake);
  attempt->wake = -1;
  if (owner == nullptr) {  // abandoned
    ::close(attempt->fd);
    return;
  }
  int err = 0;
  socklen_t len = sizeof err;
  // poll only tells that the connect is over; SO_ERROR holds its outcome, with 0 for success.
  if (getsockopt(attempt->fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) {
    ::close(attempt->fd);
    if (attempt->cb) attempt->cb(std::error_code(err, std::system_category()));
    return;
  }
  SetNoDelay(attempt->fd);
  // Stored before the callback runs, so the callback can already send on the socket.
  owner->_soc.store(attempt->fd, std::memory_order_release);
  if (attempt->cb) attempt->cb({});
}

// The lock settles the race with the worker. If the owner is still set, clearing it makes the
// worker close the descriptor without calling back; if not, the worker has already taken its
// result and there is nothing to wake.
void TcpSocket::AbandonConnect() {
  if (!_attempt) return;
  {
    std::lock_guard lock(_attempt->sync);
    if (_attempt->owner != nullptr) {
      _attempt->owner = nullptr;
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(_attempt->wake, &one, sizeof one);
    }
  }
  // Done after the lock is released, since this may free the mutex itself.
  _attempt.reset();
}

int32_t TcpSocket::SendNonblock(std::span<const uint8_t> buf, size_t offset, size_t size) {
  const int fd = Soc();
  if (fd < 0) {
    Log::Error("Socket.SendNonblock socket closed");
    return -1;
  }
  if (size == 0) return 0;
  // Subtracting after the first test cannot wrap: with 10 bytes and offset 8, a size of 3 fails as
  // 3 > 2. The INT32_MAX limit lets the count fit the return type.
  if (offset > buf.size() || size > buf.size() - offset || size > INT32_MAX) {
    Log::Error("Socket.Send Exception: range outside the buffer");
    return -1;
  }
  size_t sent = 0;
  while (true) {
    ++_sendCalls;
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of a SIGPIPE, which by
    // default ends the process.
    const ssize_t n = ::send(fd, buf.data() + offset + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return static_cast<int32_t>(sent);
      Log::Error("Socket.Send SocketException: " + ErrorName(errno));
      return -1;
    }
    if (n == 0) return static_cast<int32_t>(sent);
    sent += static_cast<size_t>(n);
    if (sent == size) return static_cast<int32_t>(size);
  }
}

namespace {
std::string BufferState(const char* what, size_t requested, int32_t sent, const ByteBuffer& b) {
  return std::string(what) + ": send_requested:" + std::to_string(requested) + " sended:" + std::to_string(sent) +
         " _sendBuf.Start:" + std::to_string(b.Start()) + " _sendBuf.End:" + std::to_string(b.End()) +
         " _sendBuf.Count:" + std::to_string(b.Count());
}
}  // namespace

int32_t TcpSocket::Send(std::span<const uint8_t> frame) {
  if (Soc() < 0) {
    Log::Error("Socket.Send socket closed");
    return -1;
  }
  const size_t size = frame.size();
  if (_sendBuf.Empty()) {
    const int32_t n = SendNonblock(frame, 0, size);
    if (n < 0 || static_cast<size_t>(n) == size) return n;
    // If 60 of 100 bytes went out, the 40 from offset 60 on are kept.
    if (!_sendBuf.Put(frame, static_cast<size_t>(n), size - static_cast<size_t>(n))) return -1;
    Log::Debug(BufferState("SEND BUFFERED", size, n, _sendBuf));
    return n;
  }
  // Appended behind the older bytes to keep the stream in order. The count returned then covers
  // both, so it can exceed the frame's size.
  if (!_sendBuf.Put(frame)) return -1;
  const int32_t n = SendNonblock(_sendBuf.Buf(), 0, _sendBuf.Count());
  if (n < 0) return n;
  _sendBuf.Mark(static_cast<size_t>(n));
  Log::Debug(BufferState("SEND MARKED", size, n, _sendBuf));
  return n;
}

int32_t TcpSocket::Queue(std::span<const uint8_t> frame) {
  if (Soc() < 0) {
    Log::Error("Socket.Send socket closed");
    return -1;
  }
  return _sendBuf.Put(frame) ? 0 : -1;
}

int32_t TcpSocket::Flush() {
  if (Soc() < 0) {
    Log::Error("Socket.Send socket closed");
    return -1;
  }
  if (_sendBuf.Empty()) return 0;
  const int32_t n = SendNonblock(_sendBuf.Buf(), 0, _sendBuf.Count());
  if (n < 0) return n;
  _sendBuf.Mark(static_cast<size_t>(n));
  return n;
}

// With nothing ready the result is 0 as well, so 0 tells of the close only once PollRecv or a wait
// has reported the socket readable.
int32_t TcpSocket::Recv(std::span<uint8_t> buf, int32_t offset) {
  const int fd = Soc();
  if (fd < 0) {
    Log::Error("Socket.Recv socket closed");
    return -1;
  }
  // The close stays set until the next Connect, while a held-back error is reported once.
  if (_recvClosed) return 0;
  if (_recvFailed) {
    _recvFailed = false;
    return -1;
  }
  if (offset < 0 || static_cast<size_t>(offset) >= buf.size()) {
    Log::Error("Socket.Receive Exception: no room in the buffer");
    return -1;
  }
  size_t total = 0;
  size_t at = static_cast<size_t>(offset);
  while (at + total < buf.size()) {
    const size_t room = buf.size() - at - total;
    const ssize_t n = ::recv(fd, buf.data() + at + total, room, MSG_DONTWAIT);
    if (n > 0) {
      total += static_cast<size_t>(n);
      // A short read emptied the queue: asking again would only hear EAGAIN (or the close,
      // which the next wait reports just as well).
      if (static_cast<size_t>(n) < room) break;
      continue;
    }
    if (n == 0) {
      if (total == 0) return 0;
      _recvClosed = true;  // hand over what was read; the close comes next time
      return static_cast<int32_t>(total);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    Log::Error("Socket.Receive SocketException: " + ErrorName(errno));
    if (total == 0) return -1;
    _recvFailed = true;
    return static_cast<int32_t>(total);
  }
  return static_cast<int32_t>(total);
}

bool TcpSocket::PollRecv() {
  const int fd = Soc();
  if (fd < 0) {
    Log::Error("Socket.PollRecv socket closed");
    return false;
  }
  // The kernel may have nothing more to report for a result Recv held back, so it counts as
  // readable here and the caller comes to collect it.
  if (_recvClosed || _recvFailed) return true;
  pollfd p{fd, POLLIN, 0};
  int rc;
  while ((rc = poll(&p, 1, 0)) < 0 && errno == EINTR) {
  }
  return rc > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void TcpSocket::Close() {
  AbandonConnect();
  // The exchange takes the descriptor out in one step, so two calls cannot both close the same
  // number.
  const int fd = _soc.exchange(-1, std::memory_order_acq_rel);
  if (fd >= 0) ::close(fd);
}

void TcpSocket::Reset() {
  const int fd = Soc();
  if (fd >= 0) {
    const linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  Close();
}

bool TcpSocket::Listen(uint16_t port, const std::string& address) {
  Close();
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &addr.sin_addr) != 1) {
    Log::Error("Socket.Listen Exception: not an IPv4 address: " + address);
    return false;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    Log::Error("Socket.Listen SocketException: " + ErrorName(errno));
    return false;
  }
  const int on = 1;
  // Set before bind, where it takes effect; it lets a restarted server bind while old connections
  // are in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, INT_MAX) != 0) {
    Log::Error("Socket.Listen SocketException: " + ErrorName(errno));
    ::close(fd);
    return false;
  }
  _soc.store(fd, std::memory_order_release);
  return true;
}

std::unique_ptr<TcpSocket> TcpSocket::Accept() {
  const int fd = Soc();
  if (fd < 0) {
    Log::Error("Socket.Accept socket closed");
    return nullptr;
  }
  int client;
  while ((client = accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) < 0 && errno == EINTR) {
  }
  if (client < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK) Log::Error("Socket.Accept SocketException: " + ErrorName(errno));
    return nullptr;
  }
  SetNoDelay(client);
  return std::make_unique<TcpSocket>(client);
}

// After Listen with port 0 this gives the port the system chose; 0 means closed or failed.
uint16_t TcpSocket::LocalPort() const {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  if (Soc() < 0 || getsockname(Soc(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  return ntohs(addr.sin_port);
}
