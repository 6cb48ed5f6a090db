// kind: clip
// mouse: wait 100; move 150 50; wait 50; down 150 50; up 150 50; wait 100
// Mouse clip events fire for a press anywhere on the stage; on(press) only over the clip.
onClipEvent (mouseDown) {
  trace("mouseDown at x " + _root._xmouse);
}
onClipEvent (mouseUp) {
  trace("mouseUp");
}
on (press) {
  trace("pressed the clip: wrong");
}
// expect: mouseDown at x 150
// expect: mouseUp
