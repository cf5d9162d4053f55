#pragma once
// The rating row: tapping star k lights the first k stars and makes k the chosen count.
#include <cstdint>
#include <vector>

#include "data/base_controller.h"

namespace crease {

class StarRate;

class Box5Star : public BaseController {
  CREASE_COMPONENT(Box5Star)
 public:
  std::vector<Ref<StarRate>> ArrStar;

  void Reflect(Reflector& r) override;
  /// Binds star k (counted from 1) to HandleRating(k). Runs once, when the row is created.
  void InitStar();
  void HandleRating(int k);
  /// Unlights every star; the chosen count becomes 0.
  void Reset();
  int32_t GetNumStar() const { return _numStarRate; }

 protected:
  void OnCreate() override;

 private:
  int32_t _numStarRate = 0;
  bool _isInit = false;
};

}  // namespace crease
