// An interface extending another; a class inheriting one interface and implementing the other.
import shapes.*;

var cube:Cube = new Cube();
trace(cube.volume());
trace(cube instanceof ISolid);
trace(cube instanceof IArea);
trace(cube instanceof Square);
var solid:ISolid = cube;
trace(solid.area());
var plain = new Square();
trace(plain instanceof ISolid);
// expect: 8
// expect: true
// expect: true
// expect: true
// expect: 4
// expect: false
