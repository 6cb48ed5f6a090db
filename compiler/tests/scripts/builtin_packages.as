// The player's packaged classes through import and their full names, without class files.
import flash.geom.Point;
import flash.filters.*;

var p:Point = new Point(1, 2);
trace(p.x + p.y);
trace(Point.distance(new Point(0, 0), new Point(3, 4)));
var glow:GlowFilter = new GlowFilter(0xFF0000);
trace(glow.color == 0xFF0000);
var r = new flash.geom.Rectangle(0, 0, 10, 20);
trace(r.width * r.height);
// expect: 3
// expect: 5
// expect: true
// expect: 200
