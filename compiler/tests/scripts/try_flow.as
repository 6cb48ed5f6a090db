// Leaving try blocks early: return runs finally, break and continue out of try and with bodies.
function early() {
  try {
    return "from try";
  } finally {
    trace("finally after return");
  }
  return "not here";
}
trace(early());
var out = "";
for (var i = 0; i < 5; i++) {
  try {
    if (i == 1) continue;
    if (i == 3) break;
    out += i;
  } catch (e) {
  }
}
trace(out + " " + i);
var box = {v: 1};
var n = 0;
while (true) {
  with (box) {
    n++;
    if (n == 3) break;
  }
}
trace(n);
try {
  trace("plain try");
} finally {
  trace("plain finally");
}
var found = "";
for (var a = 0; a < 3; a++) {
  with (box) {
    try {
      for (var b = 0; b < 3; b++) {
        try {
          if (b == 1) continue;
          if (a == 1) break;
          if (a == 2 && b == 2) throw "stop";
          found += a + "" + b + " ";
        } finally {
          found += "f ";
        }
      }
    } catch (e) {
      found += "caught " + e;
      break;
    }
  }
}
trace(found);
var keysSeen = 0;
for (var key in {p: 1, q: 2, r: 3}) {
  try {
    keysSeen++;
    if (keysSeen == 2) break;
  } finally {
  }
}
trace("keys " + keysSeen + " and the stack is clean");
// expect: finally after return
// expect: from try
// expect: 02 3
// expect: 3
// expect: plain try
// expect: plain finally
// expect: 00 f f 02 f f 20 f f f caught stop
// expect: keys 2 and the stack is clean
