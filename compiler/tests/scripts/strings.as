// String concatenation and comparison with + and relational operators.
var s = "ab" + "cd";
trace(s);
trace("n=" + 1 + 2);
trace(1 + 2 + "x");
trace("b" > "a");
trace("abc".length);
trace(s.toUpperCase());
trace("tab\there" + "|quote\"|" + 'single\'s');
trace("x".concat("y", "z"));
var t = "a";
t += "b";
trace(t);
// expect: abcd
// expect: n=12
// expect: 3x
// expect: true
// expect: 3
// expect: ABCD
// expect: tab	here|quote"|single's
// expect: xyz
// expect: ab
