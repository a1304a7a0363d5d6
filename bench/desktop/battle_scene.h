#pragma once
// A battle-sized scene made in code for the drawing benchmark: a 50 x 50 tile ground, obstacles,
// 60 units (tanks, guns and infantry squads) each with a name label and a health bar, aim lines,
// a few running effects, and a HUD (timer, score, two sticks, two skill buttons with cooldown
// fills, a mini panel).
namespace t2::bench {

void BuildBattleScene(int units = 60);

}  // namespace t2::bench
