#pragma once
// The compiler's stages recurse over the nesting of the source (parser, emitter, the assembler's
// nested functions, class loading), each level bounded by the limits in limits.h. They run on a
// thread whose stack is kCompileStackBytes, sized for those limits, so a source nested to the
// limit compiles whatever stack the caller's thread has (a build job's, a fuzzer's, a test's).
#include <functional>
#include <string>

namespace cobbald {

// Runs `work` on a thread with a stack of kCompileStackBytes and waits for it; what `work` throws
// is thrown again here. False, with the reason in `failure`, when no such thread could be started
// (then `work` has not run).
bool RunOnCompileStack(const std::function<void()>& work, std::string& failure);

}  // namespace cobbald
