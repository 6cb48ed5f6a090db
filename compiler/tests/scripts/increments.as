// Prefix and postfix increments on variables, registers, members and indexes; compound assignment values.
var i = 5;
trace(i++);
trace(i);
trace(++i);
trace(i--);
trace(--i);
var o = {n: 1, list: [10, 20]};
o.n++;
trace(o.n);
trace(o.n++ + 10);
trace(++o.n);
o.list[1] += 5;
trace(o.list[1]);
var idx = 0;
o.list[idx++] *= 3;
trace(o.list[0] + " " + idx);
function local() {
  var k = 1;
  var before = k++;
  var after = ++k;
  k += 10;
  return before + "," + after + "," + k;
}
trace(local());
var x;
var y = (x = 4) * 2;
trace(x + " " + y);
var s = "3";
s++;
trace(s);
// expect: 5
// expect: 6
// expect: 7
// expect: 7
// expect: 5
// expect: 2
// expect: 12
// expect: 4
// expect: 25
// expect: 30 1
// expect: 1,3,13
// expect: 4 8
// expect: 4
