#pragma once
// Compiles one class or interface into the init-action body of its __Packages. clip: package
// objects, the guard, the constructor, the prototype chain, methods, accessors, interfaces,
// ASSetPropFlags and the initialised fields.
#include "compiler/src/classes.h"
#include "compiler/src/emitter.h"

namespace cobbald {

// Fills cls.code (an action list ending in 0x00) or reports errors into cls.infos.
void PackageClass(ClassInfo& cls, ClassEnv& env, const EmitSettings& settings, const SceneLookup& scenes);

}  // namespace cobbald
