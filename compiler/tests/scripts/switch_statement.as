// switch with strict matching, fall-through, default in the middle and break.
function name(v) {
  var r = "";
  switch (v) {
    case 1:
      r += "one";
    case 2:
      r += "two";
      break;
    default:
      r += "other";
      break;
    case "1":
      r += "string";
      break;
  }
  return r;
}
trace(name(1));
trace(name(2));
trace(name("1"));
trace(name(7));
var w = "b";
switch (w) {
  case "a": trace("a"); break;
  case "b": trace("b");
}
// expect: onetwo
// expect: two
// expect: string
// expect: other
// expect: b
