// Static members used unqualified inside the class, a static initialiser that needs another class,
// accessors, a private method with a closure, and a getter/setter pair used from outside.
import ui.Registry;

trace(Registry.prefix);
trace(Registry.add("a"));
trace(Registry.add("b"));
var r:Registry = new Registry("me");
trace(r.summary);
r.summary = "you";
trace(r.summary);
// expect: cfg:
// expect: 1
// expect: 2
// expect: me has cfg:a@me;cfg:b@me
// expect: you has cfg:a@you;cfg:b@you
