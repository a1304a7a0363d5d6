/*
 * Checks the byte layout of the network messages and that decoding restores what was packed. A
 * table of filled samples drives the tests that apply to all of its message classes: round trip,
 * counted size, truncation and ids. Further tests pin single layouts and the reuse of decoded
 * records after Clear. The last group decodes cut and altered bodies twice, once with the
 * message's own Unpack and once with a plain field-by-field walk, and requires the same value,
 * error and stream position.
 */
#include "net/messages.h"

#include <gtest/gtest.h>

#include <array>
#include <concepts>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/messages/message_test_util.h"

namespace ioengine {
namespace {

using message_test::Packed;
using message_test::Unpacked;
using message_test::UnpackInto;

// One filled sample of every message class, with a fresh object of the same class to decode it.
struct Sample {
  // A factory and not an object, because messages are handled through IPacket pointers and each
  // use needs a fresh one.
  std::function<std::unique_ptr<IPacket>()> filled;
  // Builds a default-constructed object, whose kind is none until a body is decoded into it.
  std::function<std::unique_ptr<IPacket>()> empty;
  MESSAGE_TYPE type;
  // The expected length, summed by hand from the layout in Samples and so independent of the code
  // under test.
  size_t size;
  // The size the message's field list counts, without packing.
  std::function<size_t()> counted;
};

template <class T, class... Args>
Sample Make(MESSAGE_TYPE type, size_t size, Args... args) {
  return {[=] { return std::make_unique<T>(type, args...); }, [] { return std::make_unique<T>(); },
          type, size, [=] { return T(type, args...).Size(); }};
}

// A unit packs to 15 bytes plus 6 for each action. The tests vary only the id and the number of
// actions, so two samples with different ids never compare equal.
Unit SampleUnit(uint32_t id, size_t actions) {
  std::vector<Action> list;
  for (size_t i = 0; i < actions; ++i) list.emplace_back(4, 9, 1, -1500, 2500);
  return Unit(14, 0x10, 2, 15, 7, 31, 359, 90, id, 5, -2400, 2400, std::move(list));
}

// The sums follow the order of the fields, starting with the kind byte; a string takes 4 bytes for
// its length plus its content. The first sample reads: kind 1, two integers of 4, a count of 2,
// "a" as 4 + 1, "bc" as 4 + 2 and five characters of data as 4 + 5.
std::vector<Sample> Samples() {
  // One character in two UTF-8 bytes, so a length counted in characters would come out one short.
  const std::string accented = "\xC3\xA9";
  return {
      Make<CreateGameRequest>(MESSAGE_TYPE::CREATE_GAME, 1 + 4 + 4 + 2 + 5 + 6 + 9, 1, 12,
                              std::vector<std::string>{"a", "bc"}, std::string("{\"x\"}")),
      Make<CreateGameResponse>(MESSAGE_TYPE::CREATE_GAME, 1 + 1 + 4 + 3, true,
                               std::string("g-1")),
      Make<GameInfoListRequest>(MESSAGE_TYPE::GAME_INFO_LIST, 1),
      Make<GameInfoListResponse>(MESSAGE_TYPE::GAME_INFO_LIST, 1 + 1 + 4 + 1 + 2 * 24, true, 1,
                                 std::vector<GameInfo>{GameInfo("g1", 1, 2, 10, "{}"),
                                                       GameInfo("g2", 4, 0, 6, "{}")}),
      Make<JoinRequest>(MESSAGE_TYPE::JOIN, 1 + 4 + 4 + 4, 1, std::string("game")),
      Make<JoinResponse>(MESSAGE_TYPE::JOIN, 1 + 1 + 1 + 4 + 2, true, uint8_t{3},
                         std::string("{}")),
      Make<StartRequest>(MESSAGE_TYPE::START, 1 + 7 + 2 + 1 + 4 + 2 + 1 + 1 + 12,
                         std::string("usr"), uint16_t{14}, uint8_t{1}, accented, uint8_t{20},
                         std::vector<int32_t>{2, 10, 11}),
      Make<StartResponse>(MESSAGE_TYPE::START, 4, uint16_t{17}, uint8_t{2}),
      Make<GameRequest>(MESSAGE_TYPE::GAME, 20, uint32_t{7}, uint16_t{35999}, uint8_t{1},
                        uint8_t{3}, uint8_t{1}, uint16_t{65535}, uint8_t{200}, int16_t{-32768},
                        int16_t{32767}, uint16_t{100}, uint16_t{200}, uint8_t{1}),
      Make<GameResponse>(MESSAGE_TYPE::GAME, 15 + 15 + (15 + 2 * 6), int64_t{1700000000123},
                         uint32_t{99}, std::vector<Unit>{SampleUnit(1, 0), SampleUnit(511, 2)}),
      Make<EndRequest>(MESSAGE_TYPE::END, 1),
      Make<UpdateRequest>(MESSAGE_TYPE::UPDATE, 1 + 1 + 8, std::vector<int32_t>{-1, 5}),
      Make<UpdateResponse>(MESSAGE_TYPE::UPDATE, 1 + 2 + 1 + 4, uint16_t{3},
                           std::vector<int32_t>{9}),
      Make<UserEvent>(MESSAGE_TYPE::USER_EVENT, 1 + 2 + (2 + 6 + 1) + (2 + 4 + 1 + 4),
                      std::vector<User>{User(1, "ab", {}), User(2, "", {7})}),
      Make<RankingEvent>(MESSAGE_TYPE::RANKING_EVENT, 1 + 2 + 8,
                         std::vector<Ranking>{Ranking(1, 10), Ranking(2, 65535)}),
      Make<GameEndEvent>(MESSAGE_TYPE::GAME_END_EVENT, 1 + 5 + 8, std::string("g"),
                         std::string("{\"\"}")),
      Make<GameDestroyEvent>(MESSAGE_TYPE::GAME_DESTROY_EVENT, 1 + 6, std::string("gg")),
      Make<MissionEvent>(MESSAGE_TYPE::MISSION_EVENT, 1 + 6, std::string("{}")),
      Make<UserStatEvent>(MESSAGE_TYPE::USER_STAT_EVENT, 1 + 6, std::string("{}")),
      Make<ErrorEvent>(MESSAGE_TYPE::ERROR_EVENT, 1 + 4 + 4 + 2, int32_t{-104}, accented),
      Make<PingMessage>(MESSAGE_TYPE::PING, 9, int64_t{-7}),
  };
}

// Does what Packed does, but through the interface, so the table can hold different classes. The
// buffer is static and overwritten by the next call; the result is a copy of the part that was
// written.
std::vector<uint8_t> PackedMessage(const IPacket& message) {
  static std::array<uint8_t, 65536> buf;
  ByteStream ms(buf);
  ByteWriter writer(ms);
  message.Pack(writer);
  return {buf.begin(), buf.begin() + static_cast<std::ptrdiff_t>(ms.Length())};
}

// Takes the bytes by value, so the stream works on storage that lives until the decoding ends. The
// stream's length is exactly the body's, which makes reading past the end an error.
void UnpackMessage(std::vector<uint8_t> bytes, IPacket& message) {
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  message.Unpack(reader);
}

TEST(MessagesTest, EveryMessageOpensWithItsKindAndDecodesToAnEqualObject) {
  for (const Sample& s : Samples()) {
    std::unique_ptr<IPacket> sent = s.filled();
    std::vector<uint8_t> bytes = PackedMessage(*sent);
    EXPECT_EQ(bytes.size(), s.size) << sent->CmdString();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(s.type)) << sent->CmdString();
    std::unique_ptr<IPacket> received = s.empty();
    UnpackMessage(bytes, *received);
    // The interface has no equality, so the decoded object is packed again and the bytes are
    // compared.
    EXPECT_EQ(PackedMessage(*received), bytes) << sent->CmdString();
  }
}

TEST(MessagesTest, CountedSizeIsThePackedLength) {
  for (const Sample& s : Samples()) EXPECT_EQ(s.counted(), s.size) << s.filled()->CmdString();
}

// A list checks its announced count against the bytes left, using the size of an empty item. If a
// constant were larger than the true smallest encoding, valid lists would be refused.
TEST(MessagesTest, AnEmptyRecordCountsTheSmallestEncodingThatListsBoundItemsBy) {
  EXPECT_EQ(wire::Size(Unit{}), Unit::PACKED_SIZE);
  EXPECT_EQ(wire::Size(Action{}), Action::PACKED_SIZE);
  EXPECT_EQ(wire::Size(User{}), User::MIN_PACKED_SIZE);
  EXPECT_EQ(wire::Size(Ranking{}), Ranking::PACKED_SIZE);
  EXPECT_EQ(wire::Size(GameInfo{}), GameInfo::MIN_PACKED_SIZE);
  EXPECT_EQ(wire::Size(std::string{}), 4u);
}

TEST(MessagesTest, EveryShortenedBodyIsInvalidData) {
  for (const Sample& s : Samples()) {
    std::vector<uint8_t> bytes = PackedMessage(*s.filled());
    // Starts at 0, so even a missing kind byte must be reported, and stops before the full length,
    // which is the one valid cut.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::unique_ptr<IPacket> received = s.empty();
      std::vector<uint8_t> shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_THROW(UnpackMessage(shortened, *received), InvalidDataError)
          << s.filled()->CmdString() << " cut at " << cut;
    }
  }
}

TEST(MessagesTest, CmdIsTheCrc32OfTheClassNameAndUniquePerClass) {
  std::set<uint32_t> seen;
  for (const Sample& s : Samples()) {
    std::unique_ptr<IPacket> message = s.filled();
    EXPECT_EQ(message->Cmd(), Crc32(message->CmdString()));
    // insert reports false for a value already present, so two classes with the same id fail here.
    // It also means that a class may appear only once in the table.
    EXPECT_TRUE(seen.insert(message->Cmd()).second) << message->CmdString();
  }
  // Pins the id to a literal, so renaming the class or changing the hash stops the build instead
  // of silently changing the id.
  static_assert(JoinRequest::CMD == 0x236B4371u);
  // Comparing through the interface would compare nothing.
  static_assert(!std::equality_comparable<IPacket>);
  static_assert(std::equality_comparable<JoinRequest>);
  static_assert(PingMessage::CMD == 0x9428667Bu);
  EXPECT_EQ(JoinRequest().CmdString(), "JoinRequest");
  EXPECT_EQ(GameResponse().Cmd(), Crc32("GameResponse"));
}

TEST(MessagesTest, FreshMessagesAreOfKindNone) {
  for (const Sample& s : Samples()) {
    std::vector<uint8_t> bytes = PackedMessage(*s.empty());
    EXPECT_EQ(bytes[0], 0) << s.empty()->CmdString();
  }
}

// moveDown is bit 7, attackId bits 1 to 6 and attackDown bit 0, so 1, 63 and 1 give 0x80 + 0x7E +
// 0x01 = 0xFF. Values too wide for their field are cut and must not spill into a neighbour: 66 &
// 63 = 2, stored as 0x04.
TEST(GameRequestTest, FlagsShareOneByte) {
  const struct {
    uint8_t moveDown, attackId, attackDown, flags;
  } cases[] = {{1, 63, 1, 0xFF}, {0, 1, 0, 0x02}, {1, 0, 0, 0x80}, {0, 0, 1, 0x01},
               {0, 64 + 2, 0, 0x04}};
  for (const auto& c : cases) {
    GameRequest request;
    request.moveDown = c.moveDown;
    request.attackId = c.attackId;
    request.attackDown = c.attackDown;
    std::vector<uint8_t> bytes = Packed(request);
    ASSERT_EQ(bytes.size(), GameRequest::PACKED_SIZE);
    // The flags follow the kind byte, the 4-byte sequence number and a 2-byte field: 1 + 4 + 2 =
    // 7.
    EXPECT_EQ(bytes[7], c.flags) << int{c.attackId};
    GameRequest back = Unpacked<GameRequest>(bytes);
    EXPECT_EQ(back.moveDown, c.moveDown & 1);
    EXPECT_EQ(back.attackId, c.attackId & 63);
    EXPECT_EQ(back.attackDown, c.attackDown & 1);
  }
}

TEST(GameRequestTest, FieldsSitAtTheirOffsets) {
  // The argument bytes count upwards, so a swapped field or byte order shows at once. Numbers go
  // low byte first: 0x04030201 is written as 1, 2, 3, 4.
  GameRequest request(MESSAGE_TYPE::GAME, 0x04030201, 0x0605, 0, 0, 0, 0x0807, 0x09, 0x0B0A,
                      0x0D0C, 0x0F0E, 0x1110, 1);
  EXPECT_EQ(Packed(request), (std::vector<uint8_t>{5, 1, 2, 3, 4, 5, 6, 0, 7, 8, 9, 0x0A, 0x0B,
                                                   0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11, 1}));
}

TEST(GameResponseTest, EmptySnapshotIsFifteenBytesAndEachUnitItsOwnSize) {
  GameResponse response(MESSAGE_TYPE::GAME, 1, 2, {});
  EXPECT_EQ(Packed(response).size(), GameResponse::PACKED_SIZE);
  response.units = {SampleUnit(1, 0), SampleUnit(2, 3)};
  EXPECT_EQ(Packed(response).size(), 15u + 15u + 15u + 3u * 6u);
}

TEST(GameResponseTest, UnitCountBeyondTheBodyFailsWithoutReservingForIt) {
  // 65535 units announced, one unit's bytes present.
  std::vector<uint8_t> bytes = Packed(GameResponse(MESSAGE_TYPE::GAME, 1, 2, {SampleUnit(3, 0)}));
  // The unit count is the last field of the 15-byte header, after the kind (1), the timestamp (8)
  // and the sequence number (4), so it sits at 13 and 14.
  bytes[13] = 0xFF;
  bytes[14] = 0xFF;
  GameResponse received;
  EXPECT_THROW(UnpackInto(bytes, received), InvalidDataError);
  // Room for the announced 65535 units would show as a large capacity; at most the one unit that
  // fits may have been allocated.
  EXPECT_LT(received.units.capacity(), 2u);
}

TEST(GameResponseTest, AClearedResponseDecodesIntoItsKeptRecords) {
  GameResponse first(MESSAGE_TYPE::GAME, 1, 2, {SampleUnit(1, 3), SampleUnit(2, 2), SampleUnit(3, 4)});
  GameResponse second(MESSAGE_TYPE::GAME, 5, 6, {SampleUnit(7, 1), SampleUnit(8, 0)});
  GameResponse received;
  UnpackInto(Packed(first), received);
  ASSERT_EQ(received, first);
  std::set<const Action*> storage;
  // Any of the three kept lists may serve the next decode, so their addresses go into a set. The
  // next snapshot's first unit has one action, which fits in each of them without reallocating.
  for (const Unit& u : received.units) storage.insert(u.actions.data());
  received.Clear();
  EXPECT_TRUE(received.units.empty());
  UnpackInto(Packed(second), received);
  EXPECT_EQ(received, second) << "kept records hold nothing of the earlier snapshot";
  EXPECT_EQ(storage.count(received.units[0].actions.data()), 1u) << "an action list's room is reused";
  // Emptying the list by hand still decodes correctly, only without the kept room.
  received.units.clear();
  UnpackInto(Packed(first), received);
  EXPECT_EQ(received, first);
}

TEST(GameResponseTest, AReusedResponseDecodesEverySnapshotAsAFreshOneWould) {
  // Unit and action counts rising and falling, so that records are kept aside, taken back
  // and made anew; some decodes append without emptying first.
  const struct {
    std::vector<size_t> actions;  // per unit
    bool clearFirst;
  } steps[] = {{{3, 0, 2}, true}, {{1, 1, 1, 1, 4}, true}, {{2}, true},   {{}, true},
               {{0, 5}, false},   {{2, 2, 2, 2}, true},    {{1}, false},  {{6, 0, 1}, true}};
  GameResponse received;
  uint32_t id = 1;
  for (size_t s = 0; s < std::size(steps); ++s) {
    std::vector<Unit> units;
    for (size_t n : steps[s].actions) units.push_back(SampleUnit(id++, n));
    GameResponse sent(MESSAGE_TYPE::GAME, static_cast<int64_t>(s), static_cast<uint32_t>(s), units);
    // Decoding appends to units that are already there, so the expectation starts from the current
    // content. The seventh step, for example, adds one unit to the four of the step before and
    // expects five. Clearing makes it start from an empty message.
    GameResponse want = received;
    if (steps[s].clearFirst) {
      received.Clear();
      want = GameResponse();
    }
    // The single fields are overwritten by each decode; only the units accumulate.
    want.type = sent.type;
    want.timestamp = sent.timestamp;
    want.seq = sent.seq;
    want.units.insert(want.units.end(), units.begin(), units.end());
    UnpackInto(Packed(sent), received);
    EXPECT_EQ(received, want) << "step " << s;
  }
}

TEST(GameResponseTest, ACutSnapshotIntoKeptRecordsKeepsOnlyTheWholeOnes) {
  GameResponse received;
  // Three records are filled and then set aside by Clear, so the cut snapshot below is decoded
  // into used records and not into new ones.
  UnpackInto(Packed(GameResponse(MESSAGE_TYPE::GAME, 1, 2, {SampleUnit(1, 1), SampleUnit(2, 1), SampleUnit(3, 1)})),
             received);
  received.Clear();
  std::vector<uint8_t> cut = Packed(GameResponse(MESSAGE_TYPE::GAME, 3, 4, {SampleUnit(4, 2), SampleUnit(5, 0)}));
  // The header takes 15 bytes and the first unit with two actions 15 + 12 = 27, which leaves 10 of
  // the second unit's 15.
  cut.resize(15 + 27 + 10);  // inside the second unit
  EXPECT_THROW(UnpackInto(cut, received), InvalidDataError);
  ASSERT_EQ(received.units.size(), 1u);
  // The record that was set aside held one action and now has to hold two, with nothing of its old
  // values left.
  EXPECT_EQ(received.units[0], SampleUnit(4, 2));
  // The records set aside still decode cleanly afterwards.
  GameResponse next(MESSAGE_TYPE::GAME, 5, 6, {SampleUnit(6, 0), SampleUnit(7, 3), SampleUnit(8, 1)});
  received.Clear();
  UnpackInto(Packed(next), received);
  EXPECT_EQ(received, next);
}

TEST(WireWalkTest, StreamErrorsAndPositionsAreTheByteStreamsOwn) {
  // A snapshot that runs out of room at the second unit's x.
  std::array<uint8_t, 40> small{};
  ByteStream out(small);
  ByteWriter writer(out);
  try {
    GameResponse(MESSAGE_TYPE::GAME, 1, 2, {SampleUnit(1, 0), SampleUnit(2, 0)}).Pack(writer);
    // FAIL returns from the test, so the position checks below run only after the expected error.
    FAIL() << "no error";
  } catch (const StreamFullError& e) {
    EXPECT_STREQ(e.what(), "stream full: writing 2 bytes at 40 of 40");
  }
  // The write that failed moved nothing: the position and the length both stop after the last
  // field that fitted.
  EXPECT_EQ(out.Position(), 40u);
  EXPECT_EQ(out.Length(), 40u);
  // A request cut inside its sequence number, and a snapshot cut inside a unit: the decoded
  // part stays read, a half-read record is not kept.
  std::vector<uint8_t> request = Packed(GameRequest());
  // Keeps the kind byte and two of the four sequence bytes. The failed read consumes neither of
  // them, so the position stays at 1.
  std::vector<uint8_t> cut(request.begin(), request.begin() + 3);
  ByteStream in(cut, cut.size());
  ByteReader reader(in);
  GameRequest partial;
  try {
    partial.Unpack(reader);
    FAIL() << "no error";
  } catch (const InvalidDataError& e) {
    EXPECT_STREQ(e.what(), "truncated data: reading 4 bytes at 1 of 3");
  }
  EXPECT_EQ(in.Position(), 1u);
  std::vector<uint8_t> snapshot = Packed(GameResponse(MESSAGE_TYPE::GAME, 1, 2, {SampleUnit(1, 2), SampleUnit(2, 0)}));
  snapshot.resize(15 + 27 + 10);
  GameResponse received;
  EXPECT_THROW(UnpackInto(snapshot, received), InvalidDataError);
  EXPECT_EQ(received.units.size(), 1u);
}

// Every field read on its own through the byte reader, every list item made fresh and kept
// only once whole: the plain walk that the message decoder must match value for value and
// error for error, however it reads.
class FieldByField {
 public:
  // Holds the reader by reference, so the reader must outlive the walk.
  explicit FieldByField(ByteReader& reader) : r_(reader) {}
  // The type of the member picks the overload and with it the number of bytes read, so the same
  // Fields list that describes a message can drive this walk.
  void Field(uint8_t& v) { v = r_.ReadByte(); }
  void Field(bool& v) { v = r_.ReadBool(); }
  void Field(uint16_t& v) { v = r_.ReadUInt16(); }
  void Field(int16_t& v) { v = r_.ReadInt16(); }
  void Field(uint32_t& v) { v = r_.ReadUInt32(); }
  void Field(int32_t& v) { v = r_.ReadInt32(); }
  void Field(int64_t& v) { v = r_.ReadInt64(); }
  void Field(MESSAGE_TYPE& v) { v = static_cast<MESSAGE_TYPE>(r_.ReadByte()); }
  void Field(std::string& v) { v = r_.ReadText(); }
  template <class Word, class... T>
  void Packed(wire::Bits<T>... fields) {
    // Reads the shared word once and then cuts each field out by shift and mask. From a flags byte
    // of 0x04, a field at shift 1 with a width of 6 gives 2.
    Word raw{};
    Field(raw);
    ((fields.value = static_cast<T>((static_cast<uint64_t>(raw) >> fields.shift) & wire::Mask(fields.width))), ...);
  }
  template <class Count, class T>
  void List(std::vector<T>& items, wire::Spare<T>* = nullptr) {
    // The smallest size of an item lets the reader refuse a count that the remaining bytes cannot
    // hold, before anything is built. The spare records passed as the second parameter are
    // ignored, so nothing old can enter the result.
    const size_t count = r_.template ReadCount<Count>(wire::Size(T{}));
    for (size_t i = 0; i < count; ++i) {
      T item{};
      wire::Item(*this, item);
      // Reached only when the item was read completely; an error inside it leaves the list with
      // the whole items before it.
      items.push_back(std::move(item));
    }
  }

 private:
  ByteReader& r_;
};

template <class T>
struct Decoded {
  // Keeps whatever was decoded before an error, so partial results can be compared too.
  T value;
  std::string error;
  size_t position = 0;
};

template <class T, class Walk>
Decoded<T> DecodeWith(std::vector<uint8_t> bytes, Walk walk) {
  Decoded<T> out;
  ByteStream ms(bytes, bytes.size());
  ByteReader reader(ms);
  // Only invalid data is an expected outcome and is turned into text. Any other exception leaves
  // the function and fails the test.
  try {
    walk(reader, out.value);
  } catch (const InvalidDataError& e) {
    out.error = e.what();
  }
  // Taken after a failure as well, to show where the decoder stopped.
  out.position = ms.Position();
  return out;
}

// Every cut of the body and every byte set to a few telling values.
template <class T>
void ExpectDecodingAsFieldByField(const T& message) {
  const std::vector<uint8_t> bytes = Packed(message);
  std::vector<std::vector<uint8_t>> inputs;
  // Runs up to and including the full length, so the unaltered body is among the inputs.
  for (size_t cut = 0; cut <= bytes.size(); ++cut) inputs.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
  for (size_t at = 0; at < bytes.size(); ++at) {
    // Includes the values on both sides of the sign bit and both extremes, which turn counts,
    // lengths and numbers into zero, huge or negative ones.
    for (uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      inputs.push_back(bytes);
      inputs.back()[at] = v;
      // Tries each altered body a second time without its last byte, combining a wrong value with
      // a cut. A 20-byte message gives 21 cuts and 20 * 5 * 2 = 200 altered bodies.
      inputs.emplace_back(inputs.back().begin(), inputs.back().end() - 1);
    }
  }
  for (const auto& input : inputs) {
    const auto fast = DecodeWith<T>(input, [](ByteReader& r, T& m) { m.Unpack(r); });
    // Calls the message's own field list with the plain walk as the visitor, so both decoders
    // follow the same layout and differ only in how they read.
    const auto plain = DecodeWith<T>(input, [](ByteReader& r, T& m) {
      FieldByField io(r);
      T::Fields(io, m);
    });
    ASSERT_EQ(fast.error, plain.error) << T::NAME << " from " << input.size() << " bytes";
    ASSERT_EQ(fast.position, plain.position) << T::NAME << " from " << input.size() << " bytes";
    // Compared even when both failed, since the fields and whole items read before the error must
    // agree as well.
    ASSERT_TRUE(fast.value == plain.value) << T::NAME << " from " << input.size() << " bytes";
  }
}

TEST(WireWalkTest, CutAndCorruptedBodiesDecodeAsTheFieldByFieldWalkDoes) {
  // The units carry 0, 2, 1 and 0 actions, so the cuts fall inside units, inside actions and
  // between the two.
  ExpectDecodingAsFieldByField(GameResponse(MESSAGE_TYPE::GAME, 1700000000123, 99,
                                            {SampleUnit(1, 0), SampleUnit(7, 2), SampleUnit(511, 1), SampleUnit(3, 0)}));
  ExpectDecodingAsFieldByField(GameRequest(MESSAGE_TYPE::GAME, 7, 35999, 1, 3, 1, 65535, 200, -32768, 32767, 100, 200, 1));
  ExpectDecodingAsFieldByField(UserEvent(MESSAGE_TYPE::USER_EVENT, {User(1, "ab", {}), User(2, "", {7, -3})}));
  ExpectDecodingAsFieldByField(GameInfoListResponse(MESSAGE_TYPE::GAME_INFO_LIST, true, 1,
                                                    {GameInfo("g1", 1, 2, 10, "{}"), GameInfo("g2", 4, 0, 6, "{}")}));
  ExpectDecodingAsFieldByField(StartRequest(MESSAGE_TYPE::START, "usr", 14, 1, "\xC3\xA9", 20, {2, 10, 11}));
  ExpectDecodingAsFieldByField(CreateGameRequest(MESSAGE_TYPE::CREATE_GAME, 1, 12, {"a", "bc"}, "{}"));
}

TEST(StartRequestTest, UnpackingTwiceWithoutEmptyingAppendsTheUserData) {
  std::vector<uint8_t> bytes = Packed(
      StartRequest(MESSAGE_TYPE::START, "u", 14, 1, "n", 3, std::vector<int32_t>{2, 10, 11}));
  StartRequest received;
  UnpackInto(bytes, received);
  // Nothing empties the message between the two decodes, so the list doubles. Code that reuses a
  // message has to empty it first unless it wants this.
  UnpackInto(bytes, received);
  EXPECT_EQ(received.userData, (std::vector<int32_t>{2, 10, 11, 2, 10, 11}));
}

TEST(CreateGameRequestTest, NoUserIdsIsAZeroCountFollowedByTheGameData) {
  std::vector<uint8_t> bytes = Packed(CreateGameRequest(MESSAGE_TYPE::CREATE_GAME, 1, 2, {}, "z"));
  // The count starts at 9, after the kind byte and two 4-byte integers. Its two zero bytes are
  // followed directly by the length 1 and the letter.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 9, bytes.end()),
            (std::vector<uint8_t>{0, 0, 1, 0, 0, 0, 'z'}));
}

TEST(ErrorEventTest, TextIsCountedInBytes) {
  std::vector<uint8_t> bytes = Packed(ErrorEvent(MESSAGE_TYPE::ERROR_EVENT, -3, "\xC3\xA9"));
  // Skips the kind byte and the 4-byte code. The length is 2 for a single character, because it
  // counts encoded bytes.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 5, bytes.end()),
            (std::vector<uint8_t>{2, 0, 0, 0, 0xC3, 0xA9}));
}

TEST(UserEventTest, NegativeNameLengthIsInvalidData) {
  std::vector<uint8_t> bytes = Packed(UserEvent(MESSAGE_TYPE::USER_EVENT, {User(1, "ab", {})}));
  // The name's length follows the kind (1), the user count (2) and the user's id (2), so it starts
  // at 5. Four bytes of 0xFF are -1 as a signed 32-bit number.
  bytes[5] = bytes[6] = bytes[7] = bytes[8] = 0xFF;
  UserEvent received;
  EXPECT_THROW(UnpackInto(bytes, received), InvalidDataError);
}

}  // namespace
}  // namespace ioengine
