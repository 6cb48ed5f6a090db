// A drawing's view applied to its records (CDDraw::ApplyView, run on every frame build of an
// element) against a plain walk that maps each record onto the same view, on 1,000 to 40,000
// records: all in one group, and each in a group of its own. "x_walk" is the time per call over
// the walk's, measured in the same process on the same records; it stays flat when ApplyView is
// linear in the records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "shapes/draw/draw_record.h"
#include "shapes/gizmo/ddraw.h"

namespace {

using Clock = std::chrono::steady_clock;

// n closed, filled squares of one straight edge each side, in one group or in groups of their own.
std::unique_ptr<CDDraw> MakeDrawing(int n, bool oneGroup) {
  auto drawing = std::make_unique<CDDraw>();
  CDDrawRecord** tail = &drawing->records;
  for (int i = 0; i < n; ++i) {
    auto* record = new CDDrawRecord;
    record->fill.type = kFillSolid;
    record->closed = 1;
    record->group = oneGroup ? 1 : i + 1;
    const double x = i % 200, y = i / 200;
    const double corners[5][2] = {{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}, {x, y}};
    for (int k = 0; k < 4; ++k) {
      auto* edge = new CDEdgeRecord;
      edge->geometry.startX = corners[k][0];
      edge->geometry.startY = corners[k][1];
      edge->geometry.anchorX = corners[k + 1][0];
      edge->geometry.anchorY = corners[k + 1][1];
      record->AppendEdge(edge);
    }
    *tail = record;
    tail = &record->next;
  }
  drawing->CommitView(0, 0, 0, 0, 1);
  return drawing;
}

double WalkSeconds(CDDraw& drawing) {
  const int calls = 20;
  const auto start = Clock::now();
  for (int i = 0; i < calls; ++i) {
    for (CDDrawRecord* r = drawing.records; r; r = r->next) r->ApplyView(3, 4, 1, 2, 1.5, 10);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

void ApplyView(benchmark::State& state, bool oneGroup) {
  const std::unique_ptr<CDDraw> drawing = MakeDrawing(int(state.range(0)), oneGroup);
  const double walk = WalkSeconds(*drawing);
  const auto start = Clock::now();
  int64_t runs = 0;
  for (auto _ : state) {
    drawing->ApplyView(3, 4, 1, 2, 1.5, 10);  // no device context: the regions stay as they are
    benchmark::ClobberMemory();
    ++runs;
  }
  const double each =
      std::chrono::duration<double>(Clock::now() - start).count() / double(std::max<int64_t>(runs, 1));
  state.counters["x_walk"] = each / walk;
  state.SetItemsProcessed(runs * state.range(0));
}

void BM_ApplyViewOneGroup(benchmark::State& state) {
  ApplyView(state, true);
}
void BM_ApplyViewOwnGroups(benchmark::State& state) {
  ApplyView(state, false);
}

BENCHMARK(BM_ApplyViewOneGroup)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyViewOwnGroups)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
