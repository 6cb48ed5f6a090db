// version: 6
// Classes in a SWF 6 movie: no Extends action (the prototype chain is set by hand), no
// DefineFunction2; super calls, accessors and statics still work.
import errors.*;
import shapes.*;

var l:Level3 = new Level3();
trace(l.name());
var c:Circle = new Circle(2);
trace(c.area());
trace(c.describe());
c.name = "v6";
trace(c.name);
trace(c instanceof Shape);
trace(Shape.count());
// expect: three<two<one>>
// expect: 12
// expect: shape circle r=2
// expect: V6
// expect: true
// expect: 1
