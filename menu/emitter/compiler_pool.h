#pragma once
// Compilers kept between builds. An emitter takes a compiler made with its settings and gives it
// back when it goes, so the next build's compiler still holds the classes compiled before; the
// compiler reuses them while their files and look-ups are unchanged (SWFCompiler::initialize
// checks that). A compiler is used by one build at a time; one given back while an exception is
// unwinding is destroyed instead.
#include <memory>
#include <string>

#include "compiler/swf_compiler.h"

struct CompilerSettingsKey {
  int playerVersion = 0;
  int scriptVersion = 0;
  bool flag1 = false;
  bool flag2 = false;
  std::string options;
  bool operator==(const CompilerSettingsKey&) const = default;
};

// Gives the compiler back to the pool.
struct CompilerReturn {
  CompilerSettingsKey key;
  int exceptionsAtTake = 0;
  void operator()(SWFCompiler* compiler) const;
};

using PooledCompiler = std::unique_ptr<SWFCompiler, CompilerReturn>;

// A compiler with these settings: a kept one when there is one, else a new one.
PooledCompiler TakeCompiler(const CompilerSettingsKey& key);

// Idle compilers kept at most; more are destroyed when given back.
inline constexpr std::size_t kMaxIdleCompilers = 4;
