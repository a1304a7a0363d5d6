// Kept template copies: a copy destroyed whole comes back from Instantiate as a new copy would be.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/renderers.h"
#include "platform/engine/world.h"
#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

// Shared by all Keepers, so it also records the order of callbacks between objects. SetUp clears
// it, because it outlives each test.
std::vector<std::string> g_events;

// Settings (marks, limit) and run-time state (seen, frames), with its callbacks written to g_events.
class Keeper : public Component {
 public:
  std::vector<int> marks;
  int limit = 0;
  int frames = 0;
  std::vector<int> seen;
  // Looked up again in each OnCreated, so it has to point into the copy's own tree and not to the
  // template's turret.
  ObjectRef found;

  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
  // Lets a kept copy's component take the template's values in place, where Clone would make a new
  // component.
  bool AssignFrom(const Component& o) override { return AssignOf(*this, o); }

 protected:
  void OnCreated() override {
    // The lookup works only if the children are in place before OnCreated runs, which the tests
    // check through found. On an object with no Turret it stays empty.
    found = Owner().Find("Turret") ? Owner().Find("Turret")->Ref() : ObjectRef();
    Log("OnCreated");
  }
  void OnEnabled() override { Log("OnEnabled"); }
  void OnFirstFrame() override { Log("OnFirstFrame"); }
  void OnFrame() override {
    ++frames;
    // Grows with every frame, so run-time state left over from an earlier life would show as extra
    // entries.
    seen.push_back(frames);
  }
  void OnDisabled() override { Log("OnDisabled"); }
  void OnDestroyed() override { Log("OnDestroyed"); }

 private:
  // Takes the owner's name at the time of the call, so a renamed copy logs its end under the new
  // name.
  void Log(const char* what) { g_events.push_back(Owner().Name() + ":" + what); }
};

// A component type that can't be set back in place: a kept copy gets a new one.
class Plain : public Component {
 public:
  int value = 0;
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

class KeptCopiesTest : public test::EngineTest {
 protected:
  // Builds Tank with a Keeper and a Plain, below it Turret with a MeshRenderer, and below that
  // Gun. That makes three objects per copy, the number behind the LiveObjectCount checks; the
  // template itself isn't counted there.
  void SetUp() override {
    EngineTest::SetUp();
    g_events.clear();
    tmpl = &World().CreateTemplate("Tank");
    tmpl->SetLocalPosition({5, 0, 5});
    Keeper& k = tmpl->Add<Keeper>();
    k.marks = {1, 2, 3};
    k.limit = 7;
    tmpl->Add<Plain>().value = 4;
    Object& turret = World().CreateObject("Turret", tmpl);
    turret.SetLocalPosition({0, 1, 0});
    turret.Add<MeshRenderer>().mesh = "Cylinder";
    World().CreateObject("Gun", &turret).SetLocalPosition({0, 0, 1});
    // Called once the tree is complete, with room for two kept copies and none made in advance.
    World().KeepCopiesOf(*tmpl, 2);
  }
  // The swap hands out the events so far and leaves g_events empty, so each check sees only what
  // came since the last one.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(g_events);
    return out;
  }
  // A copy that has run for a few frames and changed what a copy can change.
  Object& UsedCopy() {
    Object& c = World().Instantiate(*tmpl, {9, 0, 9}, Quat::Yaw(45));
    // These frames let Keeper collect run-time state before the settings are changed, so both
    // kinds have something to reset.
    Frames(3);
    c.SetLocalScale({2, 2, 2});
    c.SetName("renamed");
    Object* turret = c.Find("Turret");
    turret->SetLocalRotation(Quat::Yaw(30));
    turret->SetActive(false);
    turret->Get<MeshRenderer>()->SetEnabled(false);
    turret->Get<MeshRenderer>()->color = Color(1, 0, 0, 1);
    c.Get<Keeper>()->marks.push_back(9);
    c.Get<Keeper>()->limit = 1;
    c.Get<Plain>()->value = 8;
    return c;
  }

  Object* tmpl = nullptr;
};

TEST_F(KeptCopiesTest, AKeptCopyComesBackAsANewCopyWouldBe) {
  Object& used = UsedCopy();
  // The handles are taken before the destroy, to show later that reusing the same memory doesn't
  // bring them back to life.
  const ObjectRef oldRef = used.Ref();
  const Handle<Keeper> oldKeeper = used.Get<Keeper>()->RefAs<Keeper>();
  // Kept only to compare addresses, which proves that the first Instantiate below returns the same
  // object and not an equal one.
  Object* const memory = &used;
  World().Destroy(&used);
  Frame();
  EXPECT_EQ(World().KeptCopyCount(*tmpl), 1u);
  EXPECT_EQ(World().LiveObjectCount(), 0u);

  // Drops the events of the first life, so the later check sees only the two new instances.
  Take();
  // The first call takes the one kept copy; the second finds none left and builds a new one. The
  // loop below then holds both to the same expectations.
  Object& again = World().Instantiate(*tmpl);
  Object& fresh = World().Instantiate(*tmpl);
  EXPECT_EQ(&again, memory);
  EXPECT_EQ(World().KeptCopyCount(*tmpl), 0u);
  // Old handles stay empty: the kept copy has new ones.
  EXPECT_FALSE(oldRef);
  EXPECT_FALSE(oldKeeper);
  EXPECT_TRUE(again.Ref());
  EXPECT_NE(again.InstanceId(), fresh.InstanceId());
  for (Object* c : {&again, &fresh}) {
    SCOPED_TRACE(c == &again ? "kept" : "new");
    EXPECT_EQ(c->Name(), "Tank(Clone)");
    // Without a position argument the copy takes the template's (5, 0, 5), not the (9, 0, 9) of
    // the copy's earlier life.
    EXPECT_EQ(c->Position(), (Vec3{5, 0, 5}));
    EXPECT_EQ(c->LocalScale(), Vec3::One());
    Object* turret = c->Find("Turret");
    ASSERT_NE(turret, nullptr);
    EXPECT_TRUE(turret->ActiveSelf());
    EXPECT_NEAR(turret->LocalRotation().EulerAngles().y, 0, 1e-4);
    ASSERT_NE(turret->Get<MeshRenderer>(), nullptr);
    EXPECT_TRUE(turret->Get<MeshRenderer>()->IsVisible());
    EXPECT_EQ(turret->Get<MeshRenderer>()->color, Color::White());
    EXPECT_EQ(turret->Get<MeshRenderer>()->mesh, "Cylinder");
    ASSERT_NE(turret->Find("Gun"), nullptr);
    EXPECT_EQ(turret->Find("Gun")->LocalPosition(), (Vec3{0, 0, 1}));
    const Keeper* k = c->Get<Keeper>();
    EXPECT_EQ(k->marks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(k->limit, 7);
    EXPECT_EQ(k->frames, 0);
    EXPECT_TRUE(k->seen.empty());
    EXPECT_EQ(k->found.Get(), turret);
    EXPECT_EQ(c->Get<Plain>()->value, 4);
    // Keeper and Plain make two. Plain can't be set back in place, so a third component would mean
    // the old one stayed beside its replacement.
    EXPECT_EQ(c->ComponentCount(), 2u);
  }
  // The same callbacks in the same order as a new copy's, and both run on.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Tank(Clone):OnCreated", "Tank(Clone):OnEnabled",
                                              "Tank(Clone):OnCreated", "Tank(Clone):OnEnabled"}));
  Frame();
  // The kept copy had its first frame in its earlier life, yet gets OnFirstFrame again like a new
  // one.
  EXPECT_EQ(Take(), (std::vector<std::string>{"Tank(Clone):OnFirstFrame", "Tank(Clone):OnFirstFrame"}));
  EXPECT_EQ(again.Get<Keeper>()->frames, 1);
  EXPECT_EQ(fresh.Get<Keeper>()->frames, 1);
  // Two copies of three objects each.
  EXPECT_EQ(World().LiveObjectCount(), 6u);
}

TEST_F(KeptCopiesTest, CopiesMadeReadyAtOnceComeOutAsNewOnesWithTheirCallbacksOnlyThen) {
  // The third argument asks for one copy in advance. It counts as kept and not as live, and it
  // logs nothing until Instantiate hands it out.
  World().KeepCopiesOf(*tmpl, 2, 1);
  EXPECT_EQ(World().KeptCopyCount(*tmpl), 1u);
  EXPECT_EQ(World().LiveObjectCount(), 0u);
  EXPECT_TRUE(Take().empty());
  Object& ready = World().Instantiate(*tmpl, {1, 0, 1}, Quat::Identity());
  EXPECT_EQ(World().KeptCopyCount(*tmpl), 0u);
  EXPECT_EQ(ready.Name(), "Tank(Clone)");
  EXPECT_EQ(ready.Position(), (Vec3{1, 0, 1}));
  ASSERT_NE(ready.Find("Turret/Gun"), nullptr);
  EXPECT_EQ(ready.Find("Turret")->Get<MeshRenderer>()->mesh, "Cylinder");
  EXPECT_EQ(ready.Get<Keeper>()->marks, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(ready.Get<Keeper>()->found.Get(), ready.Find("Turret"));
  EXPECT_EQ(ready.Get<Plain>()->value, 4);
  EXPECT_EQ(Take(), (std::vector<std::string>{"Tank(Clone):OnCreated", "Tank(Clone):OnEnabled"}));
  EXPECT_EQ(World().LiveObjectCount(), 3u);
}

TEST_F(KeptCopiesTest, WhatACopyGainedIsDestroyedWithItAndNotHandedOutAgain) {
  Object& used = UsedCopy();
  Object& gained = World().CreateObject("Flash", &used);
  Keeper& extra = gained.Add<Keeper>();
  // The copy now has three components, two of them Plain, so the reset has to tell the gained one
  // from the template's own.
  used.Add<Plain>().value = 99;
  const ObjectRef gainedRef = gained.Ref();
  const Handle<Keeper> extraRef = extra.RefAs<Keeper>();
  Take();
  World().Destroy(&used);
  Frame();
  // The gained object's callbacks ran as for any destroyed object.
  EXPECT_EQ(Take(), (std::vector<std::string>{"renamed:OnDisabled", "renamed:OnDestroyed", "Flash:OnDisabled",
                                              "Flash:OnDestroyed"}));
  EXPECT_FALSE(gainedRef);
  EXPECT_FALSE(extraRef);
  ASSERT_EQ(World().KeptCopyCount(*tmpl), 1u);
  Object& again = World().Instantiate(*tmpl);
  EXPECT_EQ(again.ComponentCount(), 2u);
  // The one child is Turret; a surviving Flash would make it two.
  EXPECT_EQ(again.ChildCount(), 1u);
  EXPECT_EQ(again.Find("Flash"), nullptr);
}

TEST_F(KeptCopiesTest, OnlyWholeCopiesWithAllTheirOwnPartsAreKeptUpToTheLimit) {
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain pointer. World is written in full
    // because the fixture's World() function hides the class name here.
    void (*end)(::t2::engine::World&, Object& copy, Object& holder);
    size_t kept;
  };
  const Case cases[] = {
      {"destroyed whole", [](::t2::engine::World& w, Object& c, Object&) { w.Destroy(&c); }, 1},
      {"destroyed later", [](::t2::engine::World& w, Object& c, Object&) { w.Destroy(&c, 0.5); }, 1},
      {"an own child destroyed first",
       [](::t2::engine::World& w, Object& c, Object&) {
         w.Destroy(c.Find("Turret/Gun"));
         w.Destroy(&c);
       },
       0},
      {"an own child moved away",
       [](::t2::engine::World& w, Object& c, Object& holder) {
         c.Find("Turret")->SetParent(&holder);
         w.Destroy(&c);
       },
       0},
      {"an own component destroyed",
       [](::t2::engine::World& w, Object& c, Object&) {
         w.Destroy(c.Get<Plain>());
         w.Destroy(&c);
       },
       0},
      {"with what holds it",
       [](::t2::engine::World& w, Object& c, Object& holder) {
         c.SetParent(&holder);
         w.Destroy(&holder);
       },
       1},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Object& holder = World().CreateObject("holder");
    Object& copy = World().Instantiate(*tmpl);
    Frame();
    tc.end(World(), copy, holder);
    // Enough frames for the delayed destroy in the second row to come due.
    Frames(40);
    EXPECT_EQ(World().KeptCopyCount(*tmpl), tc.kept);
    // Empty the kept list and the scene for the next case.
    while (World().KeptCopyCount(*tmpl) > 0) World().Instantiate(*tmpl);
    // With the limit at 0, the copies destroyed in this clean-up aren't kept, so the next case
    // starts from a count of zero. The limit goes back to 2 afterwards.
    World().KeepCopiesOf(*tmpl, 0);
    for (Object* root : World().Roots()) World().Destroy(root);
    Frame();
    World().KeepCopiesOf(*tmpl, 2);
  }
  std::vector<Object*> three{&World().Instantiate(*tmpl), &World().Instantiate(*tmpl), &World().Instantiate(*tmpl)};
  for (Object* c : three) World().Destroy(c);
  Frame();
  // Three copies were destroyed, but there is room for two, so one is really gone.
  EXPECT_EQ(World().KeptCopyCount(*tmpl), 2u);
}

TEST_F(KeptCopiesTest, ATemplateChangedSinceMakesANewCopyAndCopiesOfLiveObjectsAreNeverKept) {
  Object& copy = World().Instantiate(*tmpl);
  World().Destroy(&copy);
  Frame();
  // Without a kept copy at this point, the count of 0 further down would prove nothing.
  ASSERT_EQ(World().KeptCopyCount(*tmpl), 1u);
  // The kept copy was made without a Hatch and no longer matches its template. Instantiate builds
  // a new one, and the count shows that the outdated copy is dropped too.
  World().CreateObject("Hatch", tmpl->Find("Turret"));
  Object& again = World().Instantiate(*tmpl);
  EXPECT_NE(again.Find("Turret/Hatch"), nullptr);
  EXPECT_EQ(World().KeptCopyCount(*tmpl), 0u);

  Object& live = World().CreateObject("live");
  World().KeepCopiesOf(live, 4);
  EXPECT_EQ(EngineLog::Count("only a template's copies are kept, not those of \"live\""), 1u);
  // A copy of a live object is simply destroyed, as the refused call set up no keeping for it.
  World().Destroy(&World().Instantiate(live));
  Frame();
  EXPECT_EQ(World().KeptCopyCount(live), 0u);
}

TEST_F(KeptCopiesTest, BothInstantiateFormsListTheCopyAmongTheRootsOnce) {
  Object& other = World().CreateTemplate("Other");
  // With a null parent or a template as parent, the copy ends up in the same place: at the root,
  // and no template itself. The cast gives the list one element type, which it needs to compile.
  for (Object* parent : {static_cast<Object*>(nullptr), tmpl, &other}) {
    SCOPED_TRACE(parent ? parent->Name() : "no parent");
    Object& a = World().Instantiate(*tmpl, parent);
    Object& b = World().Instantiate(*tmpl, {1, 2, 3}, Quat::Yaw(90), parent);
    for (Object* c : {&a, &b}) {
      const auto roots = World().Roots();
      // Counting instead of searching also catches a copy that is listed twice.
      EXPECT_EQ(std::count(roots.begin(), roots.end(), c), 1);
      EXPECT_EQ(c->Parent(), nullptr);
      EXPECT_FALSE(c->IsTemplate());
    }
    EXPECT_EQ(b.Position(), (Vec3{1, 2, 3}));
  }
  Object& holder = World().CreateObject("holder");
  // This copy adds three objects under holder, so the total below is 18 + 3 + 1 = 22.
  Object& child = World().Instantiate(*tmpl, {1, 0, 0}, Quat::Identity(), &holder);
  EXPECT_EQ(child.Parent(), &holder);
  const auto roots = World().Roots();
  EXPECT_EQ(std::count(roots.begin(), roots.end(), &child), 0);
  // Every object below the roots: six copies of three objects and the holder.
  EXPECT_EQ(World().LiveObjectCount(), 6u * 3u + 3u + 1u);
}

}  // namespace
}  // namespace t2::engine
