// tellTarget, getProperty/setProperty, duplicateMovieClip, removeMovieClip and slash paths.
var holder = _root.createEmptyMovieClip("holder", 1);
holder.note = "in holder";
tellTarget ("holder") {
  trace(note);
}
setProperty("holder", _alpha, 50);
trace(getProperty("holder", _alpha));
trace(getProperty(holder, _name));
duplicateMovieClip("holder", "copy", 2);
trace(typeof copy);
removeMovieClip("copy");
trace(typeof copy);
holder.inner = 5;
trace(eval("/holder:inner"));
trace(_root["holder"].note);
// expect: in holder
// expect: 50
// expect: holder
// expect: movieclip
// expect: undefined
// expect: 5
// expect: in holder
