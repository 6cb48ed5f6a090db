// link: widget ui.Widget
// A MovieClip subclass bound to a library symbol: unqualified clip properties are this's.
var w = _root.attachMovie("widget", "first", 10);
trace(w instanceof ui.Widget);
trace(w.label);
w.moveTo2(30, 40);
trace(w.report());
// expect: true
// expect: wfirst
// expect: wfirst at 30,40 visible true
