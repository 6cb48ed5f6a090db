// Object and array literals, new, members, delete, typeof and instanceof.
var p = {name: "box", size: {w: 2, h: 3}};
trace(p.name + " " + p.size.w * p.size.h);
p["colour"] = "red";
trace(p.colour);
trace(delete p.colour);
trace(p.colour);
var list = [1, "two", [3]];
trace(list.length + " " + list[2][0]);
list[5] = 6;
trace(list.length);
function Point(x, y) {
  this.x = x;
  this.y = y;
}
Point.prototype.sum = function() {
  return this.x + this.y;
};
var pt = new Point(3, 4);
trace(pt.sum());
trace(pt instanceof Point);
trace(typeof pt);
trace(typeof pt.sum);
trace(typeof "s");
trace(typeof 1);
trace(typeof undefined);
trace(typeof null);
trace(typeof true);
var d = new Array(3);
trace(d.length);
var o2 = new Object();
o2.v = 1;
delete o2.v;
trace(o2.v == undefined);
// expect: box 6
// expect: red
// expect: true
// expect: undefined
// expect: 3 3
// expect: 6
// expect: 7
// expect: true
// expect: object
// expect: function
// expect: string
// expect: number
// expect: undefined
// expect: null
// expect: boolean
// expect: 3
// expect: true
