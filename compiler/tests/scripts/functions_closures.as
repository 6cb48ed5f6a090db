// Functions, hoisting, recursion, closures and arguments.
trace(square(4));
function square(x) {
  return x * x;
}
function fact(n) {
  return n <= 1 ? 1 : n * fact(n - 1);
}
trace(fact(6));
function makeCounter() {
  var count = 0;
  return function() {
    count++;
    return count;
  };
}
var c1 = makeCounter();
var c2 = makeCounter();
c1();
c1();
trace(c1());
trace(c2());
function sum() {
  var total = 0;
  for (var i = 0; i < arguments.length; i++) total += arguments[i];
  return total;
}
trace(sum(1, 2, 3, 4));
var adder = function(a, b) { return a + b; };
trace(adder(2, 3));
function noReturn() {}
trace(noReturn());
// expect: 16
// expect: 720
// expect: 3
// expect: 1
// expect: 10
// expect: 5
// expect: undefined
