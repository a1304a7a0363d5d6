// Runs a step at a fixed rate from frame or fixed-step time, carrying at most 0.2 s of backlog
// so a long stall does not turn into a burst of catch-up steps.
#pragma once

class FixedUpdater {
 public:
  static constexpr float MAX_ACCUMULATED_TIME = 0.2f;

  // `targetFps` must be positive (std::invalid_argument otherwise).
  explicit FixedUpdater(float targetFps);

  // Feeds the engine's frame time (seconds), then runs the due steps.
  template <class F>
  void Update(float deltaTime, F&& func) {
    Step(deltaTime, func);
  }
  // Feeds the engine's fixed-step length (seconds), then runs the due steps.
  template <class F>
  void FixedUpdate(float fixedDeltaTime, F&& func) {
    Step(fixedDeltaTime, func);
  }

  float FrameLength() const { return _frameLength; }
  float AccumulatedTime() const { return _accumulatedTime; }

 private:
  template <class F>
  void Step(float fed, F& func) {
    _accumulatedTime += fed;
    if (_accumulatedTime > MAX_ACCUMULATED_TIME) _accumulatedTime = MAX_ACCUMULATED_TIME;
    while (_accumulatedTime >= _frameLength) {
      func();
      _accumulatedTime -= _frameLength;
    }
  }

  float _frameLength;
  float _accumulatedTime = 0.0f;
};
