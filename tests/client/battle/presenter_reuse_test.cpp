// A presenter made from a kept copy (its unit died and left, a new unit of the kind came) shows
// exactly what a new copy shows: pose of every part, renderers, labels, playback journal and,
// for the own vehicle, the START and the requests from sequence 0 on.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/battle/str.h"
#include "core/util.h"
#include "platform/engine/playback_journal.h"
#include "platform/engine/random.h"
#include "platform/engine/renderers.h"
#include "platform/engine/ui.h"
#include "presenter_fixture.h"

namespace t2::test {
namespace {

using engine::Object;
using zorvo::UID;

// Plays the same story twice, a unit that lives, dies, leaves and is followed by a new one of its
// kind, once with copies kept for reuse and once with none kept, and compares what the new unit
// shows. Run drives the scripted server and returns a Look; Snapshot sends the units and gathers
// the client's request numbers; Describe writes an object tree as text. Both runs seed the random
// numbers alike and count journal steps from the same point of the story, so a difference points
// to state left over in the reused copy. Restart has to come between two runs, because they share
// one fixture object.
constexpr uint16_t U(UID uid) { return static_cast<uint16_t>(uid); }
constexpr uint32_t MY_ID = 1;
constexpr uint32_t FIRST_ID = 20;
constexpr uint32_t NEXT_ID = 21;

std::string Num(float v) {
  char buf[32];
  // Adding 0.0 turns a negative zero into a plain one; otherwise equal values could print as
  // -0.000 and 0.000 and the texts would differ. Three decimals also drop tiny float noise.
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(v) + 0.0);
  return buf;
}
std::string Pose(engine::Vec3 v) { return Num(v.x) + "," + Num(v.y) + "," + Num(v.z); }

// Every part below `o`: name, on/off, local pose, and each component with what it shows.
void Describe(const Object& o, const std::string& at, std::string& out) {
  const std::string path = at + "/" + o.Name();
  const engine::Quat r = o.LocalRotation();
  out += path + (o.ActiveSelf() ? " on " : " off ") + Pose(o.LocalPosition()) + " " + Num(r.x) + "," + Num(r.y) +
         "," + Num(r.z) + "," + Num(r.w) + " " + Pose(o.LocalScale()) + "\n";
  for (size_t i = 0; i < o.ComponentCount(); ++i) {
    const engine::Component* c = o.ComponentAt(i);
    // A slot may be empty, so it is skipped instead of read.
    if (!c) continue;
    out += "  " + c->TypeName() + (c->IsActiveAndEnabled() ? " live" : " idle");
    if (auto* rd = dynamic_cast<const engine::Renderer*>(c))
      out += " " + Num(rd->color.r) + Num(rd->color.g) + Num(rd->color.b) + Num(rd->color.a);
    if (auto* t = dynamic_cast<const engine::Text*>(c)) out += " \"" + t->text + "\"";
    if (auto* img = dynamic_cast<const engine::Image*>(c))
      out += " fill " + Num(img->fillAmount) + " " + Num(img->color.r) + Num(img->color.g) + Num(img->color.b);
    out += "\n";
  }
  // Goes down depth first in child order, so a changed order of children shows up as a difference
  // too.
  for (const Object* child : o.Children()) Describe(*child, path, out);
}

// What one run shows, held as text and numbers so that two runs compare with == and a failure
// prints the differing part.
struct Look {
  std::string unit;
  std::string labels;
  std::string presenter;
  std::vector<std::string> journal;
  std::vector<uint32_t> requests;  // the own unit's game request sequence numbers after START
  // Not compared between the runs: it must be true with kept copies and false without.
  bool reused = false;
};

class PresenterReuseTest : public PresenterTest {
 protected:
  // With own set, the unit is the player's vehicle and comes back under a new id after a START;
  // otherwise it is an enemy beside the player's living vehicle.
  struct Case {
    const char* name;
    UID uid;
    bool own;
  };

  static constexpr const char* LABELS[] = {"UnitView2", "HpBar", "UnitView", "OffScreenIndicator"};

  // Snapshots at 10 Hz with the given units; the own vehicle's carry the newest request seq.
  void Snapshot(std::vector<ioengine::Unit> units, int steps = 6) {
    // The snapshot carries the newest request number seen so far, as a server answering the client
    // would send it.
    SendSnapshot(_seq, std::move(units));
    Steps(steps);
    // Drain hands over what the client sent since the last call, so each request and START is
    // counted once.
    for (SentFrame& f : server->Drain()) {
      if (f.type == ioengine::MESSAGE_TYPE::GAME) {
        _seq = f.As<ioengine::GameRequest>().seq;
        if (_recording) _requests.push_back(_seq);
      }
      if (f.type == ioengine::MESSAGE_TYPE::START) _starts++;
    }
  }

  // Unit FIRST_ID of the kind is shown, dies and leaves; then NEXT_ID (the own vehicle: the
  // respawned unit) comes. `keep` false makes every copy new.
  Look Run(const Case& c, bool keep) {
    StartScripted();
    JoinAndStart(MY_ID, 1);
    if (!keep) {
      // Set before the first snapshot brings a unit in, so no copy from the first life can be put
      // by. The labels and aim guides need it as well, since they are compared or can affect what
      // is shown.
      World().KeepCopiesOf(*Res::GetTemplate(c.uid), 0);
      World().KeepCopiesOf(*Res::GetTemplate(UID::U_Greyhound), 0);
      for (const char* label : LABELS) World().KeepCopiesOf(*Res::GetTemplate(label), 0);
      for (const std::string* g : {&Str::FireAngleCannon, &Str::FireAngleSkill, &Str::ThrowCircle, &Str::ThrowSkillCircle})
        World().KeepCopiesOf(*Res::GetTemplate(*g), 0);
    }
    const uint16_t kind = U(c.uid);
    const uint32_t first = c.own ? MY_ID : FIRST_ID;
    auto own = [&](uint32_t hp = 31) { return SnapshotUnit(MY_ID, U(UID::U_Greyhound), 1, 0, 0, hp); };
    auto other = [&](uint32_t id, int16_t x, uint32_t hp = 31) {
      return SnapshotUnit(id, kind, 2, x, 300, hp);
    };
    // A friendly tent keeps snapshots coming while the own unit is away.
    const auto tent = SnapshotUnit(40, U(UID::RepairTent), 1, -500, -500);
    // The enemy moves from x 100 to 140 in steps of 10, so the first copy has been in motion
    // before it dies.
    for (int i = 0; i < 5; ++i) Snapshot(c.own ? std::vector{own(), tent} : std::vector{own(), other(first, 100 + 10 * i), tent});
    // The unit stays in four more snapshots with 0 hit points, which gives the presenter time to
    // show the death before the unit leaves.
    for (int i = 0; i < 4; ++i) Snapshot(c.own ? std::vector{own(0), tent} : std::vector{own(), other(first, 150, 0), tent});
    // Must be read while the dead unit is still in the snapshots; the next one leaves it out and
    // its presenter goes.
    Object* firstCopy = Session()->GetUnitCtrl(static_cast<int32_t>(first)) ?
                            &Session()->GetUnitCtrl(static_cast<int32_t>(first))->Owner() : nullptr;
    EXPECT_NE(firstCopy, nullptr);
    Snapshot(c.own ? std::vector{tent} : std::vector{own(), tent}, 12);

    // From here on both runs draw the same numbers.
    Util::SeedRandom(5);
    engine::EngineRandom::SetSeed(5);
    // Journal steps are counted from here, which leaves the first life out and makes the numbers
    // of both runs comparable.
    const int64_t from = World().Time().frameCount;
    const uint32_t next = c.own ? 2 : NEXT_ID;
    if (c.own) {
      EXPECT_EQ(_starts, 1) << "the own unit asks to start again";
      server->Send(ioengine::StartResponse(ioengine::MESSAGE_TYPE::START, next, 1));
      Steps(2);
      // The new life numbers its requests from 0 again, so the next snapshot must not carry a
      // number from the old one.
      _seq = 0;
      _recording = true;
    }
    for (int i = 0; i < 6; ++i) {
      const auto fresh = c.own ? SnapshotUnit(next, kind, 1, 0, 0) : other(next, -200 + 20 * i);
      Snapshot(c.own ? std::vector{fresh, tent} : std::vector{own(), fresh, tent});
    }

    Look look;
    UnitController* ctrl = Session()->GetUnitCtrl(static_cast<int32_t>(next));
    EXPECT_NE(ctrl, nullptr);
    if (!ctrl) return look;
    // Only the address is compared, because the first object may no longer exist.
    look.reused = &ctrl->Owner() == firstCopy;
    Describe(ctrl->Owner(), "", look.unit);
    look.presenter = std::to_string(ctrl->Hp()) + (ctrl->Shown() ? " shown" : " hidden") +
                     (ctrl->IsMe() ? " me" : "") + (ctrl->ClientPrediction() ? " predicted" : "") + " state " +
                     std::to_string(ctrl->State()) + " speed " + Num(ctrl->Speed()) + " at " + Pose(ctrl->Owner().Position());
    // Labels hang under the canvas and not under the unit, so they are found by template name plus
    // the (Clone) ending that copies get.
    if (Object* canvas = World().FindRoot("Canvas"))
      for (const Object* label : canvas->Children())
        for (const char* name : LABELS)
          if (label->Name() == std::string(name) + "(Clone)") Describe(*label, "", look.labels);
    const engine::PlaybackJournal& journal = World().Journal();
    const std::string root = ctrl->Owner().Name();
    for (size_t i = 0; i < journal.Size(); ++i) {
      const engine::PlaybackEntry& e = journal[i];
      // Keeps entries from the second life whose path contains the unit's root name; the rest of
      // the scene is left out.
      if (e.step < from || e.Path().find(root) == std::string_view::npos) continue;
      look.journal.push_back(std::to_string(e.step - from) + " " + std::string(engine::Name(e.kind)) + " " +
                             std::string(e.Clip()) + " " + std::string(e.Path()) + " " + Pose(e.position) + " " +
                             Num(static_cast<float>(e.from)));
    }
    // Stays empty for units other than the player's, since recording starts only after the second
    // START.
    look.requests = _requests;
    return look;
  }

  // A new process for the next run.
  void Restart() {
    // Calls the fixture's own tear-down and set-up by hand in the middle of a test. The fixture
    // object lives on, so the members below have to be reset one by one.
    TearDown();
    SetUp();
    sent.clear();
    _seq = 0;
    _starts = 0;
    _recording = false;
    _requests.clear();
  }

  uint32_t _seq = 0;
  int _starts = 0;
  bool _recording = false;
  std::vector<uint32_t> _requests;
};

TEST_F(PresenterReuseTest, APresenterMadeFromAKeptCopyShowsExactlyWhatANewOneShows) {
  const Case cases[] = {
      {"own vehicle respawned", UID::U_Greyhound, true},
      {"enemy vehicle with turret", UID::G_Panzer4, false},
      {"squad of two", UID::U_BAZOOKA, false},
      {"squad of four", UID::G_RIFLE, false},
      {"bunker", UID::MGBunker, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Look kept = Run(c, true);
    Restart();
    const Look fresh = Run(c, false);
    Restart();
    EXPECT_TRUE(kept.reused) << "the new unit's presenter is the kept copy";
    EXPECT_FALSE(fresh.reused);
    // Run returns an empty Look when the new unit never gets a presenter; without this check two
    // empty results would count as equal.
    ASSERT_FALSE(fresh.unit.empty());
    EXPECT_EQ(kept.unit, fresh.unit);
    EXPECT_EQ(kept.presenter, fresh.presenter);
    EXPECT_EQ(kept.labels, fresh.labels);
    EXPECT_FALSE(fresh.labels.empty());
    EXPECT_EQ(kept.journal, fresh.journal);
    EXPECT_EQ(kept.requests, fresh.requests);
    if (c.own) {
      ASSERT_FALSE(kept.requests.empty());
      EXPECT_EQ(kept.requests.front(), 0u) << "requests start again from sequence 0";
    }
  }
}

}  // namespace
}  // namespace t2::test
