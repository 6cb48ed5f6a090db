// kind: clip
// frames: 4
// mouse: wait 400; click 50 50; wait 150
// onClipEvent handlers and on(release) of a placed clip; this is the clip itself.
onClipEvent (load) {
  trace("load " + this._name);
  this.frames = 0;
}
onClipEvent (enterFrame) {
  this.frames++;
  if (this.frames == 2) trace("second frame in " + _name);
}
on (release) {
  trace("clip released, parent is root: " + (this._parent == _root));
}
// expect: load clip
// expect: second frame in clip
// expect: clip released, parent is root: true
