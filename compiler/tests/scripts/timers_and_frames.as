// frames: 6
// setInterval with a closure and clearInterval; onEnterFrame on the root set from a frame script.
var ticks = 0;
var id = setInterval(function() {
  ticks++;
  if (ticks == 2) {
    clearInterval(id);
    trace("interval stopped after " + ticks);
  }
}, 20);
var frames = 0;
this.onEnterFrame = function() {
  frames++;
  if (frames == 3) {
    trace("third enterFrame, this is root: " + (this == _root));
    delete this.onEnterFrame;
  }
};
// expect: interval stopped after 2
// expect: third enterFrame, this is root: true
