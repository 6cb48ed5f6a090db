// _root, _global, this and timeline variables; locals shadow; undeclared assignment in a function.
var level = "timeline";
_global.shared = "global value";
trace(shared);
trace(_root.level);
trace(this.level);
function f() {
  var level = "local";
  trace(level);
  leaked = "set from function";
}
f();
trace(level);
trace(_root.leaked);
_root.made = 3;
trace(made);
trace(this == _root);
trace(_root._currentframe);
trace(typeof _root.createEmptyMovieClip);
var mc = _root.createEmptyMovieClip("child", 5);
mc.value = "in child";
trace(_root.child.value);
trace(mc._parent == _root);
trace(targetPath(mc));
// expect: global value
// expect: timeline
// expect: timeline
// expect: local
// expect: timeline
// expect: set from function
// expect: 3
// expect: true
// expect: 1
// expect: function
// expect: in child
// expect: true
// expect: _level0.child
