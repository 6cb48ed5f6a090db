// frames: 6
// setInterval with a closure and clearInterval; onEnterFrame on the root set from a frame script.
// Which of the two ends first depends on the clock: each keeps its line, and whichever ends last
// traces both, so the output is the same however the timer and the frames interleave.
var ticks = 0;
var stopped = "";
var third = "";
function report() {
  if (stopped != "" && third != "") {
    trace(stopped);
    trace(third);
  }
}
var id = setInterval(function() {
  ticks++;
  if (ticks == 2) {
    clearInterval(id);
    stopped = "interval stopped after " + ticks;
    report();
  }
}, 20);
var frames = 0;
this.onEnterFrame = function() {
  frames++;
  if (frames == 3) {
    third = "third enterFrame, this is root: " + (this == _root);
    delete this.onEnterFrame;
    report();
  }
};
// expect: interval stopped after 2
// expect: third enterFrame, this is root: true
