// Smaller corners: ifFrameLoaded, delete of a variable, void, the comma operator, nested
// conditionals, arguments.callee, typeof a clip, numbers that are not integers, string keys.
ifFrameLoaded (1) {
  trace("frame 1 loaded");
}
var temp = 5;
trace(delete temp);
trace(typeof temp);
trace(void 0);
var a = (1, 2, 3);
trace(a);
function grade(n) {
  return n > 90 ? "A" : n > 80 ? "B" : "C";
}
trace(grade(95) + grade(85) + grade(10));
var countdown = function(n) {
  return n <= 0 ? "done" : arguments.callee(n - 1);
};
trace(countdown(3));
trace(typeof _root);
trace(0.5 + 0.25);
trace(1e21);
trace(-0.125);
var o = {"quoted key": 1, 2: "two"};
trace(o["quoted key"] + o[2]);
var big = 2147483647;
big++;
trace(big);
trace(0x7FFFFFFF + 1);
// expect: frame 1 loaded
// expect: true
// expect: undefined
// expect: undefined
// expect: 3
// expect: ABC
// expect: done
// expect: movieclip
// expect: 0.75
// expect: 1e+21
// expect: -0.125
// expect: 1two
// expect: 2147483648
// expect: 2147483648
