// Classes across packages through __Packages clips: inheritance, super, static members,
// accessors, interfaces, implicit super() and field initialisers.
import shapes.Circle;
import shapes.*;

var c:Circle = new Circle(2);
trace(c.area());
trace(c.describe());
trace(c.name);
c.name = "disc";
trace(c.name);
var s:Square = new Square();
trace(s.area());
trace(s.name);
trace(Shape.count());
trace(shapes.Shape.created);
trace(util.Counter.value);
trace(c instanceof Shape);
trace(c instanceof IArea);
trace(s instanceof Circle);
var seen = [];
for (var k in c) seen.push(k);
seen.sort();
trace(seen.join(","));
// expect: 12
// expect: shape circle r=2
// expect: circle
// expect: DISC
// expect: 4
// expect: undefined
// expect: 2
// expect: 2
// expect: 2
// expect: true
// expect: true
// expect: false
// expect: _name,radius,tags
