// Included by a diagnostics test: the type error is on line 4 of this file.
function helper() {
  if (true) {
    var n:Number = "not a number";
  }
}
