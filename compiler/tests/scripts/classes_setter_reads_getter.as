// A setter ends by reading the property through its getter, as the player's own compilers make
// it: the logging getter shows every assignment, an early return skips it, a static pair and a
// setter without a getter behave the same way.
import logged.Gauge;

var g:Gauge = new Gauge();
g.value = 5;
trace("after " + g.value);
g.value = -1;
Gauge.max = 20;
g.memo = "hi";
trace("done");
// expect: set 5
// expect: get 5
// expect: get 5
// expect: after 5
// expect: set -1
// expect: get max 20
// expect: memo hi
// expect: done
