// super calls through three levels, a dynamic class, and typed catch clauses with an Error subclass.
import errors.*;

var l:Level3 = new Level3();
trace(l.name());
var dyn:Level1 = new Level1();
dyn.extra = "added";
trace(dyn.extra);
function risky(kind:Number) {
  if (kind == 1) throw new AppError("app failed", 7);
  if (kind == 2) throw new Error("plain");
  throw "text";
}
for (var k:Number = 1; k <= 3; k++) {
  try {
    risky(k);
  } catch (e:AppError) {
    trace("AppError " + e.message + " " + e.code);
  } catch (e2:Error) {
    trace("Error " + e2.message);
  } catch (other) {
    trace("other " + other);
  }
}
try {
  try {
    risky(2);
  } catch (onlyApp:AppError) {
    trace("not here");
  }
} catch (outer) {
  trace("rethrown " + outer.message);
}
// expect: three<two<one>>
// expect: added
// expect: AppError app failed 7
// expect: Error plain
// expect: other text
// expect: rethrown plain
