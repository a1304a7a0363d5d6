/*
 * Checks the object tree: lookups by name and path, world poses derived from parents, sibling
 * order and component searches up and down the hierarchy. Each test builds a small tree in the
 * fixture's world, changes it and reads it back without running a frame, so reparenting, switching
 * off and destroying must show their effect at once. Tag and SubTag give the component lookups a
 * base and a derived class to tell apart.
 */
#include "platform/engine/object.h"

#include <gtest/gtest.h>

#include "platform/engine_fixture.h"

namespace t2::engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class Tag : public Component {
 public:
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};
class SubTag : public Tag {
 public:
  // Needed although Tag already has one: inside Tag::Clone, *this is a Tag, so an inherited Clone
  // would pass CloneOf the base class instead of a SubTag.
  std::unique_ptr<Component> Clone() const override { return CloneOf(*this); }
};

using ObjectTest = test::EngineTest;

TEST_F(ObjectTest, ChildPathsRootNamesAndRecursiveLookups) {
  Object& tilt = World().CreateObject("Tilt");
  Object& parent = World().CreateObject("Parent", &tilt);
  Object& cam = World().CreateObject("Main Camera", &parent);
  EXPECT_EQ(tilt.Find("Parent/Main Camera"), &cam);
  EXPECT_EQ(World().Find("Tilt/Parent/Main Camera"), &cam);
  EXPECT_EQ(tilt.Find("Parent/Nothing"), nullptr);
  EXPECT_EQ(tilt.FindInDescendants("Main Camera"), &cam);
  EXPECT_EQ(World().FindRoot("Tilt"), &tilt);
  parent.SetActive(false);
  EXPECT_EQ(World().Find("Tilt/Parent/Main Camera"), nullptr);  // the world finds active objects
  EXPECT_EQ(tilt.Find("Parent/Main Camera"), &cam);            // a child path finds any
  EXPECT_NE(tilt.InstanceId(), cam.InstanceId());
}

TEST_F(ObjectTest, WorldPoseFollowsTheParentAndSurvivesReparenting) {
  Object& base = World().CreateObject("base");
  base.SetPosition({10, 0, 0});
  base.SetRotation(Quat::Yaw(90));
  base.SetLocalScale({2, 2, 2});
  Object& child = World().CreateObject("child", &base);
  child.SetLocalPosition({0, 0, 1});
  // The local offset (0,0,1) is doubled by the parent's scale to (0,0,2), turned by the 90 degree
  // yaw to (2,0,0), then moved by (10,0,0).
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});

  Object& other = World().CreateObject("other");
  other.SetPosition({-5, 1, 0});
  // With true the world pose is kept and the local one recomputed: under the unrotated, unscaled
  // parent at (-5,1,0) the local position becomes (17,-1,0).
  child.SetParent(&other, true);
  ExpectNear(child.Position(), {12, 0, 0});
  ExpectNear(child.Forward(), {1, 0, 0});
  ExpectNear(child.LossyScale(), {2, 2, 2});
  const Vec3 localUnderOther = child.LocalPosition();
  // With false the local numbers are kept instead, so the child moves in the world: (17,-1,0)
  // under base lands at (10,-2,-34).
  child.SetParent(&base, false);
  ExpectNear(child.LocalPosition(), localUnderOther);
  ExpectNear(base.InverseTransformPoint(child.Position()), child.LocalPosition());
  child.SetParent(nullptr);
  EXPECT_EQ(child.Parent(), nullptr);
  EXPECT_EQ(World().FindRoot("child"), &child);
}

TEST_F(ObjectTest, RotateAroundAPointAndLookAt) {
  Object& o = World().CreateObject("o");
  o.SetPosition({1, 0, 0});
  // Turns the object's own facing as well as its position, which is why Forward changes from +z to
  // +x.
  o.RotateAround({0, 0, 0}, Vec3::Up(), 90);
  ExpectNear(o.Position(), {0, 0, -1});
  ExpectNear(o.Forward(), {1, 0, 0});
  o.LookAt({0, 0, 5});
  ExpectNear(o.Forward(), {0, 0, 1});
  // The object faces +z by now, so a step along its own axes and one along the world's give the
  // same result: z goes from -1 to 1.
  o.Translate({0, 0, 2});
  ExpectNear(o.Position(), {0, 0, 1});
}

TEST_F(ObjectTest, SiblingOrderCanBeChanged) {
  Object& p = World().CreateObject("p");
  Object& a = World().CreateObject("a", &p);
  Object& b = World().CreateObject("b", &p);
  Object& c = World().CreateObject("c", &p);
  // The order goes from a, b, c to c, a, b here, and to c, b, a after the next move, which leaves
  // b in the middle.
  c.SetAsFirstSibling();
  EXPECT_EQ(p.Child(0), &c);
  a.SetAsLastSibling();
  EXPECT_EQ(p.Child(2), &a);
  EXPECT_EQ(b.SiblingIndex(), 1);
  World().Destroy(&b);
  EXPECT_EQ(p.ChildCount(), 2u);
}

TEST_F(ObjectTest, ComponentLookupOnTheObjectInChildrenAndInParents) {
  Object& root = World().CreateObject("root");
  Object& mid = World().CreateObject("mid", &root);
  Object& leaf = World().CreateObject("leaf", &mid);
  SubTag& sub = leaf.Add<SubTag>();
  Tag& top = root.Add<Tag>();
  EXPECT_EQ(root.Get<Tag>(), &top);
  EXPECT_EQ(root.Get<SubTag>(), nullptr);
  EXPECT_EQ(root.GetInChildren<SubTag>(), &sub);
  EXPECT_EQ(leaf.GetInParent<Tag>(), &sub);  // itself first
  EXPECT_EQ(mid.GetInParent<Tag>(), &top);
  // Both components count, because a SubTag on the leaf is also a Tag.
  EXPECT_EQ(root.GetAllInChildren<Tag>().size(), 2u);
  mid.SetActive(false);
  EXPECT_EQ(root.GetInChildren<SubTag>(), nullptr);
  EXPECT_EQ(root.GetInChildren<SubTag>(true), &sub);
  // Only the root's Tag is left: switching mid off also hides the leaf below it from searches that
  // don't ask for inactive objects.
  EXPECT_EQ(World().FindComponents<Tag>().size(), 1u);
  World().Destroy(&sub);
  EXPECT_EQ(leaf.Get<SubTag>(), nullptr);
  // The reference is used once more after the destroy, so the component's storage must outlast
  // that call even though handles to it already read as empty.
  EXPECT_FALSE(sub.RefAs<Tag>());
}

TEST_F(ObjectTest, AHandleSeenAsAnotherClassIsEmptyWhenTheComponentIsNotOne) {
  Object& o = World().CreateObject("o");
  Tag& t = o.Add<Tag>();
  EXPECT_TRUE(t.Ref().As<Tag>());
  EXPECT_FALSE(t.Ref().As<SubTag>());
}

}  // namespace
}  // namespace t2::engine
