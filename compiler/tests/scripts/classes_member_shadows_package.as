// Inside a class, a dotted path whose head is a member of the class reads the member, not a package
// of the same name, and the package's class is not loaded for it: nothing else uses tally.Board or
// stally.Board here, so their packages never appear.
var h = new shadow.Holder();
trace(h.read());
trace(shadow.Holder.readStatic());
h.tally.Board = function() { this.made = "by the member"; };
trace(h.make().made);
trace(typeof _global.tally);
trace(typeof _global.stally);
// expect: member
// expect: STATIC MEMBER
// expect: by the member
// expect: undefined
// expect: undefined
