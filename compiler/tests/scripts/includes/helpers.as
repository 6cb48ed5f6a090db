// Included by include_file.as: a function and a variable.
function greet(who) {
  return "hello " + who;
}
var includedValue = 7;
