#pragma once
// The fields of a movie's header that the model gives: the stage (the frame rectangle, from 0, 0)
// and the frame rate.
#include <cstdint>

#include "swf/model/movie.h"

// The widest and tallest stage: a frame rectangle's 31-bit signed fields end below 2^30 twips.
constexpr int32_t kMostStageTwips = (1 << 30) - 1;

// Refuses (CMovieRefusal) a movie whose stage or frame rate the header cannot hold.
void RefuseHeaderBeyondFields(const SWFMovieData::CMovieProperty& p);
