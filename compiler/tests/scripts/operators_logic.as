// Logical, comparison, equality, bitwise and conditional operators.
trace(true && "yes");
trace(0 && "no");
trace(null || "fallback");
trace("first" || "second");
trace(!0);
trace(1 == "1");
trace(1 === "1");
trace(null == undefined);
trace(null === undefined);
trace(2 != 3);
trace(2 !== 2);
trace(3 <= 3);
trace(4 >= 5);
trace(5 > 4);
trace(5 & 3);
trace(5 | 3);
trace(5 ^ 3);
trace(~5);
trace(1 << 4);
trace(-16 >> 2);
trace(-1 >>> 28);
trace(3 > 2 ? "gt" : "le");
var calls = "";
function mark(s) {
  calls += s;
  return false;
}
var r = mark("a") && mark("b");
trace(calls);
// expect: yes
// expect: 0
// expect: fallback
// expect: first
// expect: true
// expect: true
// expect: false
// expect: true
// expect: false
// expect: true
// expect: false
// expect: true
// expect: false
// expect: true
// expect: 1
// expect: 7
// expect: 6
// expect: -6
// expect: 16
// expect: -4
// expect: 15
// expect: gt
// expect: a
