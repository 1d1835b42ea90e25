// A tap candidate of the world flows' tap handling: what a tap on the world
// can hit besides actors, with the owner's index to hand the hit back.
#pragma once

namespace vantrel_app {

struct TapShape {
  enum class Kind { Gate };           // whose index `index` is
  enum class Form { Sphere, Cylinder };  // a sphere around (x, y, z), or an upright cylinder standing on it
  Kind kind = Kind::Gate;
  int index = -1;
  Form form = Form::Sphere;
  double x = 0, y = 0, z = 0;
  double radius = 0;
  double height = 0;  // cylinders only
};

}  // namespace vantrel_app
