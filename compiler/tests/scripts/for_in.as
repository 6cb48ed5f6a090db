// for..in over objects and arrays, with break and return draining the remaining keys.
var o = {alpha: 1};
var keys = [];
for (var k in o) keys.push(k + "=" + o[k]);
trace(keys.join(","));
var count = 0;
var big = {a: 1, b: 2, c: 3, d: 4};
for (var key in big) {
  count++;
  if (count == 2) break;
}
trace(count);
function firstKey(obj) {
  for (var p in obj) return "found";
  return "none";
}
trace(firstKey(big));
trace(firstKey({}));
var total = 0;
var arr = [5, 6, 7];
for (var i in arr) total += arr[i];
trace(total);
var marker = "stack clean";
trace(marker);
// expect: alpha=1
// expect: 2
// expect: found
// expect: none
// expect: 18
// expect: stack clean
