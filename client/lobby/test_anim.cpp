#include "client/lobby/test_anim.h"

#include "client/battle/kinetra_soldier.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

void TestAnim::OnCreated() {
  if (KinetraSoldier* soldier = Owner().Get<KinetraSoldier>()) _anim = soldier->RefAs<KinetraSoldier>();
}

void TestAnim::OnFrame() {
  KinetraSoldier* soldier = _anim.Get();
  if (!soldier) return;
  const t2::engine::Input& input = t2::engine::World::Get().GetInput();
  // The soldier plays its shot clip for "attack"; a request named after the clip would do nothing.
  if (input.GetKeyDown("a")) soldier->Play("idle");
  else if (input.GetKeyDown("s")) soldier->Play("run");
  else if (input.GetKeyDown("e")) soldier->Play("attack");
}
