// with puts an object at the head of the scope chain.
var box = {w: 3, h: 4};
with (box) {
  trace(w * h);
  w = 10;
}
trace(box.w);
function area(b) {
  with (b) {
    return w * h;
  }
}
trace(area(box));
// expect: 12
// expect: 10
// expect: 40
