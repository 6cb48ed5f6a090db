// version: 6
// SWF 6 output: DefineFunction without registers, closures, locals by name, for..in, switch.
function outer(n) {
  var acc = [];
  for (var i = 0; i < n; i++) {
    acc.push(function() { return i; });
  }
  var local = "kept";
  var inner = function() { return local + " " + n; };
  return inner();
}
trace(outer(3));
function classify(v) {
  switch (typeof v) {
    case "number": return "num";
    case "string": return "str";
    default: return "other";
  }
}
trace(classify(1) + classify("a") + classify(null));
var o = {a: 1};
for (var k in o) trace(k);
var count = 0;
function rec(d) {
  count++;
  if (d > 0) rec(d - 1);
}
rec(4);
trace(count);
// expect: kept 3
// expect: numstrother
// expect: a
// expect: 5
