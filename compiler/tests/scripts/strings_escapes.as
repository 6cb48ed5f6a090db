// Escapes, unicode text, newline and string functions with character semantics.
var u = "\u00e9t\u00e9";
trace(u.length);
trace(u);
trace(("line1" + newline + "line2").split("\n").join("|"));
trace("\x41\x42");
trace("a\\b");
trace(mblength("日本"));
trace("日本語".charAt(1));
trace("abc".indexOf("c"));
// expect: 3
// expect: été
// expect: line1|line2
// expect: AB
// expect: a\b
// expect: 2
// expect: 本
// expect: 2
