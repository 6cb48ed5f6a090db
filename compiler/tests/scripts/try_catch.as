// throw, try/catch/finally, nested rethrow and errors from functions.
try {
  throw "boom";
} catch (e) {
  trace("caught " + e);
} finally {
  trace("finally");
}
function fails(n) {
  if (n > 1) throw new Error("too big " + n);
  return n;
}
try {
  trace(fails(1));
  trace(fails(2));
  trace("not reached");
} catch (err) {
  trace(err.message);
}
try {
  try {
    throw 42;
  } finally {
    trace("inner finally");
  }
} catch (x) {
  trace("outer " + x);
}
function inFunction() {
  var result = "start";
  try {
    throw "f";
  } catch (e2) {
    result += " caught " + e2;
  }
  return result;
}
trace(inFunction());
// expect: caught boom
// expect: finally
// expect: 1
// expect: too big 2
// expect: inner finally
// expect: outer 42
// expect: start caught f
