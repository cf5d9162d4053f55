#pragma once
/// The camera: how the scene is seen, and how screen points map to rays and back.
///
/// Screen points are pixels with the origin at the bottom left, over the screen size the
/// world's input holds. The first enabled main camera of an active node is the scene's main
/// camera; renderers draw through it and taps are cast from it.
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace crease {

class World;

class Camera : public Component {
  CREASE_COMPONENT(Camera)
 public:
  /// Vertical field of view in degrees (perspective).
  float FieldOfView = 60;
  float NearClip = 0.05f;
  float FarClip = 200;
  bool Orthographic = false;
  /// Half the view height in world units (orthographic).
  float OrthographicSize = 5;
  /// The scene's main camera; the first enabled main camera of an active node wins.
  bool IsMain = true;
  Color Background{0.95f, 0.95f, 0.95f, 1};

  /// The ray from the camera through a screen point (pixels, origin bottom left).
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  /// The screen point (pixels) of a world point; z is the depth in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 worldPoint) const;
  /// View and projection matrices for renderers (left-handed view, OpenGL clip space).
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  float Aspect() const;
  void Reflect(Reflector& r) override;

  /// The main camera of the world, or null.
  static Camera* Main(World& world);

 private:
  // tan(FieldOfView / 2), kept for the field of view it was taken for: screen points are
  // projected by the hundred a frame (plates' rectangles, the tap hint).
  float TanHalfFieldOfView() const;
  mutable float _tanFor = -1;
  mutable float _tan = 0;
};

}  // namespace crease
