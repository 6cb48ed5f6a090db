// Arithmetic operators with AVM1 number semantics.
trace(1 + 2 * 3);
trace((1 + 2) * 3);
trace(7 / 2);
trace(7 % 3);
trace(-7 % 3);
trace(2 - 5);
trace(-(3 + 4));
trace(1 / 0);
trace(0.1 + 0.2 == 0.3);
trace(1e3 + 0x10);
var a = 10;
a += 5;
a -= 3;
a *= 2;
a /= 4;
a %= 4;
trace(a);
// expect: 7
// expect: 9
// expect: 3.5
// expect: 1
// expect: -1
// expect: -3
// expect: -7
// expect: Infinity
// expect: false
// expect: 1016
// expect: 2
