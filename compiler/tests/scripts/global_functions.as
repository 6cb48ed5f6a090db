// Global functions that compile to actions, and conversions.
trace(int(7.9));
trace(int(-7.9));
trace(Number("12") + 1);
trace(String(12) + 1);
trace(Boolean(""));
trace(Boolean("x"));
trace(chr(65) + ord("a"));
trace(length("hello"));
trace(substring("abcdef", 2, 3));
trace(typeof getTimer());
var r = random(10);
trace(r >= 0 && r < 10);
set("dynamicName", 5);
trace(dynamicName);
trace(eval("dynamic" + "Name"));
trace(parseInt("42px") + parseFloat("0.5"));
trace(isNaN(Number("x")));
trace(Math.max(3, 9));
trace(typeof getVersion());
// expect: 7
// expect: -7
// expect: 13
// expect: 121
// expect: false
// expect: true
// expect: A97
// expect: 5
// expect: bcd
// expect: number
// expect: true
// expect: 5
// expect: 5
// expect: 42.5
// expect: true
// expect: 9
// expect: string
