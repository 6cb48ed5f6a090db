// kind: button
// mouse: move 50 50; wait 150; click 50 50; wait 150
// on(...) handlers of a button, driven by the mouse; this is the timeline that holds the button.
on (rollOver) {
  trace("over " + typeof this._currentframe);
}
on (press) {
  var message = "pressed";
  trace(message);
}
on (release) {
  function twice(s) {
    return s + s;
  }
  trace(twice("re"));
  _root.clicks = (_root.clicks == undefined ? 0 : _root.clicks) + 1;
  trace("clicks " + _root.clicks);
}
// expect: over number
// expect: pressed
// expect: rere
// expect: clicks 1
