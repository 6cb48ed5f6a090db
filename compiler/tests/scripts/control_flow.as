// if/else, while, do..while, for, break and continue.
var out = "";
for (var i = 0; i < 10; i++) {
  if (i == 2) continue;
  if (i == 6) break;
  out += i;
}
trace(out);
var n = 0;
while (n < 5) n++;
trace(n);
var d = 10;
do {
  d--;
} while (d > 7);
trace(d);
if (d > 100) trace("big"); else if (d > 5) trace("medium"); else trace("small");
var nested = 0;
for (var x = 0; x < 3; x++) for (var y = 0; y < 3; y++) nested += x * y;
trace(nested);
// expect: 01345
// expect: 5
// expect: 7
// expect: medium
// expect: 9
