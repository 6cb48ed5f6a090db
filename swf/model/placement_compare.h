#pragma once
// Pure comparisons of placement records: whether a kept element needs a new matrix or colour
// transform, matrix decomposition, and the linear-tween test of the reader.
#include "swf/model/movie.h"
#include "swf/model/records.h"

namespace SWFMovieData {

// The six affine terms are pairwise equal (the decomposed fields are not compared).
bool MatrixEqual(const Matrix& a, const Matrix& b);
// Exactly one is null, or both are set and differ.
bool MatrixChanged(const Matrix* a, const Matrix* b);
bool ColorTransformEqual(const ColorTransform& a, const ColorTransform& b);
bool ColorTransformChanged(const ColorTransform* a, const ColorTransform* b);
// a - b, field by field.
ColorTransform ColorTransformDifference(const ColorTransform& a, const ColorTransform& b);
// Fills rotation x/y (degrees) and the two scale factors from the affine terms.
void DecomposeMatrix(Matrix& m);
// c differs from b by one more per-frame step of the average change from a to b over n frames.
bool MatrixStepContinues(const Matrix& a, const Matrix& b, const Matrix& c, int n);
// next, placed one frame after last's start, continues the linear change from first to last.
bool IsLinearTween(const Frame& first, const Frame& last, const Element& next);
// The same for a next placement given by its matrix and colour transform (null: none).
bool IsLinearTween(const Frame& first, const Frame& last, const Matrix* nextMatrix,
                   const ColorTransform* nextColorTransform);

}  // namespace SWFMovieData
