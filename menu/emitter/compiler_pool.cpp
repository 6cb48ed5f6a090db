#include "menu/emitter/compiler_pool.h"

#include <malloc.h>

#include <exception>
#include <mutex>
#include <vector>

namespace {

struct IdleCompiler {
  CompilerSettingsKey key;
  std::unique_ptr<SWFCompiler> compiler;
};

struct Pool {
  std::mutex mutex;
  std::vector<IdleCompiler> idle;  // most recently given back last
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// Builds follow one another on worker threads, each allocating and freeing a few megabytes (the
// compiler's tokens and trees, the movie's records). With the allocator's default thresholds every
// build's memory went back to the system at its end and was faulted in afresh by the next, which
// cost several times the build's own work at a thousand items. Heap tops of up to 256 MB are kept,
// and heaps grow 64 MB at a time; the process keeps its peak instead. Blocks up to 32 MB (a script's
// token list, a movie's buffer) come from the kept heap too: mapped apart, each was unmapped when
// freed and its pages faulted in again by the next build.
void KeepHeapBetweenBuilds() {
  static std::once_flag once;
  std::call_once(once, [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
  });
}

}  // namespace

void CompilerReturn::operator()(SWFCompiler* compiler) const {
  std::unique_ptr<SWFCompiler> owned(compiler);
  if (!owned || std::uncaught_exceptions() > exceptionsAtTake) return;
  owned->SetStopCheck(nullptr, nullptr);  // its build's job goes with the build
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.idle.size() >= kMaxIdleCompilers) pool.idle.erase(pool.idle.begin());
  pool.idle.push_back(IdleCompiler{key, std::move(owned)});
}

PooledCompiler TakeCompiler(const CompilerSettingsKey& key) {
  KeepHeapBetweenBuilds();
  CompilerReturn giveBack{key, std::uncaught_exceptions()};
  {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (auto it = pool.idle.rbegin(); it != pool.idle.rend(); ++it) {
      if (!(it->key == key)) continue;
      SWFCompiler* compiler = it->compiler.release();
      pool.idle.erase(std::next(it).base());
      return PooledCompiler(compiler, giveBack);
    }
  }
  return PooledCompiler(
      new SWFCompiler(key.playerVersion, key.scriptVersion, key.flag1, key.flag2, key.options.c_str()),
      giveBack);
}
