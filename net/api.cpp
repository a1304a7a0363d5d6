/*
 * Runs one request and one reply over a fresh TCP connection while the caller polls for the
 * outcome. Start packs the request into a new State; the first Step launches a detached worker
 * that resolves, connects, sends and receives; a later Step decodes the reply or notices the time
 * limit. Worker and caller meet only in State, where the first final code wins. Giving up signals
 * an eventfd, which gets the worker out of its socket waits. API keeps the latest State, so the
 * outcome can be read after the routine has ended.
 */
#include "net/api.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/util.h"
#include "net/byte_stream.h"
#include "net/io_pack.h"

// Shared by the caller's routine and the call's worker, so that neither outlives what it uses.
struct API::State {
  // Guards message, abandoned, received, workerDone and the closing of wake. The code is atomic so
  // that it can be polled without the lock.
  std::mutex sync;
  std::atomic<int32_t> error{SUCCESS};
  std::optional<std::string> message;  // written before the final code, under sync
  bool abandoned = false;
  bool received = false;  // a whole reply frame is in `recv`
  // True until Step is about to launch the thread, so that Abandon does not write to a wake
  // descriptor that was never opened.
  bool workerDone = true;
  int wake = -1;  // interrupts the worker's waits; closed by the worker

  sockaddr_in addr{};
  std::string host;  // a name to look up on the worker; empty for a literal address
  std::vector<uint8_t> send;
  int32_t sendSize = 0;
  std::vector<uint8_t> recv;
  int32_t recvSize = 0;
  // The worker's own limit, one second beyond the caller's, which stops the exchange even if
  // nobody calls Step any more.
  int64_t backstopMsec = 0;

  // The first outcome wins; later ones (an abandoned worker, a late reply) are dropped.
  void Finish(int32_t code, std::optional<std::string> text) {
    std::lock_guard lock(sync);
    FinishLocked(code, std::move(text));
  }
  // Needs sync held, except in Start, where no other thread knows the State yet.
  void FinishLocked(int32_t code, std::optional<std::string> text) {
    // A relaxed load is enough because writers that compete for the outcome hold the lock.
    if (abandoned || error.load(std::memory_order_relaxed) != IN_PROGRESS) return;
    message = std::move(text);
    // Release pairs with the acquire loads in Step and Error: whoever sees the final code also
    // sees what was written before it.
    error.store(code, std::memory_order_release);
  }
  void Abandon() {
    std::lock_guard lock(sync);
    abandoned = true;
    // The worker sets workerDone and closes wake under this same lock, so the descriptor is still
    // open when this test passes.
    if (!workerDone) {
      // An eventfd takes an 8-byte count. Nobody reads it back, so it stays readable and each
      // later wait of the worker ends at once too.
      const uint64_t one = 1;
      [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
    }
  }
};

namespace {

struct Mapped {
  int err;
  int32_t code;
  const char* name;
};
// Searched by err in CodeOf and NameOf and by code in ErrorName, and the first match wins, so keep
// both columns free of duplicates. ECONNREFUSED, for example, is reported as 10061 and named
// "ConnectionRefused".
constexpr Mapped kErrors[] = {
    {ECONNREFUSED, 10061, "ConnectionRefused"}, {ETIMEDOUT, 10060, "TimedOut"},
    {ECONNRESET, 10054, "ConnectionReset"},     {ECONNABORTED, 10053, "ConnectionAborted"},
    {ENETUNREACH, 10051, "NetworkUnreachable"}, {EHOSTUNREACH, 10065, "HostUnreachable"},
    {EADDRNOTAVAIL, 10049, "AddressNotAvailable"}, {ENETDOWN, 10050, "NetworkDown"},
    {EADDRINUSE, 10048, "AddressAlreadyInUse"}, {EINVAL, 10022, "InvalidArgument"},
    {ENOTCONN, 10057, "NotConnected"},          {EPIPE, 10058, "Shutdown"},
    {EMSGSIZE, 10040, "MessageSize"},           {EACCES, 10013, "AccessDenied"},
    {EMFILE, 10024, "TooManyOpenSockets"},      {ENOBUFS, 10055, "NoBufferSpaceAvailable"},
};

int32_t CodeOf(int err) {
  for (const Mapped& m : kErrors)
    if (m.err == err) return m.code;
  return API::FAILED;
}

std::string NameOf(int err) {
  for (const Mapped& m : kErrors)
    if (m.err == err) return m.name;
  // For an errno outside the table this gives the symbol, such as "EPERM", or null if the number
  // is unknown, in which case the number itself is shown.
  const char* name = strerrorname_np(err);
  return name != nullptr ? name : std::to_string(err);
}

enum class Wait { Ready, Woken, Expired };

// Waits for the socket, the wake signal or the deadline, whichever comes first. The remaining time
// is worked out anew on each round, so interruptions do not extend it.
Wait WaitFor(int fd, short events, int wake, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The cast drops fractions, so less than one millisecond left counts as expired.
    if (left.count() <= 0) return Wait::Expired;
    pollfd fds[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    // The cap keeps the value within poll's int. With 90 seconds left, it waits 60, gets 0 back,
    // loops and waits the remaining 30.
    const int rc = poll(fds, 2, static_cast<int>(std::min<int64_t>(left.count(), 60'000)));
    if (rc < 0 && errno == EINTR) continue;
    // Checked before the socket, so an abandoned exchange stops even when data is ready.
    if (fds[1].revents != 0) return Wait::Woken;
    // Also covers an error or hang-up on the socket; the caller's next socket call then reports
    // it.
    if (rc > 0) return Wait::Ready;
  }
}

// The exchange, on its worker thread. Returns with the outcome set, a reply received, or abandoned.
void Exchange(API::State& s, int fd) {
  // One deadline covers connecting, sending and receiving together; it is not renewed per step.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.backstopMsec);
  const auto waitOrStop = [&](short events) {
    const Wait w = WaitFor(fd, events, s.wake, deadline);
    if (w == Wait::Expired) s.Finish(API::TIMED_OUT, "TimedOut");
    // Woken records no outcome, since the call has been abandoned and FinishLocked would drop it.
    return w == Wait::Ready;
  };

  // A non-blocking connect normally reports EINPROGRESS. An immediate success goes through the
  // same wait and check below.
  if (connect(fd, reinterpret_cast<const sockaddr*>(&s.addr), sizeof s.addr) != 0 && errno != EINPROGRESS) {
    const int err = errno;
    s.Finish(CodeOf(err), "OnConnComplete Error:" + NameOf(err));
    return;
  }
  if (!waitOrStop(POLLOUT)) return;
  // Writable only means that the attempt has ended; SO_ERROR tells whether it succeeded.
  int err = 0;
  socklen_t len = sizeof err;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
  if (err != 0) {
    s.Finish(CodeOf(err), "OnConnComplete Error:" + NameOf(err));
    return;
  }
  // Sends the small request without waiting to merge it with later data. The result is ignored
  // because only latency depends on it.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

  size_t sent = 0;
  const auto size = static_cast<size_t>(s.sendSize);
  while (sent < size) {
    // Without MSG_NOSIGNAL, a peer that has closed the connection would raise SIGPIPE, which ends
    // the process by default. A send may be partial: if 60 of 100 bytes go out, the next round
    // starts at offset 60 with 40 left.
    const ssize_t n = ::send(fd, s.send.data() + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!waitOrStop(POLLOUT)) return;
      continue;
    }
    if (n < 0) {
      const int e = errno;
      s.Finish(CodeOf(e), "OnSendComplete Error 1:" + NameOf(e));
      return;
    }
    if (n == 0) {
      s.Finish(API::MESSAGE_SIZE, "OnSendComplete Error 2:Invalid Transfer Bytes " + std::to_string(sent) + " " +
                                      std::to_string(size));
      return;
    }
    sent += static_cast<size_t>(n);
  }

  s.recvSize = 0;
  while (true) {
    if (!waitOrStop(POLLIN)) return;
    // Once the length is known, this stays above zero, because a frame larger than the buffer is
    // refused below. A recv with no room would return 0 and look like a disconnect.
    const size_t room = s.recv.size() - static_cast<size_t>(s.recvSize);
    const ssize_t n = ::recv(fd, s.recv.data() + s.recvSize, room, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n < 0) {
      const int e = errno;
      s.Finish(CodeOf(e), "OnRecvComplete Error 1:" + NameOf(e));
      return;
    }
    if (n == 0) {
      s.Finish(API::FAILED, "OnRecvComplete Error 2:Socket Disconnected");
      return;
    }
    s.recvSize += static_cast<int32_t>(n);
    const std::optional<int32_t> announced =
        IoPack::ReadBodyLength(std::span<const uint8_t>(s.recv).first(static_cast<size_t>(s.recvSize)));
    // Too few bytes have arrived to tell the length, so keep reading.
    if (!announced) continue;
    // A frame is the body plus 6 bytes. The largest allowed body, 2048, makes 2054 and fits the
    // default buffer of 8192; the comparison with the buffer matters when a smaller one was
    // chosen.
    const int32_t body = *announced;
    // The announced length is checked before anything waits for or decodes that many bytes.
    if (!IoPack::BodyLengthIn(body, API::MIN_MESSAGE_SIZE, API::MAX_MESSAGE_SIZE) ||
        static_cast<size_t>(body) + 6 > s.recv.size()) {
      s.Finish(API::FAILED, "OnRecvComplete Error 4:Invalid Body Size " + std::to_string(body));
      return;
    }
    // For a body of 10 the frame is 16 bytes: 9 received means reading on, while 17 is an error,
    // as exactly one reply is expected.
    if (s.recvSize < body + 6) continue;
    if (s.recvSize > body + 6) {
      s.Finish(API::FAILED, "OnRecvComplete Error 3:Invalid Message Size " + std::to_string(s.recvSize) + " " +
                                std::to_string(body + 6));
      return;
    }
    // The code stays IN_PROGRESS on purpose: Step still has to decode the frame and sets the final
    // outcome.
    std::lock_guard lock(s.sync);
    s.received = true;
    return;
  }
}

// The first IPv4 address of `s.host` into `s.addr`; false with the outcome set when there is none.
bool Resolve(API::State& s) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // This lookup blocks and does not watch wake, which is why it runs on the worker; Step can still
  // report a time-out meanwhile.
  const int rc = getaddrinfo(s.host.c_str(), nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    s.Finish(API::UNKNOWN_HOST, std::string("OnConnComplete Error:HostNotFound ") + gai_strerror(rc));
    return false;
  }
  // Only the address is copied; Start has already set the family and port.
  s.addr.sin_addr = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return true;
}

// Holding the shared_ptr by value keeps State alive until the thread ends, even if the API and the
// routine are gone.
void RunWorker(std::shared_ptr<API::State> s) {
  if (!s->host.empty() && !Resolve(*s)) {
    std::lock_guard lock(s->sync);
    s->workerDone = true;
    ::close(s->wake);
    s->wake = -1;
    return;
  }
  // Non-blocking mode lets WaitFor do the waiting, so that the deadline and wake signal take
  // effect.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    const int e = errno;
    s->Finish(CodeOf(e), "OnConnComplete Error:" + NameOf(e));
  } else {
    Exchange(*s, fd);
    ::close(fd);
  }
  // Marking the worker done and closing wake form one step under the lock; otherwise Abandon could
  // write to a closed descriptor or one reused elsewhere.
  std::lock_guard lock(s->sync);
  s->workerDone = true;
  ::close(s->wake);
  s->wake = -1;
}

}  // namespace

// Seven bytes hold the smallest frame: 6 bytes around a body of 1.
API::API(int32_t sendBufSize, int32_t recvBufSize)
    : _sendBufSize(std::max(sendBufSize, 7)), _recvBufSize(std::max(recvBufSize, 7)) {}

API::~API() {
  if (_call) _call->Abandon();
}

API::Routine API::Call(const std::string& ip, int32_t port, const IPacket& request, IPacket& response) {
  return Start(ip, port, request, response, DEFAULT_TIMEOUT_MSEC, false);
}

API::Routine API::Call(const std::string& ip, int32_t port, const IPacket& request, IPacket& response,
                       int64_t timeoutMsec) {
  return Start(ip, port, request, response, timeoutMsec, true);
}

API::Routine API::Start(const std::string& ip, int32_t port, const IPacket& request, IPacket& response,
                        int64_t timeoutMsec, bool namedErrors) {
  // An API object follows one call at a time, so starting another gives up the previous one.
  if (_call) _call->Abandon();
  auto s = std::make_shared<State>();
  s->error.store(IN_PROGRESS, std::memory_order_relaxed);
  s->send.assign(static_cast<size_t>(_sendBufSize), 0);
  s->recv.assign(static_cast<size_t>(_recvBufSize), 0);
  // A limit of 5000 gives the worker 6000; a negative limit counts as zero and gives 1000.
  s->backstopMsec = std::max<int64_t>(timeoutMsec, 0) + 1000;
  try {
    ByteStream ms(s->send);
    ByteWriter writer(ms);
    s->sendSize = IoPack::Pack(s->send, ms, writer, request);
  } catch (const std::exception& e) {
    // A packing failure becomes the call's outcome and is not thrown. The first Step then finds a
    // final code and launches no worker.
    s->FinishLocked(FAILED, e.what());
  }
  s->addr.sin_family = AF_INET;
  if (port < 0 || port > 65535 || ip.empty()) {
    s->FinishLocked(INVALID_ARGUMENT, "OnConnComplete Error:InvalidArgument");
  } else if (inet_pton(AF_INET, ip.c_str(), &s->addr.sin_addr) != 1) {
    // Not an IPv4 literal, so it is taken as a name for Resolve.
    s->host = ip;
  }
  // A port out of range is cut down here without effect, because the outcome set above keeps the
  // worker from starting.
  s->addr.sin_port = htons(static_cast<uint16_t>(port));
  _call = s;
  return Routine(std::move(s), &response, timeoutMsec, namedErrors);
}

// Before the first call there is no State, and the answer is SUCCESS.
int32_t API::Error() const { return _call ? _call->error.load(std::memory_order_acquire) : SUCCESS; }

std::optional<std::string> API::ErrorMessage() const {
  if (!_call) return std::nullopt;
  std::lock_guard lock(_call->sync);
  return _call->message;
}

// The named constants come first, then the table: 10061 gives "ConnectionRefused", and an unlisted
// code gives "SocketError".
std::string_view API::ErrorName(int32_t code) {
  switch (code) {
    case SUCCESS: return "Success";
    case FAILED: return "SocketError";
    case IN_PROGRESS: return "InProgress";
    case MESSAGE_SIZE: return "MessageSize";
    case TIMED_OUT: return "TimedOut";
    case UNKNOWN_HOST: return "HostNotFound";
    default: break;
  }
  for (const Mapped& m : kErrors)
    if (m.code == code) return m.name;
  return "SocketError";
}

API::Routine::Routine(std::shared_ptr<State> state, IPacket* response, int64_t timeoutMsec, bool namedErrors)
    : _state(std::move(state)), _response(response), _timeoutMsec(timeoutMsec), _namedErrors(namedErrors) {}

// The source is left with a null state, so its destructor does not abandon the moved call.
API::Routine::Routine(Routine&&) noexcept = default;

API::Routine& API::Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // Gives up the call held so far before taking over the other one.
    End();
    _state = std::move(other._state);
    _response = other._response;
    _timeoutMsec = other._timeoutMsec;
    _namedErrors = other._namedErrors;
    _started = other._started;
    _ended = other._ended;
    _start = other._start;
  }
  return *this;
}

API::Routine::~Routine() { End(); }

// Can be repeated: only the first run reaches Abandon.
void API::Routine::End() {
  if (_state && !_ended) _state->Abandon();
  _ended = true;
}

// The first call launches the worker; each call then checks for a reply or time-out and returns
// false once the outcome is final.
bool API::Routine::Step() {
  if (!_state || _ended) return false;
  State& s = *_state;
  if (!_started) {
    _started = true;
    _start = Util::GetTimestamp();
    if (s.error.load(std::memory_order_acquire) == IN_PROGRESS) {
      const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
      if (wake < 0) {
        const int e = errno;
        s.Finish(CodeOf(e), "OnConnComplete Error:" + NameOf(e));
      } else {
        {
          // Both fields are set before the thread exists, so the worker finds a valid wake and
          // Abandon knows that there is someone to signal.
          std::lock_guard lock(s.sync);
          s.wake = wake;
          s.workerDone = false;
        }
        try {
          std::thread(RunWorker, _state).detach();
        } catch (const std::system_error& e) {
          // No worker will run, so its clean-up is done here. FinishLocked is used because sync is
          // already held, and Finish would lock it again.
          std::lock_guard lock(s.sync);
          s.workerDone = true;
          ::close(s.wake);
          s.wake = -1;
          s.FinishLocked(FAILED, e.what());
        }
      }
    }
  }

  if (s.error.load(std::memory_order_acquire) == IN_PROGRESS) {
    std::lock_guard lock(s.sync);
    // Tested before the time limit, so a reply that is already in wins even when the limit has
    // just passed.
    if (s.received) {
      // The reply is decoded here, on the caller's thread, while `_response` is known alive.
      try {
        std::span<uint8_t> frame = std::span<uint8_t>(s.recv).first(static_cast<size_t>(s.recvSize));
        ByteStream ms(frame, frame.size());
        ByteReader reader(ms);
        // The framing is handled first; the reader uses the same stream, so the response's fields
        // are read after it.
        IoPack::Unpack(frame, ms);
        _response->Unpack(reader);
        s.FinishLocked(SUCCESS, std::nullopt);
      } catch (const std::exception& e) {
        s.FinishLocked(FAILED, e.what());
      }
    } else if (Util::GetTimestamp() - _start > _timeoutMsec) {
      s.FinishLocked(TIMED_OUT, "TimedOut");
    }
  }

  const int32_t code = s.error.load(std::memory_order_acquire);
  if (code == IN_PROGRESS) return true;
  // Replaces the detailed text for the timed variant: 10061 becomes "Call
  // Error:ConnectionRefused". A time-out keeps its own message.
  if (_namedErrors && code != SUCCESS && code != TIMED_OUT) {
    std::lock_guard lock(s.sync);
    s.message = "Call Error:" + std::string(ErrorName(code));
  }
  // Abandons the State as well, so after a time-out a worker still waiting on its socket is woken
  // and stops.
  End();
  return false;
}
