#include "menu/emitter/compiler_pool.h"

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

}  // namespace

void CompilerReturn::operator()(SWFCompiler* compiler) const {
  std::unique_ptr<SWFCompiler> owned(compiler);
  if (!owned || std::uncaught_exceptions() > exceptionsAtTake) return;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> lock(pool.mutex);
  if (pool.idle.size() >= kMaxIdleCompilers) pool.idle.erase(pool.idle.begin());
  pool.idle.push_back(IdleCompiler{key, std::move(owned)});
}

PooledCompiler TakeCompiler(const CompilerSettingsKey& key) {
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
