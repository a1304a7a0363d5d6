/*
 * Carries one request's raw fields from UserUnit::SetInput to UserUnit::GetInput without checking
 * or converting them. The pressed and prediction fields are bytes, and the reader takes exactly 1
 * as true, so a 2 reads as not pressed.
 */
#pragma once
// One queued input frame of a player, taken by the player's unit through its jitter buffer.
#include <cstdint>

class UserInput {
 public:
  uint32_t seq = 0;
  uint16_t moveDirection = 0;
  uint8_t moveDown = 0;
  uint8_t attackId = 0;
  uint8_t attackDown = 0;
  uint16_t attackDirection = 0;
  uint8_t attackMagnitude = 0;
  int16_t x = 0;
  int16_t y = 0;
  uint16_t direction = 0;
  uint16_t turretDirection = 0;
  uint8_t clientPrediction = 0;

  // Assigns all twelve fields, so a reused frame keeps nothing of its former input.
  void Set(uint32_t seq_, uint16_t moveDirection_, uint8_t moveDown_, uint8_t attackId_, uint8_t attackDown_,
           uint16_t attackDirection_, uint8_t attackMagnitude_, int16_t x_, int16_t y_, uint16_t direction_,
           uint16_t turretDirection_, uint8_t clientPrediction_) {
    seq = seq_;
    moveDirection = moveDirection_;
    moveDown = moveDown_;
    attackId = attackId_;
    attackDown = attackDown_;
    attackDirection = attackDirection_;
    attackMagnitude = attackMagnitude_;
    x = x_;
    y = y_;
    direction = direction_;
    turretDirection = turretDirection_;
    clientPrediction = clientPrediction_;
  }
};
