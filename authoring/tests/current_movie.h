#pragma once
// The project's current movie for the length of a test (the running editor never sets one); the
// layer a test copied goes with it.
#include "authoring/movie.h"
#include "authoring/project.h"

namespace authoring_test {

class CurrentMovie {
 public:
  explicit CurrentMovie(CMovie* movie) { TheProject().SetCurrentMovie(movie); }
  ~CurrentMovie() {
    TheProject().SetCurrentMovie(nullptr);
    TheProject().ClearLayerBuffer();
  }
  CurrentMovie(const CurrentMovie&) = delete;
  CurrentMovie& operator=(const CurrentMovie&) = delete;
};

}  // namespace authoring_test
