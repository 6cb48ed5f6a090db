// Operands evaluate left to right; argument lists keep source order for the callee;
// assignment targets come before values.
var log = "";
function v(name, value) {
  log += name;
  return value;
}
var r = v("a", 1) + v("b", 2) * v("c", 3);
trace(r + " " + log);
log = "";
function three(x, y, z) {
  return x + "" + y + z;
}
trace(three(1, 2, 3));
var obj = {};
obj[v("k", "key")] = v("v", "value");
trace(obj.key + " " + log);
var arr = [v("1", 1), v("2", 2)];
trace(arr.join("+"));
// expect: 7 abc
// expect: 123
// expect: value kv
// expect: 1+2
