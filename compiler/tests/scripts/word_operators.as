// ActionScript 1 word operators and <>, next to names that only look like them.
trace("ab" add "cd");
trace("b" gt "a");
trace("abc" eq "abc");
trace("a" ne "a");
trace("a" lt "b" and "c" ge "c");
trace(0 or "right");
trace(not false);
trace(1 <> 2);
var list = {items: [], add: function(x) { this.items.push(x); return this.items.length; }};
list.add(1);
var add = list.add(2);
trace(add);
var and = 3;
trace(and * 2);
// expect: abcd
// expect: true
// expect: true
// expect: false
// expect: true
// expect: right
// expect: true
// expect: true
// expect: 2
// expect: 6
